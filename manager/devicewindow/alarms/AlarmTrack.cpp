/*
 * Turns alarms into boxes on a page-wide time line and keeps its grid, rows, scroll bar and paging
 * buttons in step with the configuration. Times are in seconds and become twips when divided by
 * the time scale, so initAlarm repairs the stored scales before anything divides by them.
 * clearPlotAlarm paints the background and fills the row tables, and placeBox reads those tables,
 * so boxes are placed again after each rebuild, as resizeAlarm does. A new alarm enters through
 * alarmReady, joins or opens a box and is then placed. The enabledScroll flag keeps the scroll
 * bar's signal from moving the time line while ranges and places are being set.
 */
#include "manager/devicewindow/alarms/AlarmTrack.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/devicewindow/alarms/AlarmLegend.h"
#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/ports/AlertPort.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/Twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

// Twips for the whole window; below it resizeAlarm widens the window and lays nothing out in that
// pass.
constexpr int kMinimumWindowWidth = 6500;
constexpr int kWindowTop = 200;
// The legend and the visible window are this much shorter than the pane.
constexpr int kLegendShorter = 500;
constexpr int kWindowShorter = 600;
constexpr int kButtonWidth = 500;
constexpr int kButtonHeight = 300;
constexpr int kScrollbarMinimum = 1500;
constexpr double kSecondsPerHour = 3600;
// At the fallback interval of 600 s, six lines fill exactly the hour before the first full hour: 6
// * 600 = 3600.
constexpr int kGridLinesBeforeHour = 6;
constexpr double kHourLabelTop = 50;
constexpr std::uint32_t kModuleLineColour = 0;

// The engine's worker waits for every alarm event's acknowledgement, whatever happens here.
class AcknowledgeAlarm {
public:
    explicit AcknowledgeAlarm(WindowEnginePort& engine) : engine_(engine) {}
    // Tied to the scope, so early returns acknowledge too. Copying is deleted because a second
    // object would send a second acknowledgement for the same event.
    ~AcknowledgeAlarm() { engine_.endPlotAlarm(); }
    AcknowledgeAlarm(const AcknowledgeAlarm&) = delete;
    AcknowledgeAlarm& operator=(const AcknowledgeAlarm&) = delete;

private:
    WindowEnginePort& engine_;
};

// Values outside 1 to 5, zero and negatives included, give a solid line. With 5 the lines are
// still added to the picture but leave no mark.
Qt::PenStyle penStyle(std::int16_t drawStyle)
{
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Qt reports widget geometry in pixels while the places here are twips, so every size read back
// from a widget passes through this before it is used in a sum.
int trackTwips(int pixels)
{
    return shell::pixelsToTwips(pixels);
}

// The stored record is packed, so its fields go in and out by value.
template <typename Value>
Value repairedScale(Value value, Value fallback, const char* name, const AlarmPaneLinks& links)
{
    // Zero, negatives, NaN and infinities all fail here. The cast to double lets one test serve
    // the integer and the floating-point fields alike.
    if (std::isfinite(static_cast<double>(value)) && value > 0)
        return value;
    links.logLine(QStringLiteral("%1 %2 replaced by %3")
                      .arg(QString::fromLatin1(name))
                      .arg(static_cast<double>(value))
                      .arg(static_cast<double>(fallback)));
    return fallback;
}

}  // namespace

// The raw widget pointers own nothing: Qt's parents delete the widgets. The time line is a child
// of window_, so whatever part of the page lies outside the window is clipped.
AlarmTrack::AlarmTrack(const AlarmPaneLinks& links, AlarmRows& rows, AlarmLegend& legend)
    : links_(links)
    , rows_(rows)
    , legend_(legend)
    , window_(new QWidget(&links.frameAlarm))
    , timeLine_(new AlarmTimeLine(window_))
    , present_(new QPushButton(QStringLiteral("Now"), &links.frameAlarm))
    , prec_(new QPushButton(QStringLiteral("<<"), &links.frameAlarm))
    , succ_(new QPushButton(QStringLiteral(">>"), &links.frameAlarm))
    , scrollbar_(new QScrollBar(Qt::Horizontal, &links.frameAlarm))
{
    window_->setObjectName(QStringLiteral("PictureWindowAlarm"));
    present_->setObjectName(QStringLiteral("CommandPresent"));
    prec_->setObjectName(QStringLiteral("CommandPrec"));
    succ_->setObjectName(QStringLiteral("CommandSucc"));
    scrollbar_->setObjectName(QStringLiteral("ScrollbarPage"));
    for (QPushButton* button : {present_, prec_, succ_})
        button->setFocusPolicy(Qt::NoFocus);
    // Starts 100 twips right of the legend's frame. The window has no size yet; resizeAlarm gives
    // it one from the pane's frame.
    const int left = trackTwips(legend_.FrameZoom().x() + legend_.FrameZoom().width()) + 100;
    WindowFrame::place(*window_, left, kWindowTop, 0, 0);
    QObject::connect(scrollbar_, &QScrollBar::valueChanged, scrollbar_, [this](int value) { onScrollbarPageChange(value); });
}

