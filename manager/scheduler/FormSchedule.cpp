/*
 * Runs the schedule window, an MDI sub-window with the panel for new entries at the top, the grid
 * of entries below it and the buttons at the bottom. The pointer and the clicks on the grid set
 * one shared selection, grid_.selectedRow, on which Copy and Delete act. While followPointer_ is
 * true the selection follows the pointer; a click on an entry locks it until it is released. Grid
 * row 0 is the heading, so row n stands for schedules[n - 1]. The operator's close only hides the
 * window, while unload() stores its place and closes it.
 */
#include "manager/scheduler/FormSchedule.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/TimeToStartBox.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "platform/time/Clock.h"
#include "shared/ScheduleFlags.h"

#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <array>
#include <cmath>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

// The layout's lengths are in twips, the unit TwipsPlace works in; pixels are converted where Qt
// hands them over.
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 200;
constexpr int kUnlockGap = 600;
constexpr int kBelowPanel = 400;
constexpr int kTimeToStartLeft = 8500;
constexpr std::uint32_t kCopyColor = 0xE0E0E0;

// The right edges of the columns as the pointer finds them, whatever their real widths.
constexpr std::array<int, ScheduleGrid::kColumns> kColumnEdges{
    300, 1800, 2900, 3900, 5000, 6100, 6500, 6900, 7300, 7700, 8100, 8500, 8800, 9300, 12000, 12300};

// The tool tips of the option columns "S.T" to "Del".
constexpr int kFirstOptionColumn = 6;
// Message numbers, indexed by the column less kFirstOptionColumn: column 6 takes 162, column 8
// takes 180. The index is not checked, so the list must cover each column from there up to
// "Status".
constexpr std::array<int, 8> kOptionTips{162, 163, 180, 181, 182, 183, 184, 185};

// The bridge's states of an entry that waits for its start.
constexpr std::int32_t kWaitingForStart = 2;
constexpr std::int32_t kWaitingLong = 17;

const QString kLockedFace = QStringLiteral("QPushButton { background-color: #00ff00; }");

}  // namespace

// The widgets have this form or its button frame as their Qt parent, which deletes them; the
// references only name them. The members after parts_ read from it, not from the moved argument,
// so parts_ must be declared before them. The callbacks given to the grid and the panel capture
// this and let them work the form's buttons and layout without knowing the form.
FormSchedule::FormSchedule(Parts parts)
    : MSFlexGridSchedule(*new fleet::Grid(this)),
      FrameButton(*new QGroupBox(this)),
      CommandClone(*new QPushButton(QStringLiteral("Copy"), &FrameButton)),
      CommandModify(*new QPushButton(QStringLiteral("Modify"), &FrameButton)),
      CommandDelete(*new QPushButton(QStringLiteral("Delete"), &FrameButton)),
      CommandUnLock(*new QPushButton(QStringLiteral("Unlock"), &FrameButton)),
      CommandClose(*new QPushButton(QStringLiteral("Close"), &FrameButton)),
      parts_(std::move(parts)),
      subWindow_(parts_.area.addSubWindow(this)),
      grid_({MSFlexGridSchedule, parts_.schedules, parts_.messages, parts_.clock, parts_.log, parts_.timers,
          parts_.timing.labelHold,
          [this] { disableRowCommands(); }}),
      panel_(std::make_unique<AddPanel>(AddPanel::Parts{*this, parts_.messages, parts_.timers, parts_.bridge,
          parts_.module, [this] { return grid_.count(); }, parts_.listedSerials, parts_.alert, [this] { resize(); },
          [this] { CommandDelete.setEnabled(true); }, [this] { CommandClose.setFocus(); }, parts_.timing.panelTick,
          parts_.timing.readPause, parts_.timing.addPassPause})),
      timeToStart_(new TimeToStartBox(*this, parts_.timers, parts_.timing.timeToStartTick))
{
    setObjectName(QStringLiteral("FormSchedule"));
    MSFlexGridSchedule.setObjectName(QStringLiteral("MSFlexGridSchedule"));
    FrameButton.setObjectName(QStringLiteral("FrameButton"));
    CommandClone.setObjectName(QStringLiteral("CommandClone"));
    CommandModify.setObjectName(QStringLiteral("CommandModify"));
    CommandDelete.setObjectName(QStringLiteral("CommandDelete"));
    CommandUnLock.setObjectName(QStringLiteral("CommandUnLock"));
    CommandClose.setObjectName(QStringLiteral("CommandClose"));
    // Qt marks a sub-window that addSubWindow makes for deletion on close. This one holds the form
    // and is used through subWindow_ afterwards, so closing must not delete it.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(QStringLiteral("Schedule"));
    subWindow_->hide();
    subWindow_->installEventFilter(this);
    connectControls();
    load();
}

