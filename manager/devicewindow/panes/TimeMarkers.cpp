#include "manager/devicewindow/panes/TimeMarkers.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace devicewindow {

namespace {

constexpr std::uint32_t kShadowColour = 0x00FFFFFF;
constexpr std::uint32_t kLabelColour = 0x00000000;
constexpr std::int32_t kFadeInMs = 200;
// Rows of air a time keeps above the lowest trace's line.
constexpr int kTimeLineAir = 1;
// The widest time the engine writes, for a judgement made before the sweep gives the times.
const char* const kWidestTime = "00:00:00.0";

float markerOffset(int m)
{
    return static_cast<float>(m) / TimeMarkers::kMarkers;
}

}  // namespace

void TimeMarkers::initTimeMarkers()
{
    addMarkers();
    for (int m = 0; m < kMarkers; ++m) {
        const auto at = static_cast<std::size_t>(m);
        timeShadowIndex[at] = addLabel(timeShadowText[at], m, kShadowColour);
        timeLabelIndex[at] = addLabel(timeLabelText[at], m, kLabelColour);
        plotter_.setLabelPixelFromOffsetX(timeLabelIndex[at], -1);
        plotter_.setLabelPixelFromOffsetY(timeLabelIndex[at], -1);
    }
    crowded_.fill(false);
    fitToLayout();
}

// New markers have not fired, whatever the sweep did before.
void TimeMarkers::addMarkers()
{
    plotter_.RemoveCursorMarkers();
    for (int m = 0; m < kMarkers; ++m)
        plotter_.AddCursorMarker(markerOffset(m));
}

std::int16_t TimeMarkers::addLabel(const QString& text, int m, std::uint32_t colour)
{
    const std::int16_t index = plotter_.AddLabel(text);
    plotter_.setLabelColor(index, colour);
    plotter_.setLabelFontBold(index, true);
    plotter_.setLabelOffsetX(index, markerOffset(m));
    plotter_.setLabelOffsetY(index, 0);
    plotter_.setLabelOpacity(index, 1.0F);
    plotter_.setLabelTextAlignmentVer(index, plotter::PlotterEnums::TEXT_ALIGN_BOTTOM);
    plotter_.setLabelTimeFadeIn(index, kFadeInMs);
    plotter_.setLabelVisible(index, true);
    return index;
}

bool TimeMarkers::hasLabel(std::int16_t index) const
{
    return index >= 0 && index < plotter_.NumLabels();
}

void TimeMarkers::setLabel(std::int16_t index, const QString& text, bool shown)
{
    if (!hasLabel(index))
        return;
    plotter_.setLabelText(index, text);
    if (shown)
        plotter_.setLabelVisible(index, true);
}

void TimeMarkers::timerLabelVisible(bool view)
{
    labelsShown_ = view;
    for (std::size_t m = 0; m < kMarkers; ++m) {
        if (hasLabel(timeLabelIndex[m]))
            plotter_.setLabelVisible(timeLabelIndex[m], view && !crowded_[m]);
    }
}

void TimeMarkers::clearTexts()
{
    for (std::size_t m = 0; m < kMarkers; ++m) {
        timeLabelText[m].clear();
        timeShadowText[m].clear();
        setLabel(timeLabelIndex[m], QString(), false);
        setLabel(timeShadowIndex[m], QString(), false);
    }
}

void TimeMarkers::setMarkerText(int m, const QString& text)
{
    if (m < 0 || m >= kMarkers)
        return;
    const auto at = static_cast<std::size_t>(m);
    timeLabelText[at] = text;
    timeShadowText[at] = text;
    setLabel(timeLabelIndex[at], text, !crowded_[at]);
    setLabel(timeShadowIndex[at], text, !crowded_[at]);
    fitLabels();
}

// The times stand on the bottom of the trace area (offset 0), the lowest trace's line half its band
// above it; turned with the traces, a time lies across the amplitude axis by its width.
void TimeMarkers::fitToLayout()
{
    rowFits_ = true;
    const std::int16_t visible = plotter_.NumTracesVisible();
    const auto shadow = hasLabel(timeShadowIndex[0])
        ? std::dynamic_pointer_cast<plotter::Label>(plotter_.findLabel(timeShadowIndex[0]))
        : nullptr;
    if (visible > 0 && shadow) {
        const QFontMetrics metrics(shadow->font());
        const int across = plotter_.Vertical() ? metrics.horizontalAdvance(QString::fromLatin1(kWidestTime)) : metrics.height();
        const double bottom = plotter_.offsetToPixelY(0);
        const double lowestLine = plotter_.offsetToPixelY(0.5 / visible);
        rowFits_ = std::abs(bottom - lowestLine) > across + 1 + kTimeLineAir;
    }
    fitLabels();
}

