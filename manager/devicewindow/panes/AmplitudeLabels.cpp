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

#include <algorithm>

namespace devicewindow {

namespace {

using plotter::PlotterEnums;

constexpr std::uint32_t kShadowColour = 0x00FFFFFF;
constexpr std::int32_t kFadeMs = 100;
constexpr std::int16_t kNoDecimals = -1;

bool isAcceleration(std::int32_t kind)
{
    return kind >= 6 && kind <= 8;
}

}  // namespace

std::size_t AmplitudeLabels::slot(int trace, int division, int side) const
{
    return (static_cast<std::size_t>(trace) * static_cast<std::size_t>(divisions_) + static_cast<std::size_t>(division)) * 2
        + static_cast<std::size_t>(side);
}

std::int32_t AmplitudeLabels::at(const std::vector<std::int32_t>& table, int trace, int division, int side) const
{
    if (trace < 0 || trace >= traces_ || division < 0 || division >= divisions_ || (side != kPlus && side != kMinus))
        return -1;
    return table[slot(trace, division, side)];
}

void AmplitudeLabels::setAmplitudeLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv)
{
    const std::int16_t visible = plotter_.NumTracesVisible();
    if (visible == 0)
        return;
    storeInConfig(divisionY, velPerDiv, accPerDiv);
    plotter_.DeleteLabels();
    banner_.infoLabelIndex = -1;
    traces_ = plotter_.NumTraces();
    divisions_ = std::max(divisionY, 0);
    const std::size_t size = static_cast<std::size_t>(traces_) * static_cast<std::size_t>(divisions_) * 2;
    labels_.assign(size, -1);
    shadows_.assign(size, -1);
    if (divisionY > 1) {
        addLabels(divisionY, velPerDiv, accPerDiv);
        if (config_().block3.display.amplitudeLabelsShown != 0)
            placeLabels(divisionY);
    }
    state_.gridDivisionY = 2 * visible;
    state_.subGridDivisionY = divisionY;
    gains_.applyGridTools();
    markers_.initTimeMarkers();
}

void AmplitudeLabels::storeInConfig(std::int32_t divisionY, float velPerDiv, float accPerDiv)
{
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
        const bool acceleration = isAcceleration(kind);
        const QString unit = acceleration ? QStringLiteral("m/s²") : QStringLiteral("m/s");
        const float scale = acceleration ? accPerDiv : velPerDiv;
        const auto colourSlot = static_cast<std::size_t>(kind) % shell::kChannelKinds;
        const std::uint32_t colour = platform::OleColor::toColorRef(
            static_cast<std::uint32_t>(config.block3.display.amplitudeLabelColours[colourSlot]));
        for (const int side : {kPlus, kMinus}) {
            const QString sign = side == kPlus ? QStringLiteral("  +") : QStringLiteral("  -");
            for (int k = 0; k <= divisionY - 2; ++k) {
                const float value = static_cast<float>(k + 1) * scale;
                const QString text = sign + shell::formatWithPrefix(value, kNoDecimals) + unit + QStringLiteral("  ");
                shadows_[slot(i, k, side)] = addLabel(text, kShadowColour, orientation);
                labels_[slot(i, k, side)] = addLabel(text, colour, orientation);
            }
        }
    }
}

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
    const float half = 1.0F / (2.0F * static_cast<float>(plotter_.NumTracesVisible()));
    for (int i = 0; i < traces_; ++i) {
        const auto trace = static_cast<std::int16_t>(i);
        if (!plotter_.TraceVisible(trace))
            continue;
        const float baseline = plotter_.TraceBaselinePosition(trace);
        for (const int side : {kPlus, kMinus}) {
            for (int k = 0; k <= divisionY - 2; ++k) {
                const float step = half / static_cast<float>(divisionY) * static_cast<float>(k + 1);
                const float y = side == kPlus ? baseline + step : baseline - step;
                const auto shadow = static_cast<std::int16_t>(shadows_[slot(i, k, side)]);
                const auto label = static_cast<std::int16_t>(labels_[slot(i, k, side)]);
                plotter_.setLabelOffsetY(shadow, y);
                plotter_.setLabelPixelFromOffsetX(shadow, 1);
                plotter_.setLabelPixelFromOffsetY(shadow, 1);
                plotter_.setLabelVisible(shadow, true);
                plotter_.setLabelOffsetY(label, y);
                plotter_.setLabelVisible(label, true);
            }
        }
    }
}

}  // namespace devicewindow
