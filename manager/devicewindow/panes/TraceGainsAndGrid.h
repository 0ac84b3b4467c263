#pragma once

#include "manager/devicewindow/panes/AmplitudeLabels.h"
#include "manager/devicewindow/panes/ChannelNames.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace shell {
class MessageTable;
}

namespace devicewindow {

class SecondsPerPage;
class ViewComboTools;

// The amplitude scales of "ID_GainViewVel" and "ID_GainViewAcc" and the trace gains that
// follow from them, the divisions of "ID_Grid", the time grid of the page length, the grid
// display, the amplitude labels and the channel names that fit the traces' bands.
class TraceGainsAndGrid {
public:
    static constexpr std::int16_t kVelocityMode = 2;
    static constexpr std::int16_t kAccelerationMode = 3;
    static constexpr std::uint32_t kGridGrey = 0x00808080;
    static constexpr std::uint32_t kSubGridGrey = 0x00C0C0C0;

    // config is the bound configuration, which keeps the scales chosen; banner and markers are
    // the amplitude labels' neighbours on the plotter.
    TraceGainsAndGrid(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, plotter::PlotterCore& plotter,
        const shell::MessageTable& messages, ViewComboTools& viewTools, const SecondsPerPage& seconds,
        InfoBanner& banner, TimeMarkers& markers, const std::function<shell::DeviceConfig&()>& config)
        : state_(state), tools_(tools), engine_(engine), plotter_(plotter), messages_(messages), viewTools_(viewTools),
          seconds_(seconds), config_(config), labels_(state, tools, engine, plotter, banner, *this, markers, config),
          names_(plotter)
    {
    }

    // Modes 2 (m/s) and 3 (m/s²): 16 entries of 1, 2.5 and 5 times a power of ten. Any other
    // mode leaves both lists empty.
    static std::int16_t buildGainList(std::int16_t mode, std::vector<float>& values, QStringList& captions);
    // Fill a scale combo quietly and select the default, entry 0 when it is not in the list.
    void initGainViewVel(std::int32_t gainViewIndexDefault);
    void initGainViewAcc(std::int32_t gainViewIndexDefault);
    // Quietly selects the first entry at or above each scale; the gains keep the scales.
    void setGainValue(float gainVel, float gainAcc);
    // The operator's choice of a scale; an index outside the list is ignored.
    void setIDGainViewVel(std::int32_t index);
    void setIDGainViewAcc(std::int32_t index);
    // pixelXdiv from the trace rectangle and the gain of every trace; the amplitude labels and
    // channel names that fit the new bands.
    void gainMoving();

    // Fills "ID_Grid"; its selection reaches the toolbar like an operator's.
    void initGrid();
    void setIDGrid(std::int32_t index);
    // The time grid of the selected page length, then the labels and the grid display.
    void setGrid();
    void setGridShow(bool grid, bool subGrid);
    // setGridShow from the states of the two grid tools.
    void applyGridTools();

    void setAmplitudeLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv)
    {
        labels_.setAmplitudeLabels(divisionY, velPerDiv, accPerDiv);
    }
    std::int32_t amplitudeLabelIndex(int trace, int division, int side) const
    {
        return labels_.labelIndex(trace, division, side);
    }
    std::int32_t amplitudeLabelShadowIndex(int trace, int division, int side) const
    {
        return labels_.shadowIndex(trace, division, side);
    }

    const ChannelNames& channelNames() const { return names_; }

    // Channel-count and first-channel lists.
    void setChannels(std::int32_t totalChannels);
    void setFirstChannel(std::int32_t totalChannels);
    void initChannel(std::int32_t totalChannels, const QStringList& traceLabel, std::int32_t channelsIndexDefault,
        std::int32_t firstChannelIndexDefault);
    void gridMoving() {}
    void updateTimerGrid() {}

    const std::vector<float>& gainVelList() const { return gainVelList_; }
    const std::vector<float>& gainAccList() const { return gainAccList_; }
    const QStringList& gainVelCaptions() const { return gainVelCaptions_; }
    const QStringList& gainAccCaptions() const { return gainAccCaptions_; }
    // An entry of a scale list; 0 outside it.
    static float gainEntry(const std::vector<float>& list, std::int32_t index);
    // The selected list entries; the window's scales while a combo has no valid selection.
    float selectedVelScale() const;
    float selectedAccScale() const;
    // The selected "ID_Grid" entry + 1, at least 1.
    std::int32_t selectedDivisions() const;
    std::uint32_t gridDivisionColor() const { return gridDivisionColor_; }
    std::uint32_t subGridDivisionColor() const { return subGridDivisionColor_; }

private:
    void initGainView(const char* key, std::int16_t mode, std::vector<float>& values, QStringList& captions,
        std::int32_t indexDefault);
    void applyTimeGrid(double seconds);

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    plotter::PlotterCore& plotter_;
    const shell::MessageTable& messages_;
    ViewComboTools& viewTools_;
    const SecondsPerPage& seconds_;
    std::function<shell::DeviceConfig&()> config_;
    AmplitudeLabels labels_;
    ChannelNames names_;
    std::vector<float> gainVelList_;
    std::vector<float> gainAccList_;
    QStringList gainVelCaptions_;
    QStringList gainAccCaptions_;
    QStringList traceLabelList_;
    std::uint32_t gridDivisionColor_ = kGridGrey;
    std::uint32_t subGridDivisionColor_ = kSubGridGrey;
};

}  // namespace devicewindow