FormSchedule::~FormSchedule() = default;

void FormSchedule::connectControls()
{
    // Queued, so that the layout runs from the event loop once the change of state is over, not in
    // the middle of it.
    connect(subWindow_, &QMdiSubWindow::windowStateChanged, this,
        [this] { QMetaObject::invokeMethod(this, [this] { resize(); }, Qt::QueuedConnection); });
    connect(&MSFlexGridSchedule, &fleet::Grid::MouseMove, this,
        [this](int, int, int x, int y) { MSFlexGridSchedule_MouseMove(x, y); });
    connect(&MSFlexGridSchedule, &fleet::Grid::Click, this, &FormSchedule::MSFlexGridSchedule_Click);
    connect(&CommandDelete, &QPushButton::clicked, this, &FormSchedule::CommandDelete_Click);
    connect(&CommandUnLock, &QPushButton::clicked, this, &FormSchedule::CommandUnLock_Click);
    connect(&CommandClose, &QPushButton::clicked, this, &FormSchedule::CommandClose_Click);
    connect(&CommandClone, &QPushButton::clicked, this, &FormSchedule::CommandClone_Click);
}

void FormSchedule::load()
{
    // Keeps resize() from laying out while the place and the grid are still being set; the call at
    // the end does it once for all.
    resizable_ = false;
    placeWindow();
    fleet::TwipsPlace grid(MSFlexGridSchedule);
    grid.setLeft(kMargin);
    grid_.load(innerWidth() - 2 * kMargin);
    followWidth();
    disableRowCommands();
    // No row has been pointed at yet, so the first move over any row counts as a change of row.
    hoverRow_ = -1;
    grid_.selectedRow = 0;
    followPointer_ = true;
    resizable_ = true;
    resize();
}

void FormSchedule::placeWindow()
{
    // Copies: the settings' record is packed.
    const int height = parts_.place.height;
    const int width = parts_.place.width;
    fleet::TwipsPlace window(*subWindow_);
    window.setTop(parts_.place.top);
    window.setLeft(parts_.place.left);
    // A stored size of zero or less counts as none and takes the default. Top and left are taken
    // as they are; placeInArea corrects them at the first show.
    window.setHeight(height > 0 ? height : kLeastHeight);
    window.setWidth(width > 0 ? width : kWindowWidth);
}

// The sub-window's frame and title bar stand inside its width.
int FormSchedule::innerWidth() const
{
    const QMargins frame = subWindow_->contentsMargins();
    return fleet::TwipsPlace(*subWindow_).width() - shell::pixelsToTwips(frame.left() + frame.right());
}

// The buttons are children of FrameButton, so their places count from the frame's corner, not from
// the form's.
void FormSchedule::placeButtons(int innerWidth)
{
    fleet::TwipsPlace frame(FrameButton);
    frame.setLeft(kMargin);
    frame.setWidth(innerWidth - 300);
    frame.setHeight(kButtonHeight + 300);
    int left = kMargin;
    const auto placeButton = [](QPushButton& button, int buttonLeft) {
        fleet::TwipsPlace place(button);
        place.setLeft(buttonLeft);
        place.setTop(kMargin);
        place.setWidth(kButtonWidth);
        place.setHeight(kButtonHeight);
    };
    for (QPushButton* button : {&CommandClone, &CommandModify, &CommandDelete}) {
        placeButton(*button, left);
        left += kButtonWidth + kButtonGap;
    }
    // The loop has already added a gap after Delete, which is taken back here: Delete ends at
    // kMargin + 4000, left stands at kMargin + 4200, and Unlock goes to kMargin + 4600, the full
    // 600 away.
    placeButton(CommandUnLock, left - kButtonGap + kUnlockGap);
    // Measured from the right edge, so Close moves with the width while the others stay.
    placeButton(CommandClose, frame.width() - kMargin - kButtonWidth);
}

// The width is held, the height kept above its least, unless the operator maximised the window.
void FormSchedule::resize()
{
    if (!resizable_ || subWindow_->isMinimized())
        return;
    if (!subWindow_->isMaximized()) {
        const QSize held = heldSize();
        // One side is corrected at a time, then the method returns: the correction raises a Resize
        // event, eventFilter calls back here, and the pass that finds both sides right does the
        // layout. Laying out before that would use a size about to change.
        if (subWindow_->width() != held.width()) {
            subWindow_->resize(held.width(), subWindow_->height());
            return;
        }
        if (subWindow_->height() < held.height()) {
            subWindow_->resize(subWindow_->width(), held.height());
            return;
        }
    }
    followWidth();
    followHeight();
}

