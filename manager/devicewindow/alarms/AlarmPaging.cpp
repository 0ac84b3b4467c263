/*
 * Moves the alarm time line from page to page and keeps it at the current time. The page's index,
 * count, start and length live in block 3 of the configuration, with times in seconds, and the
 * current time in the window state. A page turn clears the boxes, sets index and start together
 * and asks the engine for the alarms of that stretch. startAlarms sets up the count and must run
 * before the pages are used; followCurrentTime adds pages as time goes on.
 */
#include "manager/devicewindow/alarms/AlarmPaging.h"

#include "manager/devicewindow/alarms/AlarmLegend.h"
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
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/DeviceConfig.h"

#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace devicewindow {

namespace {

constexpr int kCurrentTime = 135;
constexpr int kClockCharacters = 8;

}  // namespace

AlarmPaging::AlarmPaging(const AlarmPaneLinks& links, AlarmTrack& track, AlarmLegend& legend)
    : links_(links), track_(track), legend_(legend), mailStart_(links.context, links.logLine)
{
    // Each connection ends with its button, but the lambdas hold this object, which must live as
    // long as the buttons can be clicked.
    QObject::connect(&track.CommandPrec(), &QPushButton::clicked, &track.CommandPrec(), [this] { commandPrecClick(); });
    QObject::connect(&track.CommandSucc(), &QPushButton::clicked, &track.CommandSucc(), [this] { commandSuccClick(); });
    QObject::connect(
        &track.CommandPresent(), &QPushButton::clicked, &track.CommandPresent(), [this] { commandPresentClick(); });
}

bool AlarmPaging::isLastPage() const
{
    // Also false for the index of -1 that startAlarms sets.
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    return block.alarmPageIndex == block.alarmPageCount - 1;
}

void AlarmPaging::askEngineForPage()
{
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    links_.engine.plotAlarmFrame(block.alarmPageStart, block.alarmPageLength, block.alarmStep);
}

void AlarmPaging::placeCurrentTimeLine(double x)
{
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    QLineF line = timeLine.currentTimeLine();
    // Only the horizontal place changes; x is a time within the page divided by alarmTimeScale.
    line.setLine(x, line.y1(), x, line.y2());
    timeLine.setCurrentTimeLine(line);
}

void AlarmPaging::commandPrecClick()
{
    shell::DeviceConfigBlock3& block = links_.config().block3;
    if (block.alarmPageIndex <= 0)
        return;
    // The boxes belong to the page being left and must go before the engine is asked for another.
    unloadAllAlarms();
    track_.PictureAlarm().setCurrentTimeVisible(false);
    block.alarmPageIndex -= 1;
    if (block.alarmPageIndex == 0)
        track_.CommandPrec().setEnabled(false);
    track_.CommandSucc().setEnabled(true);
    // Start and index change together, so that the start stays index times length.
    block.alarmPageStart -= block.alarmPageLength;
    // Going back lands at the end of the earlier page, next to the one just left: a page of 3600
    // seconds and a view of 600 scroll to 3000. Going forward starts at 0.
    track_.setScrollValue(block.alarmPageLength - track_.viewLength());
    askEngineForPage();
}

void AlarmPaging::commandSuccClick()
{
    shell::DeviceConfigBlock3& block = links_.config().block3;
    if (block.alarmPageIndex >= block.alarmPageCount - 1)
        return;
    // The line is hidden even when this step reaches the last page; followCurrentTime shows it
    // again there.
    track_.PictureAlarm().setCurrentTimeVisible(false);
    unloadAllAlarms();
    block.alarmPageIndex += 1;
    if (block.alarmPageIndex == block.alarmPageCount - 1)
        track_.CommandSucc().setEnabled(false);
    track_.CommandPrec().setEnabled(true);
    block.alarmPageStart += block.alarmPageLength;
    track_.setScrollValue(0);
    askEngineForPage();
}

void AlarmPaging::commandPresentClick()
{
    if (links_.context.globals.allDevicesMode)
        links_.context.fleet.presentTimeAll();
    else
        showPresent();
}

void AlarmPaging::showPresent()
{
    links_.showLivePages();
    presentTime();
}

void AlarmPaging::presentTime()
{
    const WindowState& state = links_.state;
    shell::DeviceConfigBlock3& block = links_.config().block3;
    // Only a window on another page loads the last one; on the last page it is enough to scroll.
    if (!isLastPage()) {
        unloadAllAlarms();
        block.alarmPageIndex = block.alarmPageCount - 1;
        track_.CommandSucc().setEnabled(false);
        // With pages of 3600 seconds, a count of 3 and a current time of 8000, the page starts at
        // 7200 and the line stands at 800 divided by the scale.
        block.alarmPageStart = block.alarmPageLength * block.alarmPageIndex;
        placeCurrentTimeLine((state.alarmsCurrentTime - block.alarmPageStart) / block.alarmTimeScale);
        askEngineForPage();
        track_.PictureAlarm().setCurrentTimeVisible(true);
        track_.createVerticalTime(links_.engine.getAbsoluteTime(block.alarmPageStart));
    }
    // Puts the current time in the middle of the view: 8000 - 7200 - 300 gives 500 for a view of
    // 600.
    track_.setScrollValue(state.alarmsCurrentTime - block.alarmPageStart - track_.viewLength() / 2);
    updateButtonAndLineCurrentTime();
}