double AlarmTrack::pageSeconds() const
{
    return links_.config().block3.alarmPageLength;
}

// Seconds per twip: at scale 1 a page of 172800 s is 172800 twips wide, at scale 60 it is 2880. A
// larger scale therefore shows more time in the same width.
double AlarmTrack::timeScale() const
{
    return links_.config().block3.alarmTimeScale;
}

// Writes the repaired values back into the configuration, so later readers get them as well. Four
// of the five serve as divisors here, and the step sets the selection's width.
void AlarmTrack::repairScales()
{
    shell::DeviceConfigBlock3& block = links_.config().block3;
    block.alarmTimeScale = repairedScale(block.alarmTimeScale, 1.0F, "alarmTimeScale", links_);
    block.alarmPageLength = repairedScale(block.alarmPageLength, 172800.0, "alarmPageLength", links_);
    block.alarmBoxLength = repairedScale(block.alarmBoxLength, 60.0, "alarmBoxLength", links_);
    block.alarmStep = repairedScale(block.alarmStep, 60, "alarmStep", links_);
    block.hourGridInterval = repairedScale(block.hourGridInterval, 600, "hourGridInterval", links_);
}

// Sets the pane up for a fresh page. The order matters: the scales are repaired before the page
// width, the grid and the view length are derived from them, and the scroll range comes last
// because it needs the view length.
void AlarmTrack::initAlarm()
{
    WindowState& state = links_.state;
    firstMouseDown = true;
    // Setting the range and the value below can emit valueChanged; with the flag off,
    // onScrollbarPageChange returns at once.
    state.enabledScroll = false;
    repairScales();
    const shell::DeviceConfig& config = links_.config();
    timeLine_->setSizeTwips(pageSeconds() / timeScale(), trackTwips(window_->height()));
    createVerticalTime(links_.engine.getAbsoluteTime(0));
    const double step = config.block3.alarmStep;
    // The frame runs from 10 twips above the time line to 90 below it, so its horizontal edges are
    // clipped and just the two sides show. Its left edge is kept; its width is one alarm step.
    timeLine_->setSelection(QRectF(timeLine_->selection().left(), -10, step / timeScale(), timeLine_->heightTwips() + 100),
        static_cast<std::uint32_t>(config.block3.display.selectionColour));
    // The step is positive after repair, so this x is negative and the line waits left of the
    // page, out of sight.
    timeLine_->setCurrentTimeLine(QLineF(-step, 0, -step, trackTwips(window_->height())));
    QWidget& zoom = legend_.FrameZoom();
    WindowFrame::place(zoom, trackTwips(zoom.x()), 100, trackTwips(zoom.width()), trackTwips(zoom.height()));
    // Twips times seconds per twip gives seconds: a window 6000 twips wide at scale 2 shows 12000
    // s.
    viewLength_ = trackTwips(window_->width()) * timeScale();
    layoutButtons();
    scrollbar_->setMinimum(0);
    scrollbarPagValuePrec = scrollbar_->value();
    const auto visible = static_cast<int>(shell::roundHalfEven(viewLength_));
    scrollbar_->setPageStep(visible);
    // The value is the second at the window's left edge, so the range ends one view length before
    // the page does: 172800 - 12000 = 160800.
    scrollbar_->setMaximum(static_cast<int>(shell::roundHalfEven(pageSeconds() - visible)));
    scrollbar_->setValue(scrollbar_->minimum());
    // Until a recording starts the pane has no page to go to.
    prec_->setEnabled(false);
    succ_->setEnabled(false);
    state.enabledScroll = true;
}