// The held width and the least height, each no more than the main area shows: the window's
// frame must stay where the operator can reach it.
QSize FormSchedule::heldSize() const
{
    const QSize held(shell::twipsToPixels(kWindowWidth), shell::twipsToPixels(kLeastHeight));
    const QSize room = shell::WindowPlacement::roomInArea(*subWindow_);
    // An empty room means the area has no size to offer yet, so the full held size stands.
    // Otherwise each side is cut on its own: a room that is too narrow but high enough reduces
    // only the width.
    return room.isEmpty() ? held : held.boundedTo(room);
}

// The panel, the grid and the button frame take the window's width; "Status" what the grid's
// other columns leave.
void FormSchedule::followWidth()
{
    const int inner = innerWidth();
    fleet::TwipsPlace(panel_->frame()).setWidth(inner - 2 * kMargin);
    fleet::TwipsPlace(MSFlexGridSchedule).setWidth(inner - 2 * kMargin);
    grid_.fitWidth(inner - 2 * kMargin);
    placeButtons(inner);
}

// The grid takes the height between the panel and the button frame.
void FormSchedule::followHeight()
{
    fleet::TwipsPlace grid(MSFlexGridSchedule);
    fleet::TwipsPlace frame(FrameButton);
    const int innerHeight = shell::pixelsToTwips(height());
    // The panel's current height is read, so the grid moves as the panel opens or shuts and calls
    // resize(). The top must be set before the height, which is reckoned from it, and the button
    // frame comes last because it hangs below the grid.
    grid.setTop(panel_->animation().height() + kBelowPanel);
    // An open panel in a low window can leave less than nothing; the grid then gets height 0
    // instead of a negative one.
    grid.setHeight(std::max(innerHeight - grid.top() - frame.height() - kMargin, 0));
    frame.setTop(grid.top() + grid.height() + 100);
}

void FormSchedule::disableRowCommands()
{
    for (QPushButton* button : {&CommandClone, &CommandModify, &CommandDelete})
        button->setEnabled(false);
}

void FormSchedule::setUnlockFace(bool locked)
{
    CommandUnLock.setStyleSheet(locked ? kLockedFace : QString());
}

// Finds the first edge to the right of x: 2000 lies under 2900 and gives column 2. An x exactly on
// an edge belongs to the next column, so 1800 gives 2 as well, and from 12300 on the answer is -1.
int FormSchedule::getColFromX(int x)
{
    for (int col = 0; col < ScheduleGrid::kColumns; ++col) {
        if (x < kColumnEdges[static_cast<std::size_t>(col)])
            return col;
    }
    return -1;
}

// Takes each row to be as high as the heading. With rows 250 high and TopRow() 5, y = 600 gives r
// = 2 and so row 6. The heading and the space below the last row give -1.
int FormSchedule::getRowFromY(int y) const
{
    const int r = y / MSFlexGridSchedule.RowHeight(0);
    const int row = r + MSFlexGridSchedule.TopRow() - 1;
    return r > 0 && row < MSFlexGridSchedule.Rows() ? row : -1;
}

