/*
 * Makes the amplitude labels of the visible traces, places them on their division lines and shows
 * those that have room. setAmplitudeLabels rebuilds everything: it deletes the plotter's labels,
 * fills two parallel tables with the numbers of the new labels and their shadows, gives them
 * positions and ends in fitLabels. fitLabels can also run alone after a change of layout, because
 * it works from the tables and the stored positions. Both tables are indexed through slot, which
 * depends on the trace and division counts of the last rebuild, so counts and tables must change
 * together.
 */
#include "manager/devicewindow/panes/AmplitudeLabels.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/CommonFunctions.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

using plotter::PlotterEnums;

constexpr std::uint32_t kLabelShadowColour = 0x00FFFFFF;
constexpr std::int32_t kFadeMs = 100;
constexpr std::int16_t kNoDecimals = -1;

bool isAccelerationLabel(std::int32_t kind)
{
    // These kinds are labelled in m/s² with the acceleration scale; the others get m/s and the
    // velocity scale.
    return kind >= 6 && kind <= 8;
}

// Rows of air a label keeps on either side of a trace's line.
constexpr double kLineAir = 1;

// Each label sits centred on its line; its shadow one pixel further.
AmplitudeLabels::Span labelSpan(double centre, double extent)
{
    // With centre 100 and extent 15 the span runs from 93 to 109, end excluded: 15 rows of text
    // and one for the shadow.
    const double begin = centre - std::floor(extent / 2);
    return {begin, begin + extent + 1};
}

}  // namespace

// Plus and minus of one division lie side by side. With 4 divisions, trace 1, division 2, minus is
// (1 * 4 + 2) * 2 + 1 = 13. Nothing is checked here; at does that for callers from outside.
std::size_t AmplitudeLabels::slot(int trace, int division, int side) const
{
    return (static_cast<std::size_t>(trace) * static_cast<std::size_t>(divisions_) + static_cast<std::size_t>(division)) * 2
        + static_cast<std::size_t>(side);
}

std::int32_t AmplitudeLabels::at(const std::vector<std::int32_t>& table, int trace, int division, int side) const
{
    // Before the first rebuild both counts are 0, so every request ends here and the empty tables
    // are not read.
    if (trace < 0 || trace >= traces_ || division < 0 || division >= divisions_ || (side != kPlus && side != kMinus))
        return -1;
    return table[slot(trace, division, side)];
}

void AmplitudeLabels::setAmplitudeLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv)
{
    const std::int16_t visible = plotter_.NumTracesVisible();
    // Leaves before anything is stored or deleted, so the earlier labels and settings stay, and
    // placeLabels can divide by the number of visible traces.
    if (visible == 0)
        return;
    storeInConfig(divisionY, velPerDiv, accPerDiv);
    plotter_.DeleteLabels();
    // The banner's label went with the others. Its old number could soon belong to an amplitude
    // label, so it is forgotten before new labels are added.
    banner_.infoLabelIndex = -1;
    traces_ = plotter_.NumTraces();
    // A negative count would turn into a huge table size.
    divisions_ = std::max(divisionY, 0);
    const std::size_t size = static_cast<std::size_t>(traces_) * static_cast<std::size_t>(divisions_) * 2;
    // Slots of hidden traces keep -1, which later steps read as no label.
    labels_.assign(size, -1);
    shadows_.assign(size, -1);
    placed_.reset();
    // A single division has no inner line to label.
    if (divisionY > 1) {
        addLabels(divisionY, velPerDiv, accPerDiv);
        // With the labels switched off they are still made, but placed_ stays empty and fitLabels
        // leaves them alone.
        if (config_().block3.display.amplitudeLabelsShown != 0)
            placeLabels(divisionY);
    }
    // Each visible trace has a half band above and one below its baseline, so 3 traces give 6 grid
    // divisions.
    state_.gridDivisionY = 2 * visible;
    state_.subGridDivisionY = divisionY;
    gains_.applyGridTools();
    // The time markers lost their labels to DeleteLabels too. They are made again before
    // fitLabels, which fits them first and then keeps the amplitude labels clear of them.
    markers_.initTimeMarkers();
    fitLabels();
}

void AmplitudeLabels::storeInConfig(std::int32_t divisionY, float velPerDiv, float accPerDiv)
{
    // No configuration is bound to write to.
    if (state_.indexDeviceConfig == -1)
        return;
    shell::DeviceConfigBlock3& view = config_().block3;
    view.subGridDivisions = divisionY;
    view.velocityPerDivision = velPerDiv;
    view.accelerationPerDivision = accPerDiv;
}

