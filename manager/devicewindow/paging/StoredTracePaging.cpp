/*
 * Turns a window to a stretch of recorded traces and asks the engine to draw it, whether the move
 * comes from Back, Next, the scroll bar or a caller with a start of its own. The paging moves
 * write the position into block3 of the device configuration, caption it and go through
 * plotTraceFrame. The bar counts whole pages, or parts of the recording when there are too many,
 * so updateScrollSubPage has to set the page count and the bar's range before bar values can be
 * turned into seconds. Code that moves the bar clears scrollChangeArmed around the move.
 */
#include "manager/devicewindow/paging/StoredTracePaging.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/messages/MessageTable.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

constexpr std::int32_t kBlankBannerSeconds = 2;
constexpr std::int32_t kNotFoundSeconds = 2;
constexpr std::int32_t kPagingFileErrorSeconds = 5;

// Message table entries.
constexpr int kAbsoluteTime = 134;
constexpr int kTracesNotFound = 168;

}  // namespace

void StoredTracePaging::connectScrollBar()
{
    QScrollBar& bar = form_.frame().ScrollHorizontal();
    connect(&bar, &QScrollBar::valueChanged, this, [this, &bar] {
        // Keys, wheel and clicks beside the thumb change the value with the slider up and are
        // handled at once; a drag waits for the release.
        if (!bar.isSliderDown())
            scrollChange();
    });
    connect(&bar, &QScrollBar::sliderPressed, this, [this, &bar] { valueAtPress_ = bar.value(); });
    connect(&bar, &QScrollBar::sliderMoved, this, &StoredTracePaging::scrollScroll);
    connect(&bar, &QScrollBar::sliderReleased, this, [this, &bar] {
        // A press released at the same value asks the engine for nothing.
        if (bar.value() != valueAtPress_)
            scrollChange();
    });
}

void StoredTracePaging::plotTraceFrame(double startTrace, double leng, double absoluteTime)
{
    WindowState& state = form_.state();
    WindowEnginePort& engine = form_.engine();
    const std::int32_t errorColour = form_.errorColour();
    // The empty text goes first, so that a message set further down replaces it and not the other
    // way round.
    form_.setInfoLabel(QString(), errorColour, kBlankBannerSeconds);
    // In a file window startTrace already counts from zero; in an instrument window the origin is
    // subtracted below, so a start of 1030 with an origin of 1000 is stored as 30.
    const double origin = state.isFile ? 0.0 : engine.getAbsoluteTime(0);
    // A start before the recording leaves the view, the live pages and the stored page length as
    // they were.
    if (origin > startTrace) {
        form_.setInfoLabel(form_.context().messages.message(kTracesNotFound), errorColour, kNotFoundSeconds);
        return;
    }
    if (!state.isFile) {
        // A failed alignment only shows the message; the page is still requested.
        if (absoluteTime > 0 && !form_.alarms().alignTimeLine(absoluteTime - origin))
            form_.setInfoLabel(form_.context().messages.message(kTracesNotFound), errorColour, kNotFoundSeconds);
        state.isCurrentTime = false;
        leaveLiveView();
    }
    form_.seconds().setSecondValue(leng);
    form_.deviceConfig().block3.traceViewLength = leng;
    state.startViewTraces = startTrace - origin;
    // Read once, so that the choice between writing marker times and clearing the page is the same
    // before and after the pump.
    const bool panning = form_.plotter().Panning();
    if (panning) {
        writeMarkerTimes(leng);
        form_.timerLabelVisible(true);
    }
    platform::pumpOnce();
    // Cleared after the pump, which may still draw pages of the replay asked for before; the
    // engine refuses that replay's later pages once this request is made.
    if (!panning)
        clearPage();
    engine.plotTraceFrame(startTrace, leng);
    engine.endPlotTraces();
}

// The page asked for starts without samples and without the times of the page before, and
// each of its markers fires as the sweep passes it, even where the last page ended before its
// second slot.
void StoredTracePaging::clearPage()
{
    form_.plotter().ClearSamples();
    form_.markers().restartPage();
}

// The live pages stop for this window alone, as the live-view command does when it is released
// by the operator: a release made by code raises no click.
void StoredTracePaging::leaveLiveView()
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    // With the tool already up there is nothing to stop, and the engine is not told again.
    if (!tools.tool(QStringLiteral("ID_ViewTraces")).isPressed())
        return;
    {
        // The guard covers only the release of the tool; it ends before the engine is told and
        // events are pumped.
        const shell::KeysOff quiet(state.enableKeys);
        tools.setPressed(QStringLiteral("ID_ViewTraces"), false);
    }
    form_.engine().setTransmittingToDisplay(false);
    platform::pumpOnce();
}