// Places Now, <<, the bar and >> in a row under the window, the bar taking the room left over.
// With left 1000 and width 6000, Now is at 1000, << at 1600, the bar at 2125 with width 4350, and
// >> at 6500.
void AlarmTrack::layoutButtons()
{
    const QRect place = window_->geometry();
    const int left = trackTwips(place.x());
    const int width = trackTwips(place.width());
    const int top = trackTwips(place.y()) + trackTwips(place.height()) + 100;
    const int succLeft = left + width - kButtonWidth;
    int nowLeft = left;
    int precLeft = nowLeft + kButtonWidth + 100;
    int barLeft = precLeft + kButtonWidth + 25;
    int barWidth = succLeft - barLeft - 25;
    // Below 2500 twips the bar keeps its least width and the row is built leftwards from >>. With
    // left 3000 and width 2000, >> is at 4500, the bar at 2975, << at 2450 and Now at 1850, left
    // of the window.
    if (width - 2 * kButtonWidth < kScrollbarMinimum) {
        barWidth = kScrollbarMinimum;
        barLeft = succLeft - kScrollbarMinimum - 25;
        precLeft = barLeft - kButtonWidth - 25;
        nowLeft = precLeft - kButtonWidth - 100;
    }
    WindowFrame::place(*present_, nowLeft, top, kButtonWidth, kButtonHeight);
    WindowFrame::place(*prec_, precLeft, top, kButtonWidth, kButtonHeight);
    WindowFrame::place(*succ_, succLeft, top, kButtonWidth, kButtonHeight);
    WindowFrame::place(*scrollbar_, barLeft, top, barWidth, kButtonHeight);
}

// Clears the picture and draws the hour grid for a page starting at absoluteTime. Lines are
// counted from the next full hour, so labels fall on whole hours whatever time the page starts at.
void AlarmTrack::createVerticalTime(double absoluteTime)
{
    const shell::DeviceConfig& config = links_.config();
    if (config.block3.hourGridShown == 0)
        return;
    timeLine_->clearPicture();
    const WindowEnginePort& engine = links_.engine;
    const double relative = engine.getRelativeTime(absoluteTime);
    const QString clock = engine.getTimeFromStart(relative);
    // Minutes are read from position 3 and seconds from position 6 of the clock text. For 10:42:30
    // this gives 30 + 60 * 42 = 2550, and the next full hour is 3600 - 2550 = 1050 s away.
    const int pastHour = clock.mid(6, 2).toInt() + 60 * clock.mid(3, 2).toInt();
    // Exactly on the hour the remainder is 0 and the offset a whole 3600, so the hour at the
    // page's start gets a plain grid line from the first loop and no label.
    const double offset = kSecondsPerHour - pastHour % static_cast<int>(kSecondsPerHour);
    const double grid = config.block3.hourGridInterval;
    const auto count = static_cast<int>(shell::roundHalfEven(pageSeconds() / grid));
    const auto colour = static_cast<std::uint32_t>(config.block3.display.hourGridColour);
    const Qt::PenStyle style = penStyle(config.block3.display.hourGridStyle);
    const double bottom = trackTwips(window_->height());
    const auto gridLine = [&](double t, std::uint32_t lineColour) {
        const double x = t / timeScale();
        timeLine_->addLine({QLineF(x, 0, x, bottom), lineColour, style});
    };
    // Covers the stretch before the first full hour. With offset 1050 and a 600 s grid the lines
    // fall at -2550, -1950, -1350, -750, -150 and 450; the negative ones lie outside the page.
    for (int i = 0; i < kGridLinesBeforeHour; ++i)
        gridLine(offset - kSecondsPerHour + i * grid, colour);
    for (int i = 0; i < count; ++i) {
        const double t = offset + i * grid;
        gridLine(t, colour);
        const QString label = engine.getTimeFromStart(relative + t);
        // A label needs a line on a whole hour: every sixth line at 600 s, but only every 36th at
        // 700 s.
        if (label.isEmpty() || std::fmod(i * grid, kSecondsPerHour) != 0)
            continue;
        timeLine_->addText({QPointF(t / timeScale(), kHourLabelTop), label, kButtonTextColour});
        // A second line at the same x, added after the grid-coloured one, marks the hour in the
        // label's colour.
        gridLine(t, kButtonTextColour);
    }
}