void AmplitudeLabels::addLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv)
{
    const shell::DeviceConfig& config = config_();
    const bool rotated = tools_.tool(QStringLiteral("ID_Rotate")).isPressed();
    const std::int16_t orientation = rotated ? PlotterEnums::TEXT_ROTATE_90CCW : PlotterEnums::TEXT_ROTATE_0;
    for (int i = 0; i < traces_; ++i) {
        if (!plotter_.TraceVisible(static_cast<std::int16_t>(i)))
            continue;
        const std::int32_t kind = engine_.read2Plot(i);
        const bool acceleration = isAccelerationLabel(kind);
        const QString unit = acceleration ? QStringLiteral("m/s²") : QStringLiteral("m/s");
        const float scale = acceleration ? accPerDiv : velPerDiv;
        // The remainder keeps the index within the colour table.
        const auto colourSlot = static_cast<std::size_t>(kind) % shell::kChannelKinds;
        const std::uint32_t colour = platform::OleColor::toColorRef(
            static_cast<std::uint32_t>(config.block3.display.amplitudeLabelColours[colourSlot]));
        for (const int side : {kPlus, kMinus}) {
            const QString sign = side == kPlus ? QStringLiteral("  +") : QStringLiteral("  -");
            // Only inner lines are labelled, not the edge of the band: 4 divisions at 0.5 each
            // give 0.5, 1 and 1.5.
            for (int k = 0; k <= divisionY - 2; ++k) {
                const float value = static_cast<float>(k + 1) * scale;
                const QString text = sign + shell::formatWithPrefix(value, kNoDecimals) + unit + QStringLiteral("  ");
                shadows_[slot(i, k, side)] = addLabel(text, kLabelShadowColour, orientation);
                labels_[slot(i, k, side)] = addLabel(text, colour, orientation);
            }
        }
    }
}

// Gives a label the look shared by texts and shadows; its place along the amplitude axis comes
// later from placeLabels.
std::int16_t AmplitudeLabels::addLabel(const QString& text, std::uint32_t colour, std::int16_t orientation)
{
    const std::int16_t index = plotter_.AddLabel(text);
    plotter_.setLabelTextOrientation(index, orientation);
    plotter_.setLabelTextAlignmentHor(index, PlotterEnums::TEXT_ALIGN_LEFT);
    plotter_.setLabelTextAlignmentVer(index, PlotterEnums::TEXT_ALIGN_CENTER_VER);
    plotter_.setLabelOffsetX(index, 0);
    plotter_.setLabelFontBold(index, true);
    plotter_.setLabelOpacity(index, 1.0F);
    plotter_.setLabelColor(index, colour);
    plotter_.setLabelTimeFadeIn(index, kFadeMs);
    plotter_.setLabelTimeFadeOut(index, kFadeMs);
    return index;
}

void AmplitudeLabels::placeLabels(std::int32_t divisionY)
{
    // Half a trace's band as a share of the axis: 0.25 with two visible traces.
    const float half = 1.0F / (2.0F * static_cast<float>(plotter_.NumTracesVisible()));
    for (int i = 0; i < traces_; ++i) {
        const auto trace = static_cast<std::int16_t>(i);
        if (!plotter_.TraceVisible(trace))
            continue;
        const float baseline = plotter_.TraceBaselinePosition(trace);
        for (const int side : {kPlus, kMinus}) {
            for (int k = 0; k <= divisionY - 2; ++k) {
                // With that 0.25 and 5 divisions the lines lie 0.05, 0.10, 0.15 and 0.20 from the
                // baseline, matching the values written by addLabels for the same k.
                const float step = half / static_cast<float>(divisionY) * static_cast<float>(k + 1);
                const float y = side == kPlus ? baseline + step : baseline - step;
                const auto shadow = static_cast<std::int16_t>(shadows_[slot(i, k, side)]);
                const auto label = static_cast<std::int16_t>(labels_[slot(i, k, side)]);
                plotter_.setLabelOffsetY(shadow, y);
                // The shadow has the same offset as its label and is moved one pixel both ways,
                // which is the extra pixel labelSpan allows for.
                plotter_.setLabelPixelFromOffsetX(shadow, 1);
                plotter_.setLabelPixelFromOffsetY(shadow, 1);
                plotter_.setLabelOffsetY(label, y);
            }
        }
    }
    if (const std::int16_t first = firstIndex(); first >= 0)
        placed_ = plotter_.findLabel(first);
}