void StoredTracePaging::returnToLiveView()
{
    form_.setPressedQuietly(QStringLiteral("ID_ViewTraces"), true);
    form_.engine().setTransmittingToDisplay(true);
    // Undoes the timer labels that plotTraceFrame shows for a stored page while panning.
    if (form_.plotter().Panning())
        form_.timerLabelVisible(false);
}

void StoredTracePaging::showLivePages()
{
    const WindowState& state = form_.state();
    // A file has no live pages, a window at the current time shows them already, and a download or
    // an idle instrument rules them out.
    if (state.isFile || state.isCurrentTime || state.downloading || !form_.engine().acquiring())
        return;
    clearPage();
    returnToLiveView();
}

// Needs startViewTraces of the new page, so plotTraceFrame stores that first. Marker m stands
// m/kMarkers of the way along: a page of 10 s from 30 has marker 0 at 30 and its last marker short
// of 40.
void StoredTracePaging::writeMarkerTimes(double leng)
{
    const double start = form_.state().startViewTraces;
    for (int m = 0; m < TimeMarkers::kMarkers; ++m)
        form_.markers().setMarkerText(m, form_.engine().getTimeFromStart(m * leng / TimeMarkers::kMarkers + start));
}

void StoredTracePaging::showPositionCaptions(double position)
{
    const shell::MessageTable& messages = form_.context().messages;
    // Both captions come from this one sum, so they name the same moment: with 2 s lost, position
    // 60 is shown as 62 in each.
    const double at = form_.engine().lostTime() + position;
    shell::ToolSet& tools = form_.tools();
    const QString relative = shell::formatSeconds(at, true, true);
    shell::Tool& relativeTool = tools.tool(QStringLiteral("ID_RelativeTime"));
    relativeTool.setCaption(relative);
    relativeTool.setToolTip(messages.message(shell::MessageTable::kRelativeTime) + QStringLiteral(": ") + relative);
    const QString absolute = form_.engine().getTimeFromStart(at);
    shell::Tool& absoluteTool = tools.tool(QStringLiteral("ID_AbsoluteTime"));
    absoluteTool.setCaption(absolute);
    absoluteTool.setToolTip(messages.message(kAbsoluteTime) + QStringLiteral(": ") + absolute);
}

double StoredTracePaging::pageLength()
{
    const double stored = form_.deviceConfig().block3.traceViewLength;
    if (stored > 0)
        return stored;
    return form_.seconds().getSecondList(form_.tools().tool(QStringLiteral("ID_Second")).index());
}

// The bar value for a start, rounded down to a whole page: 35 s at 10 s a page gives 3. With 65536
// pages each bar step covers 65536 / 32768 = 2 pages, so 100 s gives 100 / 2 / 10 = 5. The clamp
// comes before the cast and keeps the result within the bar's largest range.
int StoredTracePaging::scrollPageOf(double start)
{
    const double pages = form_.deviceConfig().block3.alarmPageCount;
    const double length = pageLength();
    const double part = pages > kMostScrollPages ? start / (pages / kScrollParts) / length : start / length;
    return static_cast<int>(std::clamp(std::floor(part), 0.0, kMostScrollPages));
}

// The way back from scrollPageOf, valid once updateScrollSubPage has set the maximum and the page
// count. Five pages of 10 s give a maximum of 4, and value 3 becomes 3 / 5 * 5 * 10 = 30 s.
double StoredTracePaging::scrollPosition(int value)
{
    const QScrollBar& bar = form_.frame().ScrollHorizontal();
    return static_cast<double>(value) / (bar.maximum() + 1.0) * form_.deviceConfig().block3.alarmPageCount
        * pageLength();
}

void StoredTracePaging::setToolEnabled(const char* key, bool enabled)
{
    form_.tools().tool(QString::fromLatin1(key)).setEnabled(enabled);
}

void StoredTracePaging::pageStep(double start)
{
    shell::DeviceConfigBlock3& view = form_.deviceConfig().block3;
    view.traceViewStart = start;
    showPositionCaptions(start);
    plotTraceFrame(start, pageLength(), 0);
    // Moving the bar raises valueChanged. Were it handled, scrollChange would request a second
    // page from the rounded position: a step to 35 s with 10 s pages would be drawn again from 30.
    scrollChangeArmed = false;
    const int page = scrollPageOf(start);
    view.traceScrollPosition = page;
    form_.frame().ScrollHorizontal().setValue(page);
    scrollChangeArmed = true;
}

void StoredTracePaging::backView()
{
    const double length = pageLength();
    double start = form_.deviceConfig().block3.traceViewStart - length;
    // A step past the beginning stops there: from 7 s with 10 s pages the start would be -3, so it
    // becomes 0 and Back is switched off.
    if (!(start > 0)) {
        start = 0;
        setToolEnabled("ID_Back", false);
    }
    setToolEnabled("ID_Next", form_.engine().totalLengthTime() > start + length);
    pageStep(start);
}