// Rebuilds the background and the row tables. The boxes are left alone and keep their old places
// until placeBox runs for them again.
void AlarmTrack::clearPlotAlarm()
{
    const shell::DeviceConfig& config = links_.config();
    timeLine_->setBackColour(static_cast<std::uint32_t>(config.block2.display.backgroundColour));
    // Without the grid nothing clears the picture, and the lines would pile up on every call.
    if (config.block3.hourGridShown == 0)
        timeLine_->clearPicture();
    createVerticalTime(links_.engine.getAbsoluteTime(0));
    // At least one module is assumed, which keeps the division below from dividing by zero; the
    // upper limit keeps the loop inside moduleRowTop.
    const int modules = std::clamp(links_.engine.activeModules(), 1, AlarmRows::kModules);
    rows_.moduleRowHeight = static_cast<float>(timeLine_->heightTwips() / modules);
    const double right = 2 * timeLine_->widthTwips();
    for (int i = 0; i < modules; ++i) {
        const float top = rows_.moduleRowHeight * static_cast<float>(i);
        rows_.moduleRowTop[static_cast<std::size_t>(i)] = top;
        if (config.block3.moduleLinesShown != 0)
            timeLine_->addLine({QLineF(0, top, right, top), kModuleLineColour, Qt::SolidLine});
    }
    // A single module gets as many rows as the low five bits of maxAlarms say, up to the table's
    // size. Several modules get one row for each alarm channel. With zero rows the offsets keep
    // their former values.
    const int rowCount = modules < 2 ? std::min(links_.engine.maxAlarms() & 31, AlarmRows::kChannelRows)
                                     : AlarmRows::kAlarmChannels;
    // Offsets are measured from the module's top. Four rows in a module 1000 twips high are 200
    // apart and lie at 300, 500, 700 and 900, which leaves room above the first row for its boxes.
    for (int j = 0; j < rowCount; ++j)
        rows_.channelRowOffset[static_cast<std::size_t>(j)] =
            (static_cast<float>(j) + 1.5F) * (rows_.moduleRowHeight / static_cast<float>(rowCount + 1));
    // The module captions are placed by paintModuleRows too, so with channel lines off they are
    // not moved either.
    if (config.block3.channelLinesShown == 0)
        return;
    paintModuleRows(modules);
}

// With several modules each channel has its own row, drawn in the idle colour when its mask bit is
// clear. A single module shows just its alarmed channels, packed from the top: with bits 1 and 3
// set, channel 1 is on row 0 and channel 3 on row 1.
void AlarmTrack::paintModuleRows(int modules)
{
    const shell::DeviceConfig& config = links_.config();
    const Qt::PenStyle style = penStyle(config.block3.display.alarmGridStyle);
    const auto idle = static_cast<std::uint32_t>(config.block3.display.alarmGridColour);
    const double right = 2 * timeLine_->widthTwips();
    for (int i = 0; i < modules; ++i) {
        const std::int32_t mask = links_.engine.getAlarmMask(static_cast<std::int16_t>(i));
        const float top = rows_.moduleRowTop[static_cast<std::size_t>(i)];
        int row = 0;
        for (int k = 0; k < AlarmRows::kAlarmChannels; ++k) {
            const bool alarmed = (mask & (1 << k)) != 0;
            if (modules < 2 && !alarmed)
                continue;
            const int line = modules < 2 ? row++ : k;
            // Keeps the row inside channelRowOffset, whose size may differ from the number of
            // channels.
            if (line >= AlarmRows::kChannelRows)
                break;
            const double y = rows_.channelRowOffset[static_cast<std::size_t>(line)] + top;
            // The colour goes by channel and not by row, so a packed row still shows its channel's
            // trace colour.
            const auto colour = alarmed ? static_cast<std::uint32_t>(config.block2.display.traceColours[k]) : idle;
            timeLine_->addLine({QLineF(0, y, right, y), colour, style});
        }
        legend_.placeModuleCaption(i, modules, rows_.channelRowOffset[0] / 2 + top);
    }
}

