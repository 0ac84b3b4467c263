#include "manager/devicewindow/panes/TraceGainsAndGrid.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/messages/MessageTable.h"
#include "plotter/core/PlotterCore.h"

#include <algorithm>
#include <array>

namespace devicewindow {

namespace {

using plotter::PlotterEnums;

constexpr std::int16_t kGainEntries = 16;
constexpr std::array<float, kGainEntries> kVelocityScales = {0.000001F, 0.0000025F, 0.000005F, 0.00001F, 0.000025F,
    0.00005F, 0.0001F, 0.00025F, 0.0005F, 0.001F, 0.0025F, 0.005F, 0.01F, 0.025F, 0.05F, 0.1F};
constexpr std::array<float, kGainEntries> kAccelerationScales = {0.01F, 0.025F, 0.05F, 0.1F, 0.25F, 0.5F, 1.0F,
    2.5F, 5.0F, 10.0F, 25.0F, 50.0F, 100.0F, 250.0F, 500.0F, 1000.0F};
constexpr int kGridEntries = 10;
constexpr int kDefaultGridEntry = 2;
constexpr std::int32_t kFewestCells = 1;
constexpr std::int32_t kMostCells = 1000;

bool isAcceleration(std::int32_t kind)
{
    return kind >= 6 && kind <= 8;
}

float entryOr(const std::vector<float>& list, int index, float fallback)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : fallback;
}

// One row of the time grid.
struct TimeGrid {
    std::int16_t gridStyle;
    double gridDivisionX;
    std::int16_t subGridStyle;
    std::int32_t subGridDivisionX;
    bool greys;
};

TimeGrid timeGridOf(double s)
{
    constexpr double kHour = 3600;
    constexpr double kMinute = 60;
    constexpr double kTenMinutes = 600;
    if (s >= kHour)
        return {PlotterEnums::DASHDOTDOT, s / kHour, PlotterEnums::DASHDOT, 2, false};
    if (s >= kTenMinutes)
        return {PlotterEnums::DASHDOT, s / kMinute, PlotterEnums::DASH, 2, true};
    if (s > kMinute)
        return {PlotterEnums::DASHDOT, s / kMinute, PlotterEnums::DASH, 5, true};
    if (s == kMinute)
        return {PlotterEnums::DASHDOT, 5, PlotterEnums::DASH, 12, true};
    return {PlotterEnums::DASH, s, PlotterEnums::DOT, 5, true};
}

}  // namespace

std::int16_t TraceGainsAndGrid::buildGainList(std::int16_t mode, std::vector<float>& values, QStringList& captions)
{
    values.clear();
    captions.clear();
    if (mode != kVelocityMode && mode != kAccelerationMode)
        return 0;
    const bool velocity = mode == kVelocityMode;
    const auto& scales = velocity ? kVelocityScales : kAccelerationScales;
    values.assign(scales.begin(), scales.end());
    const QString unit = velocity ? QStringLiteral("m/s /div") : QStringLiteral("m/s² /div");
    for (const float value : values)
        captions.append(shell::formatWithPrefix(value, -1) + unit);
    return kGainEntries;
}

void TraceGainsAndGrid::initGainView(const char* key, std::int16_t mode, std::vector<float>& values,
    QStringList& captions, std::int32_t indexDefault)
{
    const QString name = QString::fromLatin1(key);
    shell::ToolSet& tools = form_.tools();
    shell::Tool& combo = tools.tool(name);
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    const bool enabled = combo.isEnabled();
    combo.setEnabled(false);
    const std::int16_t count = buildGainList(mode, values, captions);
    QStringList entries;
    for (const QString& caption : captions)
        entries.append(u' ' + caption);
    tools.setComboEntries(name, entries);
    tools.setComboIndex(name, indexDefault >= 0 && indexDefault < count ? indexDefault : 0);
    combo.setEnabled(enabled);
}

void TraceGainsAndGrid::initGainViewVel(std::int32_t gainViewIndexDefault)
{
    initGainView("ID_GainViewVel", kVelocityMode, gainVelList_, gainVelCaptions_, gainViewIndexDefault);
}

void TraceGainsAndGrid::initGainViewAcc(std::int32_t gainViewIndexDefault)
{
    initGainView("ID_GainViewAcc", kAccelerationMode, gainAccList_, gainAccCaptions_, gainViewIndexDefault);
}

void TraceGainsAndGrid::setGainValue(float gainVel, float gainAcc)
{
    shell::ToolSet& tools = form_.tools();
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    const auto select = [&tools](const char* key, const std::vector<float>& list, float value) {
        const auto found = std::find_if(list.begin(), list.end(), [value](float entry) { return entry >= value; });
        if (found != list.end())
            tools.setComboIndex(QString::fromLatin1(key), static_cast<int>(found - list.begin()));
    };
    select("ID_GainViewVel", gainVelList_, gainVel);
    select("ID_GainViewAcc", gainAccList_, gainAcc);
}