void StoredTracePaging::nextView()
{
    const double length = pageLength();
    const double total = form_.engine().totalLengthTime();
    double start = form_.deviceConfig().block3.traceViewStart + length;
    // A page that would run past the end is replaced by the last whole-page start. With 95 s in
    // pages of 10, a step from 83 to 93 falls back to (10 - 1) * 10 = 90. The lower bound of 0
    // covers an empty recording, where the formula gives -10.
    if (total < start + length)
        start = std::max(0.0, (std::ceil(total / length) - 1) * length);
    if (!(total > start + length))
        setToolEnabled("ID_Next", false);
    setToolEnabled("ID_Back", start != 0);
    pageStep(start);
}

void StoredTracePaging::setPagingToolsEnabled(bool enabled)
{
    form_.frame().ScrollHorizontal().setEnabled(enabled);
    for (const char* key : {"ID_Back", "ID_Play", "ID_Next"})
        setToolEnabled(key, enabled);
}

void StoredTracePaging::updateScrollSubPage()
{
    const double total = form_.engine().totalLengthTime();
    // Without a length there are no pages to count, so the tools are switched off and the old page
    // count stays.
    if (!(total > 0)) {
        form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kFileError), form_.errorColour(), kPagingFileErrorSeconds);
        setPagingToolsEnabled(false);
        return;
    }
    shell::DeviceConfigBlock3& view = form_.deviceConfig().block3;
    const double ratio = total / pageLength();
    double pages = std::floor(ratio);
    // A started page counts as a whole one: 95 s at 10 s gives 10 pages and a maximum of 9, while
    // 90 s gives exactly 9 pages.
    if (ratio > pages)
        pages += 1;
    view.alarmPageCount = pages;
    QScrollBar& bar = form_.frame().ScrollHorizontal();
    if (pages > 1) {
        // Changing the range can also move the value, so the handler is off for the limits as well
        // as for setValue.
        scrollChangeArmed = false;
        bar.setMinimum(0);
        bar.setMaximum(pages > kMostScrollPages ? static_cast<int>(kMostScrollPages) : static_cast<int>(pages) - 1);
        const int page = scrollPageOf(view.traceViewStart);
        view.traceScrollPosition = page;
        bar.setValue(page);
        scrollChangeArmed = true;
    }
    if (pages == 1) {
        setPagingToolsEnabled(false);
        return;
    }
    bar.setEnabled(true);
    setToolEnabled("ID_Back", bar.value() != 0);
    setToolEnabled("ID_Next", bar.value() != bar.maximum());
}

void StoredTracePaging::scrollChange()
{
    if (!scrollChangeArmed)
        return;
    QScrollBar& bar = form_.frame().ScrollHorizontal();
    bar.unsetCursor();
    form_.unsetCursor();
    bar.setEnabled(false);
    // plotTraceFrame pumps events, and a bar change arriving then must not start a second request
    // inside this one. The disabled bar holds off the operator for the same time.
    scrollChangeArmed = false;
    const double start = scrollPosition(bar.value());
    form_.deviceConfig().block3.traceViewStart = start;
    showPositionCaptions(start);
    plotTraceFrame(start, pageLength(), 0);
    scrollChangeArmed = true;
    form_.frame().PlotterTraces().setFocus();
    setToolEnabled("ID_Back", bar.value() != 0);
    // Judged by the end of the page in seconds, as in backView, and not by the bar's maximum.
    setToolEnabled("ID_Next", form_.engine().totalLengthTime() > start + pageLength());
    bar.setEnabled(true);
}

// Dragging only updates the captions; the engine is asked for the page when the thumb is released.
void StoredTracePaging::scrollScroll(int value)
{
    showPositionCaptions(scrollPosition(value));
}

// Asks the engine directly with the alarm box length as page length, leaving traceViewStart and
// the scroll bar alone.
void StoredTracePaging::requestTraceFrame(double start)
{
    leaveLiveView();
    const double boxSeconds = form_.deviceConfig().block3.alarmBoxLength;
    const double selected = form_.seconds().getSecondList(form_.tools().tool(QStringLiteral("ID_Second")).index());
    // Compared as floats, so that a difference beyond float precision does not count as another
    // page length.
    if (static_cast<float>(selected) != static_cast<float>(boxSeconds)) {
        form_.applySecondsPerPage(boxSeconds);
        form_.seconds().setSecondValue(boxSeconds);
    }
    clearPage();
    if (start == lastRequestedStart)
        return;
    form_.engine().plotTraceFrame(start, boxSeconds);
    lastRequestedStart = start;
}

}  // namespace devicewindow