// Outermost first: a label is kept when it lies whole on the trace area, clears every trace's
// line (at the baselines the traces are laid out or moving to) and every label kept before it,
// and the time labels along the bottom of a horizontal trace area where they stand, which are
// as tall as a line of it.
void AmplitudeLabels::fitLabels()
{
    markers_.fitToLayout();
    const std::shared_ptr<plotter::Label> first = firstPlaced();
    if (!first)
        return;
    // One height serves for all, since addLabel gives every label the same font settings.
    const double extent = QFontMetrics(first->font()).height();
    // Which end of the axis has the smaller pixel is left open, so both are compared; the added 1
    // makes the bottom an excluded end like that of a Span.
    const double top = std::min(plotter_.offsetToPixelY(1), plotter_.offsetToPixelY(0));
    const double bottom = std::max(plotter_.offsetToPixelY(1), plotter_.offsetToPixelY(0)) + 1;
    // The trace lines are entered first, so no label can take their room.
    std::vector<Span> kept = traceLines();
    if (!plotter_.Vertical() && markers_.rowFits()) {
        const double timesBottom = plotter_.offsetToPixelY(0);
        kept.push_back({timesBottom - extent, timesBottom + 1});
    }
    // Among labels equally far out, the lower trace number comes first, and plus before minus.
    for (int k = divisions_ - 2; k >= 0; --k) {
        for (int i = 0; i < traces_; ++i) {
            for (const int side : {kPlus, kMinus}) {
                const std::size_t at = slot(i, k, side);
                if (labels_[at] < 0)
                    continue;
                const auto label = static_cast<std::int16_t>(labels_[at]);
                const Span span = labelSpan(plotter_.offsetToPixelY(plotter_.LabelOffsetY(label)), extent);
                // Ends are excluded, so labels at 93 to 109 and 109 to 125 touch without meeting
                // and both stay.
                const bool fits = span.begin >= top && span.end <= bottom
                    && std::none_of(kept.begin(), kept.end(), [&](const Span& s) { return s.meets(span); });
                // A refused label takes no room, which leaves it free for one further in.
                if (fits)
                    kept.push_back(span);
                showPair(at, fits);
            }
        }
    }
}

// A row of air on either side of each visible trace's line, at the centre of its band.
std::vector<AmplitudeLabels::Span> AmplitudeLabels::traceLines() const
{
    std::vector<Span> lines;
    const std::int16_t visible = plotter_.NumTracesVisible();
    for (int k = 0; k < visible; ++k) {
        // The band centres, not the current baselines: two visible traces give offsets 0.75 and
        // 0.25. A line at pixel 100 then blocks rows 99 to 101.
        const double line = std::round(plotter_.offsetToPixelY(1.0 - (k + 0.5) / visible));
        lines.push_back({line - kLineAir, line + kLineAir + 1});
    }
    return lines;
}

// The first placed label while the labels placed are still the plotter's: anyone may delete
// every label of the plotter, and the numbers then go to new ones.
std::shared_ptr<plotter::Label> AmplitudeLabels::firstPlaced() const
{
    const std::int16_t first = firstIndex();
    const std::shared_ptr<plotter::GraphicObject> placed = placed_.lock();
    // The same number is not enough; it must still lead to the same object.
    if (first < 0 || !placed || plotter_.findLabel(first) != placed)
        return nullptr;
    return std::dynamic_pointer_cast<plotter::Label>(placed);
}

// The first slots may be empty when the first trace is hidden, so the table is searched; -1 means
// there is no label at all.
std::int16_t AmplitudeLabels::firstIndex() const
{
    const auto first = std::find_if(labels_.begin(), labels_.end(), [](std::int32_t index) { return index >= 0; });
    return first == labels_.end() ? std::int16_t{-1} : static_cast<std::int16_t>(*first);
}

// Only a change is passed on: showing a shown label again would start its fade anew.
// A label with no room goes at once: its fade would wait for the traces' gains, which a new layout
// sets moving, and leave it over them meanwhile.
void AmplitudeLabels::showPair(std::size_t at, bool shown)
{
    // Shadow and label change together. The caller has already skipped slots without labels, so
    // both numbers are valid here.
    for (const std::int32_t index : {shadows_[at], labels_[at]}) {
        const auto label = static_cast<std::int16_t>(index);
        if (!shown)
            plotter_.hideLabelNow(label);
        else if (!plotter_.LabelVisible(label))
            plotter_.setLabelVisible(label, true);
    }
}

}  // namespace devicewindow