void TraceGainsAndGrid::setIDGainViewVel(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= gainVelList_.size())
        return;
    WindowState& state = form_.state();
    state.measureVelXdiv = gainVelList_[static_cast<std::size_t>(index)];
    if (form_.plotter().NumTracesVisible() > 0)
        setAmplitudeLabels(selectedDivisions(), state.measureVelXdiv, state.measureAccXdiv);
    if (state.indexDeviceConfig != -1)
        form_.deviceConfig().block3.velocityPerDivision = state.measureVelXdiv;
    gainMoving();
    form_.updateButtonTop();
}

void TraceGainsAndGrid::setIDGainViewAcc(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= gainAccList_.size())
        return;
    WindowState& state = form_.state();
    state.measureAccXdiv = gainAccList_[static_cast<std::size_t>(index)];
    if (form_.plotter().NumTracesVisible() > 0)
        setAmplitudeLabels(selectedDivisions(), state.measureVelXdiv, state.measureAccXdiv);
    if (state.indexDeviceConfig != -1)
        form_.deviceConfig().block3.accelerationPerDivision = state.measureAccXdiv;
    gainMoving();
    form_.updateButtonTop();
}

void TraceGainsAndGrid::gainMoving()
{
    WindowState& state = form_.state();
    if (state.channelsView <= 0)
        return;
    plotter::PlotterCore& plotter = form_.plotter();
    const bool rotated = form_.tools().tool(QStringLiteral("ID_Rotate")).isPressed();
    const auto extent = static_cast<float>(rotated ? plotter.TraceRectWidth() : plotter.TraceRectHeight());
    // A sub-grid of no rows would make every gain infinite; it counts as one row.
    const auto rows = static_cast<float>(std::max<std::int16_t>(plotter.SubGridDivisionY(), 1));
    state.pixelXdiv = extent / (2.0F * static_cast<float>(state.channelsView)) / rows;
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
        const bool acceleration = isAcceleration(form_.engine().read2Plot(i));
        plotter.setTraceGain(i, state.pixelXdiv / (acceleration ? state.measureAccXdiv : state.measureVelXdiv));
    }
    plotter.Redraw();
}

void TraceGainsAndGrid::initGrid()
{
    shell::ToolSet& tools = form_.tools();
    const QString key = QStringLiteral("ID_Grid");
    const int remembered = tools.tool(key).index();
    QStringList entries;
    for (int n = 1; n <= kGridEntries; ++n)
        entries.append(QStringLiteral(" %1 div/ch").arg(n));
    tools.setComboEntries(key, entries);
    tools.setComboIndex(key, remembered >= 0 && remembered < kGridEntries ? remembered : kDefaultGridEntry);
    setGrid();
    applyGridTools();
}

void TraceGainsAndGrid::setIDGrid(std::int32_t index)
{
    if (form_.plotter().NumTraces() > 0)
        setAmplitudeLabels(index + 1, selectedVelScale(), selectedAccScale());
    gainMoving();
    form_.updateButtonTop();
}

void TraceGainsAndGrid::setGrid()
{
    if (form_.tools().tool(QStringLiteral("ID_Second")).index() < 0)
        return;
    setAmplitudeLabels(selectedDivisions(), selectedVelScale(), selectedAccScale());
    applyTimeGrid(form_.seconds().selectedSeconds());
    plotter::PlotterCore& plotter = form_.plotter();
    gridDivisionColor_ = plotter.GridColor();
    subGridDivisionColor_ = plotter.SubGridColor();
    applyGridTools();
    plotter.Redraw();
}

void TraceGainsAndGrid::applyTimeGrid(double seconds)
{
    const TimeGrid row = timeGridOf(seconds);
    plotter::PlotterCore& plotter = form_.plotter();
    WindowState& state = form_.state();
    plotter.setGridStyle(row.gridStyle);
    state.gridDivisionX = static_cast<std::int32_t>(shell::roundHalfEven(row.gridDivisionX));
    plotter.setSubGridStyle(row.subGridStyle);
    state.subGridDivisionX = row.subGridDivisionX;
    if (row.greys) {
        plotter.setGridColor(kGridGrey);
        plotter.setSubGridColor(kSubGridGrey);
    }
}

void TraceGainsAndGrid::applyGridTools()
{
    const shell::ToolSet& tools = form_.tools();
    setGridShow(tools.tool(QStringLiteral("ID_GridDivision")).isPressed(),
        tools.tool(QStringLiteral("ID_SubGridDivision")).isPressed());
}

