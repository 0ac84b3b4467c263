/*
 * Turns mouse events on the alarm pane into a selected time step, a popup and opened traces. One
 * event filter watches the time line, the popup, the frame and the legend; a press or move on the
 * time line passes a guard and then goes to the box under the pointer or, without a box, to the
 * step there. Times come from positions as page start plus twips times the time scale. The left
 * edge of the selection holds the chosen step until the traces are opened, and the remembered box
 * index keeps the details of one box from being printed again on each move.
 */
#include "manager/devicewindow/alarms/AlarmPointer.h"

#include "manager/devicewindow/alarms/AlarmLegend.h"
#include "manager/devicewindow/alarms/AlarmPopup.h"
#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/alarms/AlarmTrack.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/windows/Twips.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

constexpr int kPointerAbsoluteTime = 134;
constexpr int kRelativeTime = 133;
// Message number of day 0: the engine's day number is added to it, so day 3 reads message 153.
constexpr int kSunday = 150;
constexpr int kPopupHeight = 1500;
constexpr int kPopupWidth = 2800;
constexpr int kBoxInfoHeight = 500;
// Channels below this number print their peak in m/s, the others in m/s².
constexpr int kLowGainKinds = 6;

// Qt reports the pointer in pixels, while boxes, selection and time line offset are kept in twips.
double pointerTwips(double pixels)
{
    return pixels * shell::kTwipsPerPixel;
}

// Guards a handler: refused while the pane is rebuilt or another handler runs.
class ScrollGuard {
public:
    // The flag's old value is kept before the flag is lowered, so the handler can ask afterwards
    // whether it was allowed in.
    explicit ScrollGuard(bool& enabledScroll) : enabledScroll_(enabledScroll), entered_(enabledScroll)
    {
        enabledScroll_ = false;
    }
    // Only the guard that found the flag raised raises it again. A refused inner guard leaves it
    // down, so the outer handler stays protected until its own end.
    ~ScrollGuard()
    {
        if (entered_)
            enabledScroll_ = true;
    }
    ScrollGuard(const ScrollGuard&) = delete;
    ScrollGuard& operator=(const ScrollGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool& enabledScroll_;
    bool entered_;
};

}  // namespace

// The popup is a child of the frame's parent, not of the frame, so it is placed in that parent's
// coordinates and may stand outside the frame. The frame needs its parent before this runs; Qt
// deletes the popup with that parent.
AlarmPointer::AlarmPointer(const AlarmPaneLinks& links, AlarmTrack& track, AlarmLegend& legend)
    : links_(links)
    , track_(track)
    , legend_(legend)
    , popupTimer_(links.popupTimer)
    , popup_(new AlarmPopup(links.frameAlarm.parentWidget()))
{
    for (QWidget* watched : {static_cast<QWidget*>(&track.PictureAlarm()), static_cast<QWidget*>(popup_),
             &links.frameAlarm, static_cast<QWidget*>(&legend.FrameZoom())}) {
        // Without tracking, Qt sends moves only while a button is down and hovering would select
        // nothing.
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // Hiding on time-out keeps the remembered box, so a pointer still moving over that box does
    // not bring the popup straight back.
    connect(&popupTimer_, &QTimer::timeout, this, [this] {
        popupTimer_.stop();
        hideAlarmInfo();
    });
}

void AlarmPointer::initPopup()
{
    popup_->setBackColour(static_cast<std::uint32_t>(links_.config().block3.display.alarmBackColour));
    popup_->hide();
    // The width set here stays; later printing changes only the height.
    popup_->resize(shell::twipsToPixels(kPopupWidth), shell::twipsToPixels(kPopupHeight));
}

// The popup stands where the pointer was over the time line: once the window moves, changes
// size or hides, or the pointer leaves the time line, nothing would take it away again.
bool AlarmPointer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Hiding or moving an ancestor leaves the selection pointless, but a popup that is not showing
    // needs no dismissal. The result is false on every path of the filter, so the watched widgets
    // still handle their events themselves.
    if (movesTheWindow(type) && isPopupAncestor(watched)) {
        if (popup_->isVisible())
            dismiss();
        return false;
    }
    if (type == QEvent::Leave && watched == &track_.PictureAlarm()) {
        // A drag holds the pointer until its button comes up.
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            hideSelectionAndPopup();
            // Forgetting the box lets its details appear again when the pointer comes back to it.
            selectedAlarmBox_ = -1;
        }
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    if (watched == popup_) {
        // A pointer that reaches the popup removes it but keeps the selection, which uncovers the
        // time line below.
        popup_->hide();
    } else if (watched == &links_.frameAlarm) {
        links_.frameAlarm.unsetCursor();
        hideSelectionAndPopup();
    } else if (watched == &legend_.FrameZoom()) {
        hideSelectionAndPopup();
    } else if (watched != &track_.PictureAlarm()) {
        // The popup's ancestors carry this filter too because of the window chain; their mouse
        // events end here.
        return false;
    } else if (type == QEvent::MouseButtonPress) {
        timeLinePress(mouse);
    } else {
        timeLineMove(mouse);
    }
    return false;
}