// Derives the line and both buttons from index and count alone, so it fits after any change of
// page.
void AlarmPaging::updateButtonAndLineCurrentTime()
{
    const shell::DeviceConfigBlock3& block = links_.config().block3;
    track_.PictureAlarm().setCurrentTimeVisible(isLastPage());
    track_.CommandPrec().setEnabled(block.alarmPageIndex > 0);
    track_.CommandSucc().setEnabled(block.alarmPageCount - 1 > block.alarmPageIndex);
}

void AlarmPaging::plotAlarmFrame(double absoluteTime)
{
    WindowEnginePort& engine = links_.engine;
    shell::DeviceConfigBlock3& block = links_.config().block3;
    const double origin = engine.getAbsoluteTime(0);
    const double now = engine.getAbsoluteTime(links_.state.alarmsCurrentTime);
    // A time before the start of the recording or after the current time has no page and changes
    // nothing.
    if (absoluteTime < origin || absoluteTime > now)
        return;
    const double t = absoluteTime - origin;
    // 8000 seconds after the start, with pages of 3600, lie on page 2, counted from 0.
    const double page = std::floor(t / block.alarmPageLength);
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    if (page == block.alarmPageIndex) {
        const double x = shell::roundHalfEven(shell::roundHalfEven(t - block.alarmPageStart) / block.alarmTimeScale);
        // The strip is moved left by x to bring the time to the view's left edge; an x outside the
        // strip puts it back at 0.
        timeLine.setLeftTwips(x >= 0 && x <= timeLine.widthTwips() ? -x : 0);
        return;
    }
    timeLine.setCurrentTimeVisible(false);
    unloadAllAlarms();
    block.alarmPageIndex = page;
    if (page == 0)
        track_.CommandPrec().setEnabled(false);
    if (page == block.alarmPageCount - 1)
        track_.CommandSucc().setEnabled(false);
    block.alarmPageStart = block.alarmPageLength * page;
    askEngineForPage();
    track_.createVerticalTime(engine.getAbsoluteTime(block.alarmPageStart));
}

void AlarmPaging::unloadAllAlarms()
{
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    timeLine.boxes().clear();
    timeLine.update();
}

bool AlarmPaging::startAlarms()
{
    WindowEnginePort& engine = links_.engine;
    // Without room for alarms nothing is touched, and the caller learns it from the result.
    if (engine.maxAlarms() <= 0)
        return false;
    const DeviceWindowContext& context = links_.context;
    WindowState& state = links_.state;
    shell::DeviceConfig& config = links_.config();
    legend_.zeroCounters();
    context.mainFrame.setStatusText(QString());
    legend_.updateThresholdLabels();
    state.startViewTraces = -1;
    state.isCurrentTime = true;
    track_.PictureAlarm().setSelectionVisible(false);
    // Both numbers become doubles before the division, so parts of a second are kept: 1001 samples
    // at 500 per second are 2.002 seconds.
    state.alarmsCurrentTime = static_cast<double>(engine.currentSamples()) / static_cast<double>(engine.frequency());
    // The page that has begun counts too: 8000 seconds in pages of 3600 give 2 + 1 = 3, and a time
    // of 0 gives 1.
    config.block3.alarmPageCount = std::floor(state.alarmsCurrentTime / config.block3.alarmPageLength) + 1;
    mailStart_.start(config, state.windowKey);
    legend_.setCaption(context.messages.message(kCurrentTime) + QStringLiteral(": ")
        + shell::formatSeconds(state.alarmsCurrentTime, false, false));
    // No page has this index, so presentTime takes its full path and loads the last page even if
    // it was the one shown before.
    config.block3.alarmPageIndex = -1;
    presentTime();
    track_.resizeAlarm();
    return true;
}

void AlarmPaging::showClockCaption()
{
    const WindowState& state = links_.state;
    if (!state.withAlarms || !state.enabledWindowAlarm)
        return;
    WindowEnginePort& engine = links_.engine;
    // Reads the engine's samples afresh and leaves the window's stored current time as it is.
    const double latest = static_cast<double>(engine.currentSamples()) / static_cast<double>(engine.frequency());
    legend_.setCaption(links_.context.messages.message(kCurrentTime) + QStringLiteral(": ")
        + engine.getTimeFromStart(latest).left(kClockCharacters));
}

void AlarmPaging::followCurrentTime()
{
    shell::DeviceConfigBlock3& block = links_.config().block3;
    AlarmTimeLine& timeLine = track_.PictureAlarm();
    // A window on an earlier page stays there and only has its line hidden.
    if (!isLastPage()) {
        timeLine.setCurrentTimeVisible(false);
        return;
    }
    const double now = links_.state.alarmsCurrentTime;
    // The remainder is the time within the page: 8000 in pages of 3600 gives 800.
    placeCurrentTimeLine(
        std::fmod(shell::roundHalfEven(now), shell::roundHalfEven(block.alarmPageLength)) / block.alarmTimeScale);
    timeLine.setCurrentTimeVisible(true);
    // A time exactly at the page's end still belongs to it.
    if (now <= block.alarmPageStart + block.alarmPageLength)
        return;
    unloadAllAlarms();
    // Count, index and start move on by one page together: from a start of 7200, a time of 10801
    // gives count 4, index 3 and start 10800. The engine is not asked for alarms here.
    block.alarmPageCount += 1;
    block.alarmPageIndex = block.alarmPageCount - 1;
    block.alarmPageStart += block.alarmPageLength;
    track_.setScrollValue(0);
    track_.CommandPrec().setEnabled(true);
}

}  // namespace devicewindow