void TraceGainsAndGrid::setGridShow(bool grid, bool subGrid)
{
    plotter::PlotterCore& plotter = form_.plotter();
    shell::ToolSet& tools = form_.tools();
    const WindowState& state = form_.state();
    tools.setPressed(QStringLiteral("ID_GridDivision"), grid);
    tools.setPressed(QStringLiteral("ID_SubGridDivision"), subGrid);
    // The plotter takes 1 to 1000 cells; a list without a selection asks for none.
    const auto narrow = [](std::int32_t value) {
        return static_cast<std::int16_t>(std::clamp(value, kFewestCells, kMostCells));
    };
    if (!grid && !subGrid) {
        plotter.setSubGridVisible(false);
        plotter.setGridVisible(false);
        return;
    }
    if (grid && !subGrid) {
        plotter.setSubGridDivisionX(1);
        plotter.setSubGridDivisionY(1);
        plotter.setGridDivisionX(narrow(state.gridDivisionX));
        plotter.setGridDivisionY(narrow(state.gridDivisionY));
        plotter.setGridColor(gridDivisionColor_);
    } else if (!grid) {
        plotter.setGridDivisionX(1);
        plotter.setGridDivisionY(1);
        plotter.setSubGridDivisionX(narrow(state.subGridDivisionX * state.gridDivisionX));
        plotter.setSubGridDivisionY(narrow(state.subGridDivisionY * state.gridDivisionY));
        plotter.setSubGridColor(subGridDivisionColor_);
        plotter.setGridColor(plotter.BackColor());
    } else {
        plotter.setSubGridDivisionX(narrow(state.subGridDivisionX));
        plotter.setSubGridDivisionY(narrow(state.subGridDivisionY));
        plotter.setGridDivisionX(narrow(state.gridDivisionX));
        plotter.setGridDivisionY(narrow(state.gridDivisionY));
        plotter.setSubGridColor(subGridDivisionColor_);
        plotter.setGridColor(gridDivisionColor_);
    }
    plotter.setSubGridVisible(true);
    plotter.setGridVisible(true);
}

float TraceGainsAndGrid::gainEntry(const std::vector<float>& list, std::int32_t index)
{
    return entryOr(list, index, 0);
}

float TraceGainsAndGrid::selectedVelScale() const
{
    return entryOr(gainVelList_, form_.tools().tool(QStringLiteral("ID_GainViewVel")).index(), form_.state().measureVelXdiv);
}

float TraceGainsAndGrid::selectedAccScale() const
{
    return entryOr(gainAccList_, form_.tools().tool(QStringLiteral("ID_GainViewAcc")).index(), form_.state().measureAccXdiv);
}

std::int32_t TraceGainsAndGrid::selectedDivisions() const
{
    return std::max(form_.tools().tool(QStringLiteral("ID_Grid")).index() + 1, 1);
}

void TraceGainsAndGrid::setChannels(std::int32_t totalChannels)
{
    if (totalChannels <= 0)
        return;
    shell::ToolSet& tools = form_.tools();
    const QString key = QStringLiteral("ID_Channels");
    shell::Tool& combo = tools.tool(key);
    const bool enabled = combo.isEnabled();
    const int previous = combo.index();
    const QString channel = form_.context().messages.message(shell::MessageTable::kChannel);
    QStringList entries;
    for (int n = 1; n <= totalChannels; ++n)
        entries.append(QStringLiteral(" %1 %2").arg(n).arg(channel));
    tools.setComboEntries(key, entries);
    {
        const shell::KeysOff quiet(form_.state().enableKeys);
        tools.setComboIndex(key, previous >= 0 && previous < totalChannels ? previous : 0);
    }
    combo.setEnabled(enabled);
}

void TraceGainsAndGrid::setFirstChannel(std::int32_t totalChannels)
{
    shell::ToolSet& tools = form_.tools();
    QStringList entries;
    for (std::int32_t n = 0; n < totalChannels && n < traceLabelList_.size(); ++n)
        entries.append(u' ' + traceLabelList_[n]);
    tools.setComboEntries(QStringLiteral("ID_FirstChannel"), entries);
    tools.tool(QStringLiteral("ID_FirstChannel")).setEnabled(true);
}

void TraceGainsAndGrid::initChannel(std::int32_t totalChannels, const QStringList& traceLabel,
    std::int32_t channelsIndexDefault, std::int32_t firstChannelIndexDefault)
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    traceLabelList_ = traceLabel;
    {
        const shell::KeysOff quiet(state.enableKeys);
        setChannels(totalChannels);
        if (channelsIndexDefault < tools.tool(QStringLiteral("ID_Channels")).entries().size())
            tools.setComboIndex(QStringLiteral("ID_Channels"), channelsIndexDefault);
        state.channelsView = channelsIndexDefault + 1;
        setFirstChannel(totalChannels);
        if (firstChannelIndexDefault < tools.tool(QStringLiteral("ID_FirstChannel")).entries().size())
            tools.setComboIndex(QStringLiteral("ID_FirstChannel"), firstChannelIndexDefault);
        state.firstChannelView = firstChannelIndexDefault + 1;
    }
    setGrid();
    form_.updateButtonTop();
}

}  // namespace devicewindow