bool AlarmPointer::movesTheWindow(QEvent::Type type)
{
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide || type == QEvent::WindowStateChange;
}

// The popup itself is left out, as it is moved and resized for each new step and would otherwise
// dismiss itself. Objects that are not widgets give false.
bool AlarmPointer::isPopupAncestor(const QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget != popup_ && widget->isAncestorOf(popup_);
}

// The window the pane stands in may change between showings (a sub-window is made after its
// form), so the chain is watched anew each time; a second install of a filter replaces the first.
void AlarmPointer::watchWindowChain()
{
    // The loop ends after the first top-level window, which still gets the filter.
    for (QWidget* widget = popup_->parentWidget(); widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        widget->installEventFilter(this);
}

void AlarmPointer::setCursors(Qt::CursorShape shape)
{
    track_.PictureAlarm().setCursor(shape);
}

// With a page start of 3600, a selection at 300 twips and a scale of 2, the result is 4200
// seconds.
double AlarmPointer::selectedTime() const
{
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    return block.alarmPageStart + track_.PictureAlarm().selection().left() * block.alarmTimeScale;
}

void AlarmPointer::timeLinePress(const QMouseEvent& event)
{
    const ScrollGuard guard(links_.state.enabledScroll);
    if (!guard.entered())
        return;
    const QPointF at(pointerTwips(event.position().x()), pointerTwips(event.position().y()));
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    // Box indexes start at 1 and 0 means no box, hence the subtraction for the place in the
    // vector.
    if (const std::int32_t index = timeLine.boxAt(at); index > 0) {
        boxPress(timeLine.boxes()[static_cast<std::size_t>(index - 1)], event);
        return;
    }
    links_.frameAlarm.unsetCursor();
    if (event.button() == Qt::RightButton) {
        // This also arms the start of a new drag. It sets the arrow cursor, so the drag cursor has
        // to be set after it.
        hideAlarmInfo();
        setCursors(Qt::SizeHorCursor);
        return;
    }
    const double t = selectedTime();
    const WindowState& state = links_.state;
    // Nothing opens when the step's traces are already shown or the engine has no trace name.
    if (event.button() != Qt::LeftButton || t == state.startViewTraces || links_.engine.nameTRC().isEmpty())
        return;
    if (links_.context.globals.allDevicesMode || !state.downloading)
        openTraces(t);
}

void AlarmPointer::timeLineMove(const QMouseEvent& event)
{
    const ScrollGuard guard(links_.state.enabledScroll);
    if (!guard.entered())
        return;
    const QPointF at(pointerTwips(event.position().x()), pointerTwips(event.position().y()));
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    // The right button is tested before the boxes, so a drag goes on when the pointer crosses one.
    if ((event.buttons() & Qt::RightButton) != 0) {
        setCursors(Qt::SizeHorCursor);
        rightDrag(at.x());
        return;
    }
    if (const std::int32_t index = timeLine.boxAt(at); index > 0) {
        boxMove(timeLine.boxes()[static_cast<std::size_t>(index - 1)], event);
        return;
    }
    setCursors(Qt::ArrowCursor);
    links_.frameAlarm.unsetCursor();
    const QRectF& selection = timeLine.selection();
    // Moves inside the visible selection change nothing; only leaving it picks a new step and
    // restarts the popup's time.
    if (at.x() < selection.left() || at.x() > selection.right() || !timeLine.selectionVisible()) {
        selectedAlarmBox_ = -1;
        selectAlarmTime(at.x(), at.y());
    }
    if ((event.buttons() & Qt::LeftButton) == 0)
        return;
    // With the left button held, each newly reached step opens its traces.
    const double t = selectedTime();
    if (t != links_.state.startViewTraces)
        openTraces(t);
}

void AlarmPointer::boxPress(const AlarmBox& box, const QMouseEvent& event)
{
    if (event.button() == Qt::RightButton) {
        hideAlarmInfo();
        setCursors(Qt::SizeHorCursor);
        return;
    }
    setCursors(Qt::ArrowCursor);
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    // The time is the box's own left edge, not the selected step: at 310 twips, scale 2 and page
    // start 0 it is 620, where a step of 60 would select 600.
    const double t = block.alarmPageStart + box.place.left() * block.alarmTimeScale;
    if (box.index != selectedAlarmBox_) {
        selectedAlarmBox_ = box.index;
        selectAlarmTime(box.place.left(), pointerTwips(event.position().y()) - box.place.top());
        // The details go below the lines that selecting the time has just printed, so the
        // selection has to come first.
        printAlarmBoxInfo(box);
    }
    if (event.button() == Qt::LeftButton && t != links_.state.startViewTraces && !links_.engine.nameTRC().isEmpty())
        openTraces(t);
}

void AlarmPointer::boxMove(const AlarmBox& box, const QMouseEvent& event)
{
    setCursors(Qt::ArrowCursor);
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    const double x = pointerTwips(event.position().x()) - box.place.left();
    const double p = shell::roundHalfEven(block.alarmPageStart + (box.place.left() + x) * block.alarmTimeScale);
    const double q = p + block.alarmBoxLength;
    const double shown = links_.state.startViewTraces;
    // Nothing is selected anew when the shown traces start within one box length after the
    // pointer's time, or when the box is already selected. With a pointer time of 600 and a box
    // length of 10, traces starting at 605 count as shown. Stopping the timer keeps an open popup
    // up while the pointer moves there.
    if ((p <= shown && shown <= q) || box.index == selectedAlarmBox_) {
        popupTimer_.stop();
        return;
    }
    selectedAlarmBox_ = box.index;
    selectAlarmTime(box.place.left() + x, pointerTwips(event.position().y()));
    if ((event.buttons() & Qt::LeftButton) == 0) {
        printAlarmBoxInfo(box);
        return;
    }
    const double t = selectedTime();
    if (t != shown)
        openTraces(t);
}

void AlarmPointer::hideSelectionAndPopup()
{
    track_.PictureAlarm().setSelectionVisible(false);
    popup_->hide();
}

void AlarmPointer::hideAlarmInfo()
{
    track_.PictureAlarm().setSelectionVisible(false);
    setCursors(Qt::ArrowCursor);
    links_.frameAlarm.unsetCursor();
    popup_->hide();
    // The next move with the right button takes its own position as the start of the drag.
    track_.firstMouseDown = true;
}

// The next hover over the same box shows its details again.
void AlarmPointer::dismiss()
{
    hideAlarmInfo();
    selectedAlarmBox_ = -1;
}

void AlarmPointer::rightDrag(double x)
{
    // Positions are measured on the time line, which travels with the pointer, so the starting
    // point serves for the whole drag.
    if (track_.firstMouseDown) {
        xOld_ = x;
        track_.firstMouseDown = false;
    }
    dragAlarmPage(x);
}

void AlarmPointer::dragAlarmPage(double x)
{
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    // From -300 twips, a pointer going from 1000 to 900 gives -400. The offset is held at 0 or
    // below, so no gap opens before the page start.
    const double left = std::min(shell::roundHalfEven(timeLine.leftTwips() - (xOld_ - x)), 0.0);
    // The farthest shift still fills the view: a page of 7200 seconds, a view of 1200 and a scale
    // of 2 allow 3000 twips.
    const double last = (block.alarmPageLength - track_.viewLength()) / block.alarmTimeScale;
    timeLine.setLeftTwips(last > -left ? left : -last);
    viewStart_ = -timeLine.leftTwips() * block.alarmTimeScale;
    // The guard holds the change handler off while the bar follows.
    track_.setScrollValue(viewStart_);
}

void AlarmPointer::selectAlarmTime(double x, double y)
{
    popupTimer_.stop();
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    const double now = links_.state.alarmsCurrentTime;
    const double step = block.alarmStep;
    const double scale = block.alarmTimeScale;
    bool show = true;
    if (x < 0) {
        x = 0;
        // More than one step past the current time there is nothing to select: the position is
        // pulled back and the selection is hidden at the end.
        show = false;
    } else if (block.alarmPageStart + x * scale - step > now) {
        show = false;
        x = (now - block.alarmPageStart - step) / scale;
    }
    // The time is rounded down to a whole step: 4300 seconds with a step of 60 become 4260.
    double s = std::floor((block.alarmPageStart + x * scale) / step) * step;
    const double page = shell::roundHalfEven(block.alarmPageLength);
    const bool lastPage = block.alarmPageIndex == block.alarmPageCount - 1;
    // On the last page the step may still begin after the current time, and then the current time
    // itself is taken: 4260 becomes 4250 when that is now.
    if (lastPage && std::fmod(shell::roundHalfEven(s), page) > std::fmod(shell::roundHalfEven(now), page))
        s = shell::roundHalfEven(now);
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    QRectF selection = timeLine.selection();
    // The remainder turns the recording time into a place on the page, which relies on pages
    // starting at multiples of their length. For 4260, a page of 3600 and a scale of 2, that is
    // 330 twips.
    selection.moveLeft(std::fmod(shell::roundHalfEven(s), page) / scale);
    timeLine.setSelection(selection, static_cast<std::uint32_t>(block.display.selectionColour));
    timeLine.setSelectionVisible(true);
    const QWidget& frame = links_.frameAlarm;
    const QWidget& window = track_.PictureWindowAlarm();
    const double left = pointerTwips(frame.x() + window.x()) + timeLine.leftTwips() + selection.left() + 1000;
    const double top = pointerTwips(frame.y() + window.y()) + y - 1000;
    const QWidget& area = *popup_->parentWidget();
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
    // allow, when the popup is larger than its parent.
    popup_->move(std::clamp(shell::twipsToPixels(static_cast<int>(left)), 0, std::max(area.width() - popup_->width(), 0)),
        std::clamp(shell::twipsToPixels(static_cast<int>(top)), 0, std::max(area.height() - popup_->height(), 0)));
    if (!show) {
        hideSelectionAndPopup();
        return;
    }
    printAlarmTimeInfo(s);
    popupTimer_.start();
}

void AlarmPointer::printAlarmTimeInfo(double t)
{
    const shell::MessageTable& messages = links_.context.messages;
    const WindowEnginePort& engine = links_.engine;
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    const auto colour = static_cast<std::uint32_t>(block.display.selectionColour);
    // Old lines go first, including box details, so the caller adds its box lines after this.
    popup_->clear();
    popup_->print({messages.message(kPointerAbsoluteTime) + u':', QPointF(100, 50), true, colour});
    QString clock = QStringLiteral("NO SAVED");
    if (t >= 0) {
        const double whole = shell::roundHalfEven(t);
        clock = engine.getTimeFromStart(whole);
        const std::int16_t day = engine.getDayOfWeekFromStart(whole);
        if (!clock.isEmpty() && day >= 0)
            clock += u' ' + messages.message(kSunday + day) + u' ' + engine.getDateFromStart(whole);
    }
    popup_->print({clock, QPointF(100, 275), false, colour});
    popup_->print({messages.message(kRelativeTime) + u':', QPointF(100, 525), true, colour});
    popup_->print({QStringLiteral("(step: %1')").arg(block.alarmStep / 60.0), QPointF(1350, 525), false, colour});
    popup_->print({shell::formatSeconds(t, false, false) + QStringLiteral("  -  ")
            + shell::formatSeconds(t + block.alarmStep, false, false),
        QPointF(100, 750), false, colour});
    // The height ends below the last line printed here, which also takes back the extra height of
    // an earlier box.
    popup_->resize(popup_->width(), shell::twipsToPixels(750 + AlarmPopup::lineHeight() + 100));
    watchWindowChain();
    popup_->show();
    popup_->raise();
}

void AlarmPointer::printAlarmBoxInfo(const AlarmBox& box)
{
    const shell::DeviceConfig& config = links_.config();
    const auto colour = static_cast<std::uint32_t>(config.block3.display.selectionColour);
    // The clamp protects the two table lookups. The name table is read at twice the channel
    // number, so channel 2 takes entry 4.
    const int channel = std::clamp(box.channel, 0, shell::kChannelKinds / 2 - 1);
    const auto channelColour = static_cast<std::uint32_t>(config.block2.display.traceColours[channel]);
    // The height grows from its present value, so the time lines must have set it just before.
    popup_->resize(popup_->width(), popup_->height() + shell::twipsToPixels(kBoxInfoHeight));
    popup_->print({QStringLiteral("Module:"), QPointF(100, 1000), true, colour});
    popup_->print({QString::number(box.module + 1), QPointF(800, 1000), false, colour});
    popup_->print({QStringLiteral(" Channel:"), QPointF(1000, 1000), true, colour});
    popup_->print({config.channelNames[static_cast<std::size_t>(2 * channel)], QPointF(1900, 1000), false, channelColour});
    const QString unit = box.channel >= kLowGainKinds ? QStringLiteral("m/s²") : QStringLiteral("m/s");
    popup_->print({QString::number(box.count) + QStringLiteral("  (")
            + shell::formatWithPrefix(static_cast<float>(box.peak), 2) + unit + QStringLiteral(")  [")
            + links_.engine.getTimeFromStart(box.timeOfPeak) + u']',
        QPointF(100, 1250), false, channelColour});
}

// With all devices the fleet also gets the absolute time at the visible left edge: page start
// 3600, offset -400 and scale 2 give recording time 4400 for the engine to convert. A single
// window passes 0 instead.
void AlarmPointer::openTraces(double t)
{
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    const WindowEnginePort& engine = links_.engine;
    if (links_.context.globals.allDevicesMode) {
        const double edge =
            engine.getAbsoluteTime(block.alarmPageStart - track_.PictureAlarm().leftTwips() * block.alarmTimeScale);
        links_.context.fleet.plotTraceFrameAll(engine.getAbsoluteTime(t), block.alarmStep, edge);
        return;
    }
    links_.plotTraceFrame(engine.getAbsoluteTime(t), block.alarmStep, 0);
}

}  // namespace devicewindow
