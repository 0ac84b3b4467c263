/*
 * Runs the threshold dialog: it builds the rows, turns control signals and filtered events into
 * calls on the row helpers, and passes reads and saves to the transfer part. The helpers share one
 * state record, whose currentWindow selects the instrument and whose guards tell signal handlers
 * when to stay quiet. A caller sets the index first, then updates the form and reads or saves;
 * with no current window the Read and Save buttons do nothing. Closing hides the dialog and drops
 * the index, so the next use has to set it again.
 */
#include "manager/alarms/thresholds/FormSetAlarm.h"

#include "manager/alarms/thresholds/RefusedMark.h"

#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>

#include <initializer_list>

namespace thresholds {

namespace {

constexpr int kTitleMessage = 28;
constexpr int kChannelRows = 6;
constexpr double kTypeSize = 8.25;
constexpr const char* kRowProperty = "thresholdRow";
const QString kSaveAllTitle = QStringLiteral("Save to all modules.");
const QString kSaveAllText =
    QStringLiteral("\r\nAll the old data will be lost. \t\r\n\r\nAre sure to countinuous?\r\n\r\n");

// The hourglass while the instrument is written, whatever way the save ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
    // restore a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

FormSetAlarm::FormSetAlarm(shell::ShellContext& context)
    : context_(context),
      subWindow_(context.mainWindow().mdiArea().addSubWindow(this)),
      rows_(*this),
      windows_(context, state_, rows_.ComboModules),
      highlight_(rows_, state_, context.settings().display, *this),
      editing_(rows_, state_, highlight_, windows_),
      transfer_(context, rows_, state_, windows_)
{
    setObjectName(QStringLiteral("FormSetAlarm"));
    useSmallType();
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not follow a pointer that merely passes over the form.
    setMouseTracking(true);
    subWindow_->setObjectName(QStringLiteral("FormSetAlarmWindow"));
    // addSubWindow makes a sub-window that deletes itself on close, and the form inside it would
    // go too.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    subWindow_->hide();
    subWindow_->installEventFilter(this);
    // Row 0, the one whose edits go to the ticked rows, is there before any channel row.
    // buildChannelRows connects only the rows it adds, so this one is connected here.
    connectRow(0);
    connectButtons();
    load();
}

FormSetAlarm::~FormSetAlarm() = default;

// The captions fit their fixed places, the longest "Sel. channels" in bold, in the small type
// of the program's other forms; the rows take it from the form.
void FormSetAlarm::useSmallType()
{
    QFont small = font();
    small.setPointSizeF(kTypeSize);
    setFont(small);
}

void FormSetAlarm::load()
{
    state_ = ThresholdState{};
    const shell::FormGeometry& stored = context_.settings().setAlarmWindow;
    // Set before the rows are built, because buildChannelRows spreads the buttons over this width.
    formWidth_ = stored.width;
    setFixedWidth(shell::twipsToPixels(formWidth_));
    buildChannelRows(kChannelRows);
    subWindow_->setWindowTitle(QStringLiteral("Set alarms"));
    subWindow_->move(shell::twipsToPixels(stored.left), shell::twipsToPixels(stored.top));
    state_.currentWindow = -1;
}

void FormSetAlarm::buildChannelRows(int n)
{
    // Rows are only ever added. With row 0 alone count() is 1, so n = 6 passes and rows 1 to 6 are
    // made; a second call with 6 finds 6 <= 7 - 1 and returns.
    if (n < 1 || n > ThresholdRows::kMaxChannelRows || n <= rows_.count() - 1)
        return;
    const auto& names = context_.settings().display.channelNames;
    for (int row = rows_.count(); row <= n; ++row) {
        // Channel rows take every second entry of the name table: row 1 takes entry 0, row 2 entry
        // 2 and row 6 entry 10.
        rows_.addRow(names[static_cast<std::size_t>(2 * (row - 1))]);
        connectRow(row);
        rows_.setEditorsVisible(row, true);
    }
    fixSize(rows_.placeButtons(formWidth_));
    updateForm();
}

void FormSetAlarm::connectRow(int row)
{
    QLineEdit* box = rows_.TextValue[row];
    // Whoever sets the text, the mark follows it.
    connect(box, &QLineEdit::textChanged, this, [box] { RefusedMark::follow(*box); });
    // Qt calls slots in the order they were connected, so the mark is up to date before the edit
    // is handled. The row is captured by value, as the lambda outlives this call.
    connect(box, &QLineEdit::textChanged, this, [this, row] { editing_.valueChanged(row); });
    connect(rows_.SliderCount[row], &QSlider::valueChanged, this, [this, row] { editing_.sliderChanged(row); });
    connect(rows_.CheckSumCont[row], &QPushButton::toggled, this, [this, row] { editing_.modeChanged(row); });
    connect(rows_.CheckChannel[row], &QCheckBox::toggled, this, [this, row] { editing_.channelChanged(row); });
    for (QWidget* watched : std::initializer_list<QWidget*>{rows_.TextValue[row], rows_.SliderCount[row]}) {
        // The event filter sees only the object, so the row number travels on the control itself.
        // rowControlEvent tells controls from other objects by this property.
        watched->setProperty(kRowProperty, row);
        watched->installEventFilter(this);
    }
}

void FormSetAlarm::connectButtons()
{
    connect(&rows_.CommandRead, &QPushButton::clicked, this, &FormSetAlarm::CommandRead_Click);
    connect(&rows_.CommandSave, &QPushButton::clicked, this, &FormSetAlarm::CommandSave_Click);
    connect(&rows_.CommandSaveAll, &QPushButton::clicked, this, &FormSetAlarm::CommandSaveAll_Click);
    connect(&rows_.CommandClose, &QPushButton::clicked, this, &FormSetAlarm::CommandClose_Click);
}

void FormSetAlarm::fixSize(int heightTwips)
{
    setFixedHeight(shell::twipsToPixels(heightTwips));
    subWindow_->adjustSize();
    // The frame is fixed around the form after the form has its own height; the size hint taken
    // earlier would still describe the old height.
    subWindow_->setFixedSize(subWindow_->sizeHint());
}

void FormSetAlarm::setIndex(std::int16_t indexPlot)
{
    // The old window is released before the index changes, since current() finds it through that
    // index. An index of -1 leaves none selected.
    if (shell::DeviceWindowPort* window = windows_.current())
        releaseTool(*window);
    state_.currentWindow = indexPlot;
}

// Under the window's own keys-off, so its toolbar handler does not take it for a click.
void FormSetAlarm::releaseTool(shell::DeviceWindowPort& window)
{
    const QString key = QStringLiteral("ID_SetAlarms");
    if (window.isToolPressed(key))
        window.setToolPressed(key, false, false);
}

void FormSetAlarm::setTitle(const QString& title)
{
    subWindow_->setWindowTitle(context_.messages().message(kTitleMessage) + QStringLiteral("  [") + title.trimmed() + u']');
}

void FormSetAlarm::updateForm()
{
    shell::DeviceWindowPort* window = windows_.current();
    if (context_.globals().busy || !window)
        return;
    QComboBox& modules = rows_.ComboModules;
    // Taken before clear(), which sets the list's index to -1.
    const int remembered = modules.currentIndex();
    const std::int32_t activeModules = window->control().activeModules();
    modules.clear();
    for (std::int32_t module = 1; module <= activeModules; ++module)
        modules.addItem(QString::number(module));
    // The earlier choice is kept if it still exists among at least two modules. With 3 modules,
    // index 1 stays on module 2, while index 4 falls back to module 1; -1 also gives module 1.
    if (modules.count() > 0)
        modules.setCurrentIndex(remembered >= 0 && modules.count() >= 2 && remembered < modules.count() ? remembered : 0);
    // The module list and the button for all modules show only for a radio instrument with more
    // than one active module. A single module needs no choice, as moduleNumber() then takes the
    // linked one.
    const bool network = activeModules > 1 && window->control().radio();
    rows_.CommandSaveAll.setVisible(network);
    modules.setVisible(network);
    // From here on, edits in the text boxes, sliders and channel boxes are acted on. The early
    // return above leaves the guards as they were.
    state_.textGuard = true;
    state_.sliderGuard = true;
    state_.checkGuard = true;
}

void FormSetAlarm::readSoglie(std::int16_t indexPlot, std::int32_t module)
{
    transfer_.readSoglie(indexPlot, module);
}

void FormSetAlarm::readSoglieFromCombo()
{
    transfer_.readSoglie(state_.currentWindow, windows_.chosenModule());
}

void FormSetAlarm::saveSoglie(std::int16_t indexPlot, std::int32_t module)
{
    transfer_.saveSoglie(indexPlot, module);
}

void FormSetAlarm::saveSoglieALL()
{
    transfer_.saveSoglieALL();
}

void FormSetAlarm::setCommandSaveAllVisible(bool visible)
{
    rows_.CommandSaveAll.setVisible(visible);
}

void FormSetAlarm::CommandRead_Click()
{
    state_.focus = false;
    if (!windows_.current())
        return;
    transfer_.readSoglie(state_.currentWindow, windows_.moduleNumber());
    updateForm();
}

void FormSetAlarm::CommandSave_Click()
{
    if (!windows_.current())
        return;
    const WaitCursor hourglass;
    // While row 0 is ticked, its value is copied to the ticked rows once more, so that their texts
    // and levels agree with it before the write.
    if (rows_.CheckChannel[0]->isChecked())
        editing_.valueChanged(0);
    transfer_.saveSoglie(state_.currentWindow, windows_.moduleNumber());
}

void FormSetAlarm::CommandSaveAll_Click()
{
    const shell::Prompter::Answer answer = context_.prompter().ask(
        shell::Prompter::Icon::Information, kSaveAllTitle, kSaveAllText, shell::Prompter::Buttons::YesNo);
    if (answer != shell::Prompter::Answer::Yes)
        return;
    shell::DeviceWindowPort* window = windows_.current();
    // Modules are numbered from 1, so 0 here names no single module of the network. Without such a
    // network the save goes through saveSoglieALL, provided a window is open.
    if (window && window->control().activeModules() > 1 && window->control().radio())
        transfer_.saveSoglie(state_.currentWindow, 0);
    else if (context_.globals().openWindowCount > 0)
        transfer_.saveSoglieALL();
}

void FormSetAlarm::CommandClose_Click()
{
    // The tool may be pressed in windows other than the current one, so the whole table is walked.
    // inUse() gives null for slots without a window in use.
    for (int index = 0; index < shell::ProgramGlobals::kDeviceWindows; ++index) {
        if (shell::DeviceWindowPort* window = windows_.inUse(index))
            releaseTool(*window);
    }
    state_.currentWindow = -1;
    hideDialog();
}

void FormSetAlarm::showDialog()
{
    subWindow_->show();
    subWindow_->raise();
}

void FormSetAlarm::focusDialog()
{
    if (QMdiArea* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
}

void FormSetAlarm::hideDialog()
{
    subWindow_->hide();
}

void FormSetAlarm::unload()
{
    // Once set, the event filter no longer turns a close into a hide.
    unloading_ = true;
    shell::FormGeometry& stored = context_.settings().setAlarmWindow;
    stored.top = shell::pixelsToTwips(subWindow_->y());
    stored.left = shell::pixelsToTwips(subWindow_->x());
    stored.height = shell::pixelsToTwips(height());
    // The width goes back in the twips it was loaded in, not converted from pixels, so rounding
    // cannot make it drift from run to run.
    stored.width = formWidth_;
}

bool FormSetAlarm::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the event and returning true keeps the sub-window from handling the close itself;
    // the close box thus does the same as the Close button.
    if (watched == subWindow_ && event->type() == QEvent::Close && !unloading_) {
        event->ignore();
        CommandClose_Click();
        return true;
    }
    // False even when the event was used: the box or slider must still receive its own focus and
    // enter events.
    if (rowControlEvent(watched, event->type()))
        return false;
    return QWidget::eventFilter(watched, event);
}

// The value boxes' focus and the pointer entering a value box or a slider; false for anything
// else.
bool FormSetAlarm::rowControlEvent(QObject* watched, QEvent::Type type)
{
    const QVariant rowProperty = watched->property(kRowProperty);
    // Checked before the row is used, because an invalid property would convert to 0 and pass for
    // row 0.
    if (!rowProperty.isValid())
        return false;
    const int row = rowProperty.toInt();
    const bool isValueBox = watched == rows_.TextValue[row];
    switch (type) {
    case QEvent::FocusIn:
        if (isValueBox)
            editing_.valueFocusIn(row);
        return isValueBox;
    case QEvent::FocusOut:
        if (isValueBox)
            editing_.valueFocusOut(row);
        return isValueBox;
    case QEvent::Enter:
        if (isValueBox)
            highlight_.pointerOverValue(row);
        else
            highlight_.pointerOverSlider(row);
        return true;
    default:
        return false;
    }
}

void FormSetAlarm::mouseMoveEvent(QMouseEvent* event)
{
    highlight_.pointerOverForm();
    QWidget::mouseMoveEvent(event);
}

void FormSetAlarm::mousePressEvent(QMouseEvent* event)
{
    // A press on the bare form ends the focus state that valueFocusIn sets.
    state_.focus = false;
    QWidget::mousePressEvent(event);
}

}  // namespace thresholds