// Fits the pane to its frame: legend and window first, then the time line, buttons, selection and
// current-time line, and last the rows and boxes that depend on the new height.
void AlarmTrack::resizeAlarm()
{
    WindowState& state = links_.state;
    if (!state.resizable || !state.enabledWindowAlarm || links_.isMinimised())
        return;
    if (links_.windowWidth() < kMinimumWindowWidth) {
        links_.setWindowWidth(kMinimumWindowWidth);
        return;
    }
    const int frameWidth = trackTwips(links_.frameAlarm.width());
    const int frameHeight = trackTwips(links_.frameAlarm.height());
    QGroupBox& zoom = legend_.FrameZoom();
    // abs keeps the height from going negative: a frame 300 twips high gives a legend of 200.
    WindowFrame::place(zoom, trackTwips(zoom.x()), trackTwips(zoom.y()), trackTwips(zoom.width()), std::abs(frameHeight - kLegendShorter));
    const int windowHeight = std::abs(frameHeight - kWindowShorter);
    WindowFrame::place(*window_, trackTwips(window_->x()), trackTwips(window_->y()), std::abs(frameWidth - trackTwips(zoom.width()) - 300),
        windowHeight);
    // Only the height follows the pane. The width stands for the page's seconds and changes with
    // the scale, not with the window.
    timeLine_->setSizeTwips(timeLine_->widthTwips(), windowHeight);
    layoutButtons();
    const shell::DeviceConfig& config = links_.config();
    QRectF selection = timeLine_->selection();
    selection.setHeight(windowHeight + 100);
    selection.setWidth(config.block3.alarmStep / timeScale());
    timeLine_->setSelection(selection, static_cast<std::uint32_t>(config.block3.display.selectionColour));
    QLineF now = timeLine_->currentTimeLine();
    // Moves the lower end alone, so the line keeps the time it marks.
    now.setP2(QPointF(now.x2(), windowHeight + 100));
    timeLine_->setCurrentTimeLine(now);
    const double lastLeft = (pageSeconds() - viewLength_) / timeScale();
    if (-timeLine_->leftTwips() > lastLeft)
        timeLine_->setLeftTwips(-lastLeft);
    viewLength_ = trackTwips(window_->width()) * timeScale();
    state.enabledScroll = false;
    // Must come before replayBoxes, since placeBox takes its row and box height from the tables
    // filled here.
    clearPlotAlarm();
    if (!state.isInitializing)
        replayBoxes();
    legend_.resizeZoom();
    state.enabledScroll = true;
}

// Adds back what resizeAlarm takes off the frame's height for the legend.
int AlarmTrack::leastHeight() const
{
    return legend_.leastHeight() + kLegendShorter;
}

// Positive indexes make alarmReady place an existing box again; the zeros are not read on that
// path. No boxes are added, so the count holds through the loop.
void AlarmTrack::replayBoxes()
{
    const auto count = static_cast<std::int32_t>(timeLine_->boxes().size());
    for (std::int32_t i = 1; i <= count; ++i)
        alarmReady(i, 0, 0, 0, 0, 0, 0);
}

// The index selects the work. Above zero, box number index is placed again and the other arguments
// are ignored. Zero is a live alarm, which also counts for mail, raises the alert and adds to the
// legend's total. Below zero the alarm goes into the boxes without those three.
void AlarmTrack::alarmReady(std::int32_t index, std::int16_t modulo, std::int16_t channel, double start, double,
    double total, double peak)
{
    if (index > 0) {
        if (index <= static_cast<std::int32_t>(timeLine_->boxes().size()))
            placeBox(index);
        // This path returns before the guard below exists, so it acknowledges by itself, and only
        // while hidden.
        if (links_.isHidden())
            links_.engine.endPlotAlarm();
        return;
    }
    const AcknowledgeAlarm acknowledge(links_.engine);
    // Module and channel index the row tables and the trace colours further on, so values out of
    // range are logged and dropped here.
    if (!AlarmRows::isModule(modulo) || !AlarmRows::isAlarmChannel(channel)) {
        links_.logLine(QStringLiteral("alarmReady: module %1 channel %2 out of range").arg(modulo).arg(channel));
        return;
    }
    const bool live = index == 0;
    if (live) {
        countForMail(total);
        raiseAlert();
        legend_.addToTotal(channel, total);
    }
    const double boxSeconds = links_.config().block3.alarmBoxLength;
    // Rounds down to a multiple of the box length: with 60 s boxes an alarm at 130 s goes into the
    // box from 120 up to 180. floor also rounds negative times down, so -10 gives -60.
    const double boxStart = std::floor(start / boxSeconds) * boxSeconds;
    std::int32_t pos = 0;
    std::vector<AlarmBox>& boxes = timeLine_->boxes();
    if (findAlarmBox(modulo, channel, boxStart, boxSeconds, pos)) {
        AlarmBox& box = boxes[static_cast<std::size_t>(pos - 1)];
        box.count += 1;
        // Compares sizes without the sign but stores the peak with it: -8 replaces 5. On a tie the
        // later alarm wins and its time is kept.
        if (std::fabs(peak) >= std::fabs(box.peak)) {
            box.peak = peak;
            box.timeOfPeak = start;
        }
    } else {
        AlarmBox box;
        // pos is one past the current count, and push_back puts the box at pos - 1. Every lookup
        // by index relies on this match, so boxes must not be reordered or removed singly.
        box.index = pos;
        box.module = modulo;
        box.channel = channel;
        box.boxStart = boxStart;
        box.boxLength = boxSeconds;
        box.count = total;
        box.peak = peak;
        box.timeOfPeak = start;
        boxes.push_back(box);
    }
    // Fetched by position after the branch, because push_back may have moved the vector's storage.
    AlarmBox& box = boxes[static_cast<std::size_t>(pos - 1)];
    box.colour = static_cast<std::uint32_t>(links_.config().block2.display.traceColours[channel]);
    legend_.setPart(channel, box.count);
    placeBox(pos);
}