void FormSchedule::showAndFocus()
{
    subWindow_->show();
    // Needs the window shown first, as the area's room may be empty before that.
    if (!placedInArea_)
        placeInArea();
    subWindow_->raise();
    if (QMdiArea* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
    setFocus();
}

// Once per run, at the first show in a shown area: the stored or default place may lie outside
// it. Later shows keep where the operator left the window.
void FormSchedule::placeInArea()
{
    // placedInArea_ stays false here, so the next show tries again.
    if (shell::WindowPlacement::roomInArea(*subWindow_).isEmpty())
        return;
    // The size held in this area first, so that nothing grows the window after it is placed.
    resize();
    shell::WindowPlacement::fitInArea(*subWindow_);
    placedInArea_ = true;
}

void FormSchedule::hideWindow()
{
    subWindow_->hide();
}

void FormSchedule::unload()
{
    const QRect frame = subWindow_->geometry();
    parts_.place.top = shell::pixelsToTwips(frame.top());
    parts_.place.left = shell::pixelsToTwips(frame.left());
    parts_.place.height = shell::pixelsToTwips(frame.height());
    parts_.place.width = shell::pixelsToTwips(frame.width());
    // Must be set before close(): without it eventFilter would take this close for the operator's
    // and only hide the window.
    unloading_ = true;
    subWindow_->close();
}

void FormSchedule::nowPrint()
{
    panel_->nowPrint();
}

void FormSchedule::updateSerialNumber()
{
    panel_->updateSerialNumber();
}

// While the pointer is followed, the row under it is grey and becomes the selection at its
// second move inside the row. The handler pumps messages (deselectAll): a move delivered
// meanwhile finds the pointer not followed and is dropped.
void FormSchedule::MSFlexGridSchedule_MouseMove(int x, int y)
{
    const int row = getRowFromY(y);
    const int col = getColFromX(x);
    if (!followPointer_) {
        MSFlexGridSchedule.setToolTip(QString());
        return;
    }
    // Shuts out moves delivered while this one is handled; it is set back once the row is
    // coloured.
    followPointer_ = false;
    QString tip;
    if (col == ScheduleGrid::kStatusColumn && row != -1) {
        pointStatusCell(row);
    } else {
        if (col >= kFirstOptionColumn && col < ScheduleGrid::kStatusColumn)
            tip = parts_.messages.message(kOptionTips[static_cast<std::size_t>(col - kFirstOptionColumn)]);
        timeToStart_->hide();
    }
    // Updated only now, because pointStatusCell compares the new position with the last one. The
    // same holds for hoverRow_ below.
    hoverCol_ = col;
    grid_.selectedRow = row;
    if (row != hoverRow_) {
        hoverRow_ = row;
        grid_.deselectAll();
        // Rows() is asked again after deselectAll, which pumps messages: entries may have gone
        // meanwhile. The test also drops -1 and the heading.
        if (row > 0 && row < MSFlexGridSchedule.Rows())
            grid_.setRowColor(row, kFollowColor);
    }
    followPointer_ = true;
    MSFlexGridSchedule.setToolTip(tip);
}

// The count shows when the pointer comes into "Status" along its row, or along the column
// from another row's "Status".
void FormSchedule::pointStatusCell(int row)
{
    // From row 3, column 8 to row 3's "Status" the count shows, and from there to row 4's as well.
    // A jump from row 2, column 5 to row 4's "Status" shows nothing, and moves inside the same
    // cell do not start the count again.
    const bool alongRow = row == hoverRow_ && hoverCol_ != ScheduleGrid::kStatusColumn;
    const bool alongColumn = row != hoverRow_ && hoverCol_ == ScheduleGrid::kStatusColumn;
    if (!alongRow && !alongColumn)
        return;
    // Set before showTimeToStart, which places the box by tipRow_.
    tipRow_ = row;
    hoverCol_ = ScheduleGrid::kStatusColumn;
    showTimeToStart(row);
}

// The grid raises clicks of the left button only.
void FormSchedule::MSFlexGridSchedule_Click()
{
    const int row = MSFlexGridSchedule.Row();
    const int col = MSFlexGridSchedule.Col();
    // A click on the heading or outside the rows clears the colours but leaves the following or
    // locked mode as it was.
    if (row <= 0) {
        grid_.deselectAll();
    } else if (col == ScheduleGrid::kDisabledColumn) {
        // Held off while the entry is switched, because deselectAll can let pointer moves in.
        // Afterwards following is turned on, so this click also releases a row locked before.
        followPointer_ = false;
        toggleDisabled(row);
        if (grid_.selectedRow != row)
            grid_.deselectAll();
        grid_.selectedRow = row;
        disableRowCommands();
        setUnlockFace(false);
        followPointer_ = true;
    } else {
        // Stays false after the click: this is what keeps the pointer from changing the selection
        // while the row is locked. It comes before lockRow, whose deselectAll pumps messages.
        followPointer_ = false;
        lockRow(row);
    }
    CommandClose.setFocus();
}

// Selects and colours the row but leaves followPointer_ to the caller. The selection is set after
// deselectAll, so that it is the value that remains.
void FormSchedule::lockRow(int row)
{
    if (grid_.selectedRow != row) {
        grid_.deselectAll();
        grid_.selectedRow = row;
    }
    grid_.setRowColor(row, kLockColor);
    CommandDelete.setEnabled(true);
    setUnlockFace(true);
}

// The bridge re-registers the entry in its slot and posts the step that shows its new state.
void FormSchedule::toggleDisabled(int row)
{
    // Needs a row of 1 or more; the reference changes the stored entry itself, not a copy.
    ScheduleEntry& entry = parts_.schedules[static_cast<std::size_t>(row - 1)];
    if (!entry.has(F::kSuspended)) {
        entry.flags |= F::kSuspended;
        MSFlexGridSchedule.setTextMatrix(row, ScheduleGrid::kDisabledColumn, QStringLiteral("X"));
        // A disabled entry waits for no start, so a count still showing would be wrong.
        timeToStart_->hide();
    } else {
        entry.flags &= ~F::kSuspended;
        MSFlexGridSchedule.setTextMatrix(row, ScheduleGrid::kDisabledColumn, QString());
    }
    // The bridge gets a packed copy and may write into it. What it wrote is taken back before the
    // entry is saved, so that the file holds the same values as the bridge.
    shared::ScheduleEntry packed = entry.toPacked();
    parts_.bridge.setSchedule(&packed);
    entry.takeWrittenBack(packed);
    parts_.module().saveScheduleFile(entry, true);
}

void FormSchedule::CommandDelete_Click()
{
    int selected = grid_.selectedRow;
    // The selection can be -1 or 0 when the pointer last stood off the entries.
    if (selected < 1 || selected >= MSFlexGridSchedule.Rows())
        return;
    parts_.module().removeSchedule(selected - 1);
    if (MSFlexGridSchedule.Rows() > 1) {
        // The entry after the deleted one moves up into its row and is locked next, so Delete can
        // be pressed repeatedly. Rows() counts the heading: if it is 5 after the removal, a
        // selection of 5 goes to 4 while 2 stays 2.
        selected = std::min(selected, MSFlexGridSchedule.Rows() - 1);
        grid_.selectedRow = selected;
        lockRow(selected);
    } else {
        returnToFollowing();
    }
}

void FormSchedule::returnToFollowing()
{
    setUnlockFace(false);
    followPointer_ = true;
}

void FormSchedule::CommandUnLock_Click()
{
    grid_.deselectAll();
    returnToFollowing();
    timeToStart_->hide();
}

// Unlocks as well as hides, so that the next show starts with the pointer followed and no count
// left standing.
void FormSchedule::CommandClose_Click()
{
    hideWindow();
    CommandUnLock_Click();
}

// A disabled copy of the selected entry, with a file of its own.
void FormSchedule::CommandClone_Click()
{
    const int selected = grid_.selectedRow;
    if (selected < 1 || selected >= MSFlexGridSchedule.Rows())
        return;
    // Copied by value, so the flags set below leave the original entry untouched.
    ScheduleEntry copy = parts_.schedules[static_cast<std::size_t>(selected - 1)];
    copy.flags |= F::kSuspended | F::kByTime;
    if (parts_.module().addNewSchedule(copy))
        grid_.setRowColor(copy.index + 1, kCopyColor);
}

void FormSchedule::showTimeToStart(int row)
{
    // Hidden before the tests, so that each early return leaves no count of another row on the
    // screen.
    timeToStart_->hide();
    const std::int32_t state = parts_.bridge.getStatusSchedule(row - 1);
    if (state != kWaitingForStart && state != kWaitingLong)
        return;
    const ScheduleEntry& entry = parts_.schedules[static_cast<std::size_t>(row - 1)];
    const double start = shell::systemTimeToSeconds(entry.start);
    // Passing through text drops the milliseconds, so both times are in whole seconds on the same
    // scale.
    const double now =
        shell::dateTimeToSeconds(parts_.clock.localNow().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    double seconds = start - now;
    if (start < now) {
        // A single run whose start has passed has no next start to count to.
        if (entry.repeat == 0.0)
            return;
        const double repeat = shell::roundHalfEven(entry.repeat);
        // The time since the first start, less the whole periods in it, is taken from one period.
        // With a repeat of 3600 s and a start 8000 s ago, 800 s of the current period are gone and
        // 2800 remain.
        seconds = repeat - std::fmod(shell::roundHalfEven(now - start), repeat);
    }
    const int rowHeight = MSFlexGridSchedule.RowHeight(0);
    const fleet::TwipsPlace grid(MSFlexGridSchedule);
    // The upper edge of the pointed row: the heading takes one row height and TopRow() stands
    // right below it, so row 6 with TopRow() 5 lies two row heights under the grid's top.
    const int bottom = grid.top() + (tipRow_ - MSFlexGridSchedule.TopRow() + 1) * rowHeight;
    timeToStart_->show(seconds, grid.left() + kTimeToStartLeft, bottom, rowHeight);
}

bool FormSchedule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != subWindow_)
        return false;
    if (event->type() == QEvent::Resize) {
        // Returning false lets the sub-window handle its own resize too.
        resize();
        return false;
    }
    if (event->type() != QEvent::Close || unloading_)
        return false;
    // Ignoring the event and returning true stops the close here, so the form, its selection and
    // its panel are kept for the next show. During unload() the event passes on instead.
    event->ignore();
    subWindow_->hide();
    return true;
}

void FormSchedule::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the heights are laid out here, from the form's new height; the widths follow the
    // sub-window in resize().
    followHeight();
}

}  // namespace scheduler