void TimeMarkers::fitLabels()
{
    std::vector<QRect> kept;
    for (int m = 0; m < kMarkers; ++m) {
        const QRect area = labelArea(m);
        if (area.isEmpty())
            continue;
        // Two times need a gap to read as two.
        const QRect spaced = area.adjusted(0, 0, area.height() / 2, 0);
        const bool clear = rowFits_
            && std::none_of(kept.begin(), kept.end(), [&](const QRect& k) { return k.intersects(spaced); });
        if (clear)
            kept.push_back(spaced);
        showPair(m, clear);
    }
}

// The shadow stands at the marker, its label one pixel left of and above it.
QRect TimeMarkers::labelArea(int m) const
{
    const auto at = static_cast<std::size_t>(m);
    if (timeLabelText[at].trimmed().isEmpty() || !hasLabel(timeShadowIndex[at]))
        return {};
    const auto shadow = std::dynamic_pointer_cast<plotter::Label>(plotter_.findLabel(timeShadowIndex[at]));
    if (!shadow)
        return {};
    const QPointF anchor = plotter_.offsetToPixel(markerOffset(m), 0);
    const int width = shadow->textWidth();
    const int height = shadow->textHeight();
    return QRect(static_cast<int>(anchor.x()) - 1, static_cast<int>(anchor.y()) - height - 1, width + 1, height + 1);
}

// Only a change is passed on: showing a shown label again would start its fade anew.
void TimeMarkers::showPair(int m, bool shown)
{
    const auto at = static_cast<std::size_t>(m);
    const bool wasCrowded = crowded_[at];
    crowded_[at] = !shown;
    if (shown && !wasCrowded)
        return;
    showLabel(timeShadowIndex[at], shown);
    showLabel(timeLabelIndex[at], shown && labelsShown_);
}

// A time with no room goes at once: its fade would wait for the traces' gains, which a new layout
// sets moving, and leave it over them meanwhile.
void TimeMarkers::showLabel(std::int16_t index, bool shown)
{
    if (!hasLabel(index))
        return;
    if (!shown)
        plotter_.hideLabelNow(index);
    else if (!plotter_.LabelVisible(index))
        plotter_.setLabelVisible(index, true);
}

QString TimeMarkers::markerTime(std::int16_t index)
{
    if (state_.isCurrentTime) {
        const std::int32_t frequency = engine_.frequency();
        if (frequency != 0)
            state_.alarmsCurrentTime = static_cast<double>(engine_.currentSamples()) / frequency;
        return engine_.getTimeFromStart(state_.alarmsCurrentTime);
    }
    const shell::DeviceConfigBlock3& view = config_().block3;
    const double viewLength = view.traceViewLength;
    const double start = state_.isFile ? static_cast<double>(view.traceViewStart) : state_.startViewTraces;
    return engine_.getTimeFromStart(engine_.lostTime() + index * viewLength / kMarkers + start);
}

void TimeMarkers::cursorMarker(std::int16_t index, float)
{
    if (index < 0 || index >= kMarkers)
        return;
    if (index == 0)
        reached_.fill(false);
    showTime(index);
    if (state_.isFile && index == 0) {
        for (std::size_t m = 1; m < kMarkers; ++m) {
            setLabel(timeLabelIndex[m], QStringLiteral(" "), false);
            setLabel(timeShadowIndex[m], QStringLiteral(" "), false);
        }
    }
    plotter_.Redraw();
}

void TimeMarkers::slotDrawn()
{
    if (plotter_.Panning())
        return;
    for (int m = 0; m < kMarkers; ++m) {
        if (!reached_[static_cast<std::size_t>(m)] && reachedBySweep(m))
            showTime(static_cast<std::int16_t>(m));
    }
    // Strips drawn over a label while it fades in leave it and its shadow blended out of
    // order; the filled page is composed whole, so it looks the same however its pieces came.
    if (pageFilled())
        plotter_.Redraw();
}

// The newest sample drawn stands in slot sweepPos - 1 of trace 0; slot s of a page of n
// samples lies at s / n of the time axis.
bool TimeMarkers::reachedBySweep(int m) const
{
    const plotter::TraceList& traces = plotter_.traces();
    if (traces.empty())
        return false;
    const plotter::Trace& first = *traces.front();
    const std::int64_t pageSlots = first.queue().capacity() - 1;
    const std::int64_t newest = first.sweepPos() - 1;
    return pageSlots > 0 && newest >= 0 && m * pageSlots <= newest * kMarkers;
}

bool TimeMarkers::pageFilled() const
{
    const plotter::TraceList& traces = plotter_.traces();
    if (traces.empty())
        return false;
    const plotter::Trace& first = *traces.front();
    const std::int64_t pageSlots = first.queue().capacity() - 1;
    return pageSlots > 0 && first.sweepPos() >= pageSlots;
}

void TimeMarkers::showTime(std::int16_t index)
{
    const QString text = markerTime(index);
    if (plotter_.NumLabels() < kMarkers)
        initTimeMarkers();
    reached_[static_cast<std::size_t>(index)] = true;
    setMarkerText(index, text);
}

void TimeMarkers::restartPage()
{
    addMarkers();
    reached_.fill(false);
    clearTexts();
}

}  // namespace devicewindow
