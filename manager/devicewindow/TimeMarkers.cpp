/*
 * Puts time labels on markers across the page and updates them as the sweep passes. cursorMarker
 * works out the time, makes the markers if the plotter has too few labels, then writes the text to
 * a label and its shadow. Texts are kept in arrays beside the plotter's label numbers, so
 * initTimeMarkers can build labels again with the last texts. A stored label number is checked
 * against the plotter's count before it is used to change text or visibility.
 */
#include "manager/devicewindow/TimeMarkers.h"

#include "manager/devicewindow/EnginePort.h"
#include "manager/devicewindow/FormPlotter.h"
#include "plotter/core/PlotterCore.h"

namespace devicewindow {

namespace {

constexpr std::uint32_t kShadowColour = 0x00FFFFFF;
constexpr std::uint32_t kLabelColour = 0x00000000;
constexpr std::int32_t kFadeInMs = 200;

float markerOffset(int m)
{
    // The cast comes before the division, as whole numbers would give 0 for every marker; marker 3
    // gets 0.6.
    return static_cast<float>(m) / TimeMarkers::kMarkers;
}

}  // namespace

void TimeMarkers::initTimeMarkers()
{
    plotter::PlotterCore& plotter = form_.plotter();
    plotter.RemoveCursorMarkers();
    for (int m = 0; m < kMarkers; ++m) {
        const auto at = static_cast<std::size_t>(m);
        plotter.AddCursorMarker(markerOffset(m));
        timeShadowIndex[at] = addLabel(timeShadowText[at], m, kShadowColour);
        timeLabelIndex[at] = addLabel(timeLabelText[at], m, kLabelColour);
        plotter.setLabelPixelFromOffsetX(timeLabelIndex[at], -1);
        plotter.setLabelPixelFromOffsetY(timeLabelIndex[at], -1);
    }
}

std::int16_t TimeMarkers::addLabel(const QString& text, int m, std::uint32_t colour)
{
    plotter::PlotterCore& plotter = form_.plotter();
    const std::int16_t index = plotter.AddLabel(text);
    plotter.setLabelColor(index, colour);
    plotter.setLabelFontBold(index, true);
    plotter.setLabelOffsetX(index, markerOffset(m));
    plotter.setLabelOffsetY(index, 0);
    plotter.setLabelOpacity(index, 1.0F);
    plotter.setLabelTextAlignmentVer(index, plotter::PlotterEnums::TEXT_ALIGN_BOTTOM);
    plotter.setLabelTimeFadeIn(index, kFadeInMs);
    plotter.setLabelVisible(index, true);
    return index;
}

bool TimeMarkers::hasLabel(std::int16_t index) const
{
    // Covers both the initial -1 and a number left from labels the plotter no longer has.
    return index >= 0 && index < form_.plotter().NumLabels();
}

void TimeMarkers::setLabel(std::int16_t index, const QString& text, bool shown)
{
    if (!hasLabel(index))
        return;
    plotter::PlotterCore& plotter = form_.plotter();
    plotter.setLabelText(index, text);
    // False leaves the visibility as it is; it does not hide the label.
    if (shown)
        plotter.setLabelVisible(index, true);
}

void TimeMarkers::timerLabelVisible(bool view)
{
    for (const std::int16_t index : timeLabelIndex) {
        if (hasLabel(index))
            form_.plotter().setLabelVisible(index, view);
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
    setLabel(timeLabelIndex[at], text, true);
    setLabel(timeShadowIndex[at], text, true);
}

QString TimeMarkers::markerTime(std::int16_t index)
{
    WindowState& state = form_.state();
    EnginePort& engine = form_.engine();
    if (state.isCurrentTime) {
        const std::int32_t frequency = engine.frequency();
        // At frequency 0 the last known time stands, which avoids dividing by zero; 250 samples at
        // 100 give 2.5.
        if (frequency != 0)
            state.alarmsCurrentTime = static_cast<double>(engine.currentSamples()) / frequency;
        return engine.getTimeFromStart(state.alarmsCurrentTime);
    }
    const shell::DeviceConfigBlock3& view = form_.deviceConfig().block3;
    const double viewLength = view.traceViewLength;
    const double start = state.isFile ? static_cast<double>(view.traceViewStart) : state.startViewTraces;
    // For marker 2 on a view of length 30 the middle term is 2 * 30 / 5 = 12.
    return engine.getTimeFromStart(engine.lostTime() + index * viewLength / kMarkers + start);
}

void TimeMarkers::cursorMarker(std::int16_t index, float)
{
    if (index < 0 || index >= kMarkers)
        return;
    const QString text = markerTime(index);
    plotter::PlotterCore& plotter = form_.plotter();
    // Has to come before the text is set, since setLabel skips numbers without a label.
    if (plotter.NumLabels() < kMarkers)
        initTimeMarkers();
    setMarkerText(index, text);
    if (form_.state().isFile && index == 0) {
        // Blanks only the plotter's labels; the kept texts stay, and setMarkerText fills each
        // label again as its marker is passed.
        for (std::size_t m = 1; m < kMarkers; ++m) {
            setLabel(timeLabelIndex[m], QStringLiteral(" "), false);
            setLabel(timeShadowIndex[m], QStringLiteral(" "), false);
        }
    }
    plotter.Redraw();
}

}  // namespace devicewindow
