/*
 * Builds the device list window, wires its controls and timers, and passes their events to the
 * parts that do the work: layout_ for sizes, rows_ for cells, markers_ for short-lived marks and
 * commands_ for clicks and buttons. The parts reach shared state through the public fields of this
 * object. Construction ends in load, which must set the window's size before the stored corner is
 * fitted and resizing is switched on. An event filter on the sub-window turns a close into a hide
 * until unload has set unloading_.
 */
#include "manager/fleet/list/FormLink.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "shared/DevicesInfoLink.h"

#include <QEvent>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <array>

namespace fleet {

namespace {

constexpr std::chrono::milliseconds kBeepInterval{400};
// A default that setStatusDelay replaces with its caller's delay before it starts the timer.
constexpr std::chrono::milliseconds kClosedInterval{300};
// In the order of the Column enum, since writeHeader uses the index as the column number.
constexpr std::array<const char*, FormLink::kColumns> kHeaders{
    "#", "Zelvark", "Site", "Alias", "Status", "Radio", "Trace View", "Call", "Sel."};

}  // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// The sub-window and the controls must come before layout_, which takes references to them, and
// the grid and statuses_ before rows_.
FormLink::FormLink(shell::MDIFormMain& main, shell::IniSettings& settings, shell::MessageTable& messages,
    LinkServices services, platform::TimerHost& timers)
    : main_(main),
      settings_(settings),
      subWindow_(main.mdiArea().addSubWindow(this)),
      statuses_(messages),
      FrameLink(*new QGroupBox(this)),
      MSHFlexGridLink(*new Grid(&FrameLink)),
      CommandUpdate(*new QPushButton(QString::fromLatin1(LinkCommands::kWaitCaption), &FrameLink)),
      CommandSelectAll(*new QPushButton(QStringLiteral("Open ALL"), &FrameLink)),
      CommandSelectInvert(*new QPushButton(QStringLiteral("Switch State"), &FrameLink)),
      CommandSelectNone(*new QPushButton(&FrameLink)),
      TimerBeep(timers, kBeepInterval, [this] { TimerBeep_Timer(); }),
      TimerClosed(timers, kClosedInterval, [this] { TimerClosed_Timer(); }),
      layout_(*this),
      rows_(MSHFlexGridLink, statuses_),
      markers_(*this),
      commands_(*this, services)
{
    setObjectName(QStringLiteral("FormLink"));
    FrameLink.setObjectName(QStringLiteral("FrameLink"));
    MSHFlexGridLink.setObjectName(QStringLiteral("MSHFlexGridLink"));
    CommandUpdate.setObjectName(QStringLiteral("CommandUpdate"));
    CommandSelectAll.setObjectName(QStringLiteral("CommandSelectAll"));
    CommandSelectInvert.setObjectName(QStringLiteral("CommandSelectInvert"));
    CommandSelectNone.setObjectName(QStringLiteral("CommandSelectNone"));
    // A sub-window that the area makes for a widget deletes itself on close by default. This one
    // has to outlast the close, because DeviceList deletes it after unload.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(QStringLiteral("Link"));
    subWindow_->hide();
    // Resize events that load causes pass through this filter too, but do nothing while resizable
    // is false.
    subWindow_->installEventFilter(this);
    connectControls();
    load();
}

FormLink::~FormLink() = default;

void FormLink::connectControls()
{
    // After the sub-window has taken its new state, so that undoing it restores its place.
    connect(subWindow_, &QMdiSubWindow::windowStateChanged, this,
        [this] { QMetaObject::invokeMethod(this, [this] { resize(); }, Qt::QueuedConnection); });
    connect(&MSHFlexGridLink, &Grid::Click, this, &FormLink::MSHFlexGridLink_Click);
    connect(&MSHFlexGridLink, &Grid::MouseMove, this, &FormLink::MSHFlexGridLink_MouseMove);
    connect(&CommandUpdate, &QPushButton::clicked, this, &FormLink::CommandUpdate_Click);
    connect(&CommandSelectAll, &QPushButton::clicked, this, &FormLink::CommandSelectAll_Click);
    connect(&CommandSelectInvert, &QPushButton::clicked, this, &FormLink::CommandSelectInvert_Click);
    connect(&CommandSelectNone, &QPushButton::clicked, this, &FormLink::CommandSelectNone_Click);
}

void FormLink::load()
{
    enabledLink = false;
    resizable = false;
    // Row 0 stands for no highlighted row; pointerMoved works out the same number for the header
    // while TopRow is 1.
    MSHFlexGridLink.setTag(QStringLiteral("0"));
    // The width is kept because heldWidth needs it as soon as resize may run.
    fixedWidth = layout_.load(0, 0);
    placeInsideScreen();
    writeHeader();
    CommandSelectAll.setVisible(true);
    CommandSelectInvert.setVisible(true);
    CommandSelectNone.setText(QStringLiteral("Close ALL"));
    beepRow = -1;
    hoverReady = true;
    // Must come before the call below, which would otherwise return at once.
    resizable = true;
    resize();
    enabledLink = true;
}

// The stored corner may come from another screen or a damaged file.
void FormLink::placeInsideScreen()
{
    const shell::FormGeometry& stored = settings_.linkWindow;
    TwipsPlace& window = layout_.window();
    // Only the corner comes from the settings; height and width are those the layout has just set.
    const shell::TwipsBox place = shell::WindowPlacement::fitInside(
        {stored.top, stored.left, window.height(), window.width()}, shell::WindowPlacement::childBounds(*subWindow_));
    window.setTop(place.top);
    window.setLeft(place.left);
}

void FormLink::writeHeader()
{
    for (int col = 0; col < kColumns; ++col)
        rows_.writeCell(0, col, QString::fromLatin1(kHeaders[static_cast<std::size_t>(col)]), true);
}

void FormLink::setStatus(const QString& serial, std::int32_t status, const QString& text)
{
    rows_.setStatus(serial, status, text);
}

void FormLink::resize()
{
    if (resizable)
        layout_.resize();
}

std::int16_t FormLink::getIndexFromLink(const QString& serial) const
{
    const int row = findRowBySerial(serial);
    // Row 0 is the header and here means not found, which callers get as -1: a serial in row 3
    // gives 3, an unknown one gives -1.
    return static_cast<std::int16_t>(row == 0 ? -1 : row);
}

void FormLink::selectSingleRow(std::int32_t row, bool open)
{
    rows_.selectSingleRow(row, open);
}

void FormLink::selectSingleRowFromSerial(const QString& serial, std::int32_t status)
{
    if (serial.isEmpty())
        return;
    // Only the kFlagOpen bit of status counts, and a serial that is not listed changes nothing.
    if (const int row = findRowBySerial(serial); row != 0)
        rows_.selectSingleRow(row, (status & shared::DevicesInfoLink::kFlagOpen) != 0);
}

void FormLink::clearNames()
{
    // One row is the header alone. The resize below lets the layout choose the Sel. column's width
    // again for the shorter list.
    MSHFlexGridLink.setRows(1);
    setRowCommandsEnabled(false);
    resize();
}

void FormLink::setRowCommandsEnabled(bool enabled)
{
    for (QPushButton* button : {&CommandSelectAll, &CommandSelectInvert, &CommandSelectNone})
        button->setEnabled(enabled);
}

void FormLink::toDoBeep(std::int32_t row)
{
    markers_.toDoBeep(row);
}

void FormLink::setAlias(const QString& serial, const QString& alias)
{
    rows_.setText(serial, kAliasColumn, alias);
}

void FormLink::setSite(const QString& serial, const QString& site)
{
    rows_.setText(serial, kSiteColumn, site);
}

void FormLink::setStatusDelay(const QString& serial, std::int32_t status, std::int32_t delay)
{
    markers_.setStatusDelay(serial, status, delay);
}

std::int16_t FormLink::findRowBySerial(const QString& serial) const
{
    return static_cast<std::int16_t>(rows_.findRowBySerial(serial));
}

void FormLink::MSHFlexGridLink_Click()
{
    commands_.gridClick();
}

void FormLink::MSHFlexGridLink_MouseMove(int, int, int, int y)
{
    markers_.pointerMoved(y);
}

void FormLink::CommandUpdate_Click()
{
    commands_.updateList();
}

void FormLink::CommandSelectAll_Click()
{
    commands_.openAll();
}

void FormLink::CommandSelectInvert_Click()
{
    commands_.switchState();
}

void FormLink::CommandSelectNone_Click()
{
    commands_.closeAll();
}

void FormLink::TimerBeep_Timer()
{
    markers_.beepEnded();
}

void FormLink::TimerClosed_Timer()
{
    markers_.delayedStatusDue();
}

// The list stands over the fleet's windows at its own size. Shown or activated over a maximised
// device window, the area would maximise the list in that window's place and restore the window;
// the maximised layout stays as the operator left it.
void FormLink::showAndFocus()
{
    QMdiArea* area = subWindow_->mdiArea();
    // The option is switched on only if it was off, so that the end of this method does not clear
    // a setting made elsewhere.
    const bool maximising = area && !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    if (maximising)
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    subWindow_->show();
    subWindow_->raise();
    if (area)
        area->setActiveSubWindow(subWindow_);
    if (maximising)
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    setFocus();
}

void FormLink::hideWindow()
{
    subWindow_->hide();
}

// Back to normal first: the sub-window shows itself when it leaves the minimised state.
void FormLink::hideAndRelease()
{
    subWindow_->setWindowState(Qt::WindowNoState);
    subWindow_->hide();
    main_.tool(QStringLiteral("ID_Link")).setPressed(false);
}

// The program's end stores the window's place; the operator's close box only hides it.
void FormLink::unload()
{
    // The place is read back in twips, so a window that was not moved stores the numbers it was
    // given, without drift from rounding.
    shell::FormGeometry& place = settings_.linkWindow;
    place.top = layout_.window().top();
    place.left = layout_.window().left();
    TimerBeep.stop();
    TimerClosed.stop();
    // Must be set before the close, or eventFilter would swallow the event and only hide the
    // window.
    unloading_ = true;
    subWindow_->close();
}

bool FormLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != subWindow_)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (unloading_)
            return false;
        // The ignored event and the true result together keep the sub-window from handling the
        // close itself.
        event->ignore();
        hideAndRelease();
        return true;
    case QEvent::Resize:
        // A size that the layout corrects comes back here as a further Resize event, until width
        // and height need no change. The minimised and maximised states are left to the queued
        // call made on windowStateChanged.
        if (!subWindow_->isMinimized() && !subWindow_->isMaximized())
            resize();
        return false;
    default:
        return false;
    }
}

}  // namespace fleet