// Adds up live alarms, except during a download, and sets the ready flag once the sum reaches
// eventsPerMail. Neither the sum nor the flag is reset here.
void AlarmTrack::countForMail(double total)
{
    WindowState& state = links_.state;
    if (state.downloading)
        return;
    state.countAlm += static_cast<std::int32_t>(shell::roundHalfEven(total));
    if (state.countAlm >= links_.context.settings.eventsPerMail)
        state.countAlmReady = 1;
}

// Shows the banner for each live alarm while alerts are enabled. The shared alert itself is set
// when the alert box is enabled or when the number of windows counted equals the fleet's number of
// alarming windows.
void AlarmTrack::raiseAlert()
{
    const DeviceWindowContext& context = links_.context;
    const shell::IniSettings& settings = context.settings;
    if (settings.alertEnabled == 0)
        return;
    WindowState& state = links_.state;
    links_.showBanner(QStringLiteral("ALERT!"), links_.config().block3.display.alertColour, settings.alertStopSeconds);
    shell::AlertPort& alert = context.alert;
    // activeMultipleAlarm lets a window count once, however many alarms follow. The window that
    // brings the count to 1 also starts the shared timer.
    if (settings.multipleAlarmsEnabled != 0 && !state.activeMultipleAlarm) {
        alert.setCountMultipleAlarmOnZelvark(alert.countMultipleAlarmOnZelvark() + 1);
        state.activeMultipleAlarm = true;
        if (alert.countMultipleAlarmOnZelvark() == 1) {
            alert.setMultipleAlarmTimeTemp(settings.multipleAlarmsCount);
            alert.startTimerMultipleAlarm();
            context.mainFrame.setStatusText(
                QStringLiteral("Multiple alert within %1 sec.").arg(settings.multipleAlarmsCount));
        }
    }
    alert.setAlertName(links_.engine.alias().trimmed() + QStringLiteral("  (") + state.windowKey.trimmed() + u')');
    if (alert.countMultipleAlarmOnZelvark() == context.fleet.countAlarmingWindows() || settings.alertBoxEnabled != 0) {
        // An alert button that is already pressed is left as it is.
        if (!context.mainFrame.isToolPressed(QStringLiteral("ID_Alert")))
            context.mainFrame.activeIDAlertButton(true);
        alert.setAlert(true);
    }
}

// Works out a box's rectangle and visibility from the current scale and row tables, so it can be
// repeated after any change to them.
void AlarmTrack::placeBox(std::int32_t index)
{
    AlarmBox& box = timeLine_->boxes()[static_cast<std::size_t>(index - 1)];
    const shell::DeviceConfig& config = links_.config();
    const double scale = timeScale();
    // Each event adds a tenth of the first row's offset, up to four: with offset 300, two events
    // give 60 twips and nine give 120.
    const double height = rows_.channelRowOffset[0] / 10.0 * std::min(box.count, 4.0);
    // The remainder puts the box inside its page: a start of 180000 s with pages of 172800 s is
    // 7200 s in, or 3600 twips at scale 2.
    const double left =
        std::fmod(shell::roundHalfEven(box.boxStart), shell::roundHalfEven(pageSeconds())) / scale;
    const double width = shell::roundHalfEven(config.block3.alarmBoxLength) / scale;
    const std::int16_t row = legend_.mask2Order(static_cast<std::int16_t>(box.module), static_cast<std::int16_t>(box.channel));
    // The box stands on its channel's line and grows upwards. The row is capped at the table's
    // last entry.
    const double top = rows_.moduleRowTop[static_cast<std::size_t>(box.module)]
        + rows_.channelRowOffset[static_cast<std::size_t>(std::min<int>(row, AlarmRows::kChannelRows - 1))] - height;
    box.place = QRectF(left, top, width, height);
    const double pageStart = config.block3.alarmPageStart;
    // Boxes of different pages can share a place because of the remainder, and this test tells
    // them apart. The end is exclusive: a box starting exactly at the page's end belongs to the
    // next page.
    box.visible = pageStart <= box.boxStart && box.boxStart < pageStart + pageSeconds();
    timeLine_->update();
}

// A linear search for the first match. Comparing doubles exactly works because starts come from
// the same floor and product in alarmReady. After a change of box length older boxes no longer
// match, and new ones are opened beside them.
bool AlarmTrack::findAlarmBox(std::int32_t module, std::int32_t channel, double start, double length, std::int32_t& pos) const
{
    const std::vector<AlarmBox>& boxes = timeLine_->boxes();
    for (const AlarmBox& box : boxes) {
        if (box.module == module && box.channel == channel && box.boxStart == start && box.boxLength == length) {
            pos = box.index;
            return true;
        }
    }
    pos = static_cast<std::int32_t>(boxes.size()) + 1;
    return false;
}

// The bar joins the painted picture and not the boxes, so replayBoxes does not bring it back once
// the picture is cleared.
void AlarmTrack::drawAlarmBar(std::int16_t module, std::int16_t channel, std::int32_t start, std::int32_t length,
    std::int32_t& count)
{
    if (count < 1)
        return;
    if (!AlarmRows::isModule(module) || !AlarmRows::isAlarmChannel(channel)) {
        links_.logLine(QStringLiteral("drawAlarmBar: module %1 channel %2 out of range").arg(module).arg(channel));
        return;
    }
    count = std::min(count, 4);
    const double x1 = shell::roundHalfEven(start / timeScale());
    const double y1 = shell::roundHalfEven(
        rows_.moduleRowTop[static_cast<std::size_t>(module)] + rows_.channelRowOffset[static_cast<std::size_t>(channel)]);
    const double x2 = shell::roundHalfEven(length / timeScale() + x1);
    // With scale 2, start 600 and length 60 give x from 300 to 330. A row at 1300 with first
    // offset 300 and count 3 puts the top at 1300 - 90 = 1210.
    const double y2 = shell::roundHalfEven(y1 - rows_.channelRowOffset[0] / 10.0 * count);
    const auto colour = static_cast<std::uint32_t>(links_.config().block2.display.traceColours[channel]);
    timeLine_->addBar({QRectF(QPointF(x1, y2), QPointF(x2, y1)), colour});
}

// Qt limits the value to the bar's range and emits valueChanged only if it differs from the
// present one, so setting the same second again moves nothing.
void AlarmTrack::setScrollValue(double seconds)
{
    scrollbar_->setValue(static_cast<int>(shell::roundHalfEven(seconds)));
}

// Moves the time line so that second value is at the window's left edge, stopping where the page's
// end meets the right edge. For 86400 twips with 6000 visible at scale 2, value 20000 gives
// -10000, while 170000 would give -85000 and is held at -80400.
void AlarmTrack::onScrollbarPageChange(int value)
{
    WindowState& state = links_.state;
    if (!state.enabledScroll)
        return;
    state.enabledScroll = false;
    const double width = timeLine_->widthTwips();
    const double visible = viewLength_ / timeScale();
    timeLine_->setLeftTwips(width - visible >= value / timeScale() ? -value / timeScale() : -(width - visible));
    state.enabledScroll = true;
}

}  // namespace devicewindow
