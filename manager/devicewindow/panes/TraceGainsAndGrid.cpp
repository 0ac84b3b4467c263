/*
 * Turns the gain, grid and channel choices of the toolbar into trace gains, amplitude labels and
 * grid lines of the plotter. The combos are filled first, together with the lists that translate
 * their indices into scales. A gain choice is stored in state_ and then reaches the traces through
 * gainMoving, which works out the pixels per division from the trace area, the channels in view
 * and the sub-grid rows. The grid takes its own path: setGrid derives the time divisions from the
 * selected page length, keeps them in state_ and lets setGridShow pass them on as the two grid
 * buttons ask.
 */
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/SecondsPerPage.h"
#include "manager/devicewindow/toolbars/ViewComboTools.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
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

constexpr std::int16_t kTraceGainEntries = 16;
constexpr std::array<float, kTraceGainEntries> kVelocityScales = {0.000001F, 0.0000025F, 0.000005F, 0.00001F, 0.000025F,
    0.00005F, 0.0001F, 0.00025F, 0.0005F, 0.001F, 0.0025F, 0.005F, 0.01F, 0.025F, 0.05F, 0.1F};
constexpr std::array<float, kTraceGainEntries> kAccelerationScales = {0.01F, 0.025F, 0.05F, 0.1F, 0.25F, 0.5F, 1.0F,
    2.5F, 5.0F, 10.0F, 25.0F, 50.0F, 100.0F, 250.0F, 500.0F, 1000.0F};
constexpr int kGridEntries = 10;
constexpr int kDefaultGridEntry = 2;
constexpr std::int32_t kFewestCells = 1;
constexpr std::int32_t kMostCells = 1000;

bool isAcceleration(std::int32_t kind)
{
    return kind >= 6 && kind <= 8;
}

// A combo without a selection gives -1, which has to be caught before the cast, where it would
// become a huge index. The caller chooses what stands in for a missing entry.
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

// Chooses line styles and divisions for a page of s seconds. A 20 s page gets 20 divisions of 1 s,
// each cut into 5 parts of 0.2 s; a 300 s page gets 5 of a minute, each cut into 5 parts of 12 s.
// The tests run from the longest page down, so their order matters.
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
    // One minute has a row of its own: 5 divisions of 12 s, each cut into 12 parts of 1 s. By the
    // rule for longer pages it would have a single division, by the one for shorter pages 60.
    if (s == kMinute)
        return {PlotterEnums::DASHDOT, 5, PlotterEnums::DASH, 12, true};
    return {PlotterEnums::DASH, s, PlotterEnums::DOT, 5, true};
}

}  // namespace

// Both lists are emptied before the mode is checked, so an unknown mode leaves them empty and
// returns 0. Values and captions stay parallel: entry i of one describes entry i of the other.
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
    return kTraceGainEntries;
}

void TraceGainsAndGrid::initGainView(const char* key, std::int16_t mode, std::vector<float>& values,
    QStringList& captions, std::int32_t indexDefault)
{
    const QString name = QString::fromLatin1(key);
    shell::Tool& combo = tools_.tool(name);
    const shell::KeysOff quiet(state_.enableKeys, true);
    const bool enabled = combo.isEnabled();
    combo.setEnabled(false);
    const std::int16_t count = buildGainList(mode, values, captions);
    QStringList entries;
    for (const QString& caption : captions)
        entries.append(u' ' + caption);
    tools_.setComboEntries(name, entries);
    // A default outside the new list falls back to entry 0, the finest scale.
    tools_.setComboIndex(name, indexDefault >= 0 && indexDefault < count ? indexDefault : 0);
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
    const shell::KeysOff quiet(state_.enableKeys, true);
    const auto select = [this](const char* key, const std::vector<float>& list, float value) {
        // Takes the first scale that is not finer than the value, which relies on the ascending
        // order of the lists: 0.000002 m/s selects 0.0000025. A value above the last scale finds
        // nothing and leaves the combo where it was. Only the combos move here; the scales in
        // state_ and the trace gains stay as they are.
        const auto found = std::find_if(list.begin(), list.end(), [value](float entry) { return entry >= value; });
        if (found != list.end())
            tools_.setComboIndex(QString::fromLatin1(key), static_cast<int>(found - list.begin()));
    };
    select("ID_GainViewVel", gainVelList_, gainVel);
    select("ID_GainViewAcc", gainAccList_, gainAcc);
}

void TraceGainsAndGrid::setIDGainViewVel(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= gainVelList_.size())
        return;
    // Has to be stored before gainMoving runs, which takes the velocity scale from state_ and not
    // from the combo.
    state_.measureVelXdiv = gainVelList_[static_cast<std::size_t>(index)];
    if (plotter_.NumTracesVisible() > 0)
        setAmplitudeLabels(selectedDivisions(), state_.measureVelXdiv, state_.measureAccXdiv);
    if (state_.indexDeviceConfig != -1)
        config_().block3.velocityPerDivision = state_.measureVelXdiv;
    gainMoving();
    viewTools_.updateButtonTop();
}

void TraceGainsAndGrid::setIDGainViewAcc(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= gainAccList_.size())
        return;
    // The counterpart for acceleration; the velocity scale is left alone, though gainMoving sets
    // the gains of both kinds again.
    state_.measureAccXdiv = gainAccList_[static_cast<std::size_t>(index)];
    if (plotter_.NumTracesVisible() > 0)
        setAmplitudeLabels(selectedDivisions(), state_.measureVelXdiv, state_.measureAccXdiv);
    if (state_.indexDeviceConfig != -1)
        config_().block3.accelerationPerDivision = state_.measureAccXdiv;
    gainMoving();
    viewTools_.updateButtonTop();
}

void TraceGainsAndGrid::gainMoving()
{
    // Without channels in view the division below would be by zero.
    if (state_.channelsView <= 0)
        return;
    // The amplitude runs across the width of the trace area when the traces are drawn rotated,
    // otherwise along its height.
    const bool rotated = tools_.tool(QStringLiteral("ID_Rotate")).isPressed();
    const auto extent = static_cast<float>(rotated ? plotter_.TraceRectWidth() : plotter_.TraceRectHeight());
    // A sub-grid of no rows would make every gain infinite; it counts as one row.
    const auto rows = static_cast<float>(std::max<std::int16_t>(plotter_.SubGridDivisionY(), 1));
    // Each channel has an equal band with its line in the middle, so the rows share half a band.
    // With 600 pixels, 3 channels and 5 rows a division is 600 / 6 / 5 = 20 pixels high; at 0.001
    // m/s per division the gain becomes 20000 pixels per m/s.
    state_.pixelXdiv = extent / (2.0F * static_cast<float>(state_.channelsView)) / rows;
    for (std::int16_t i = 0; i < plotter_.NumTraces(); ++i) {
        // The kind is asked for each trace, because velocity and acceleration traces can stand in
        // the same window, each with its own scale.
        const bool acceleration = isAcceleration(engine_.read2Plot(i));
        plotter_.setTraceGain(i, state_.pixelXdiv / (acceleration ? state_.measureAccXdiv : state_.measureVelXdiv));
    }
    labels_.fitLabels();
    names_.fitNames();
    plotter_.Redraw();
}

void TraceGainsAndGrid::initGrid()
{
    const QString key = QStringLiteral("ID_Grid");
    // Read before the entries are replaced, so that the operator's choice outlives the refill.
    // Without a usable one the default is entry 2, " 3 div/ch".
    const int remembered = tools_.tool(key).index();
    QStringList entries;
    for (int n = 1; n <= kGridEntries; ++n)
        entries.append(QStringLiteral(" %1 div/ch").arg(n));
    tools_.setComboEntries(key, entries);
    tools_.setComboIndex(key, remembered >= 0 && remembered < kGridEntries ? remembered : kDefaultGridEntry);
    setGrid();
    // setGrid returns early while no page length is selected; this call applies the grid buttons
    // in that case too.
    applyGridTools();
}

void TraceGainsAndGrid::setIDGrid(std::int32_t index)
{
    // The entries start at 1 division, so entry 2 means 3. The count comes from the index passed
    // in, the scales from their combos.
    if (plotter_.NumTraces() > 0)
        setAmplitudeLabels(index + 1, selectedVelScale(), selectedAccScale());
    gainMoving();
    viewTools_.updateButtonTop();
}

void TraceGainsAndGrid::setGrid()
{
    // The time grid depends on the page length, so the seconds combo has to be filled and selected
    // before this has an effect.
    if (tools_.tool(QStringLiteral("ID_Second")).index() < 0)
        return;
    setAmplitudeLabels(selectedDivisions(), selectedVelScale(), selectedAccScale());
    applyTimeGrid(seconds_.selectedSeconds());
    // The colours are read after applyTimeGrid, to catch the greys it may have set, and before
    // applyGridTools, which can paint the grid in the background colour. setGridShow restores the
    // lines from these two copies.
    gridDivisionColor_ = plotter_.GridColor();
    subGridDivisionColor_ = plotter_.SubGridColor();
    applyGridTools();
    plotter_.Redraw();
}

void TraceGainsAndGrid::applyTimeGrid(double seconds)
{
    const TimeGrid row = timeGridOf(seconds);
    plotter_.setGridStyle(row.gridStyle);
    // The lengths in the page list give whole divisions; rounding only matters for others, such as
    // 90 s, where 1.5 becomes 2. The divisions are only kept in state_ here; setGridShow hands
    // them to the plotter.
    state_.gridDivisionX = static_cast<std::int32_t>(shell::roundHalfEven(row.gridDivisionX));
    plotter_.setSubGridStyle(row.subGridStyle);
    state_.subGridDivisionX = row.subGridDivisionX;
    if (row.greys) {
        plotter_.setGridColor(kGridGrey);
        plotter_.setSubGridColor(kSubGridGrey);
    }
}

void TraceGainsAndGrid::applyGridTools()
{
    setGridShow(tools_.tool(QStringLiteral("ID_GridDivision")).isPressed(),
        tools_.tool(QStringLiteral("ID_SubGridDivision")).isPressed());
}

// Writes the states back to both buttons, then sets the plotter up for one of four combinations.
// The sub-grid rows set here also enter the gains the next time gainMoving runs.
void TraceGainsAndGrid::setGridShow(bool grid, bool subGrid)
{
    tools_.setPressed(QStringLiteral("ID_GridDivision"), grid);
    tools_.setPressed(QStringLiteral("ID_SubGridDivision"), subGrid);
    // The plotter_ takes 1 to 1000 cells; a list without a selection asks for none.
    const auto narrow = [](std::int32_t value) {
        // Clamped before the cast, so that a large product cannot wrap around in 16 bits; 0
        // becomes 1.
        return static_cast<std::int16_t>(std::clamp(value, kFewestCells, kMostCells));
    };
    if (!grid && !subGrid) {
        plotter_.setSubGridVisible(false);
        plotter_.setGridVisible(false);
        return;
    }
    if (grid && !subGrid) {
        // One sub-cell per grid cell leaves the sub-grid no lines of its own inside a cell.
        plotter_.setSubGridDivisionX(1);
        plotter_.setSubGridDivisionY(1);
        plotter_.setGridDivisionX(narrow(state_.gridDivisionX));
        plotter_.setGridDivisionY(narrow(state_.gridDivisionY));
        plotter_.setGridColor(gridDivisionColor_);
    } else if (!grid) {
        plotter_.setGridDivisionX(1);
        plotter_.setGridDivisionY(1);
        // The grid shrinks to a single cell, so the sub-grid has to cover the whole area by
        // itself. For a 60 s page that makes 12 * 5 = 60 cells, which keeps its lines where they
        // are with both grids on.
        plotter_.setSubGridDivisionX(narrow(state_.subGridDivisionX * state_.gridDivisionX));
        plotter_.setSubGridDivisionY(narrow(state_.subGridDivisionY * state_.gridDivisionY));
        plotter_.setSubGridColor(subGridDivisionColor_);
        // Both grids are made visible below, so the unwanted grid line is hidden by drawing it in
        // the background colour.
        plotter_.setGridColor(plotter_.BackColor());
    } else {
        plotter_.setSubGridDivisionX(narrow(state_.subGridDivisionX));
        plotter_.setSubGridDivisionY(narrow(state_.subGridDivisionY));
        plotter_.setGridDivisionX(narrow(state_.gridDivisionX));
        plotter_.setGridDivisionY(narrow(state_.gridDivisionY));
        plotter_.setSubGridColor(subGridDivisionColor_);
        plotter_.setGridColor(gridDivisionColor_);
    }
    plotter_.setSubGridVisible(true);
    plotter_.setGridVisible(true);
}

float TraceGainsAndGrid::gainEntry(const std::vector<float>& list, std::int32_t index)
{
    return entryOr(list, index, 0);
}

float TraceGainsAndGrid::selectedVelScale() const
{
    // Without a selection the scale already in use answers, not 0, which could not serve as a
    // divisor for a gain.
    return entryOr(gainVelList_, tools_.tool(QStringLiteral("ID_GainViewVel")).index(), state_.measureVelXdiv);
}

float TraceGainsAndGrid::selectedAccScale() const
{
    return entryOr(gainAccList_, tools_.tool(QStringLiteral("ID_GainViewAcc")).index(), state_.measureAccXdiv);
}

std::int32_t TraceGainsAndGrid::selectedDivisions() const
{
    // No selection is index -1 and would give 0 divisions; the result is at least 1.
    return std::max(tools_.tool(QStringLiteral("ID_Grid")).index() + 1, 1);
}

void TraceGainsAndGrid::setChannels(std::int32_t totalChannels)
{
    if (totalChannels <= 0)
        return;
    const QString key = QStringLiteral("ID_Channels");
    shell::Tool& combo = tools_.tool(key);
    const bool enabled = combo.isEnabled();
    // Taken before the refill, so that the selection survives if the new count still includes it;
    // otherwise entry 0 is selected.
    const int previous = combo.index();
    const QString channel = messages_.message(shell::MessageTable::kChannel);
    QStringList entries;
    for (int n = 1; n <= totalChannels; ++n)
        entries.append(QStringLiteral(" %1 %2").arg(n).arg(channel));
    tools_.setComboEntries(key, entries);
    {
        const shell::KeysOff quiet(state_.enableKeys);
        tools_.setComboIndex(key, previous >= 0 && previous < totalChannels ? previous : 0);
    }
    combo.setEnabled(enabled);
}

void TraceGainsAndGrid::setFirstChannel(std::int32_t totalChannels)
{
    QStringList entries;
    // Bounded by the labels as well as by the count, so a short label list gives a short combo.
    // traceLabelList_ has to be set beforehand, as initChannel does.
    for (std::int32_t n = 0; n < totalChannels && n < traceLabelList_.size(); ++n)
        entries.append(u' ' + traceLabelList_[n]);
    tools_.setComboEntries(QStringLiteral("ID_FirstChannel"), entries);
    tools_.tool(QStringLiteral("ID_FirstChannel")).setEnabled(true);
}

void TraceGainsAndGrid::initChannel(std::int32_t totalChannels, const QStringList& traceLabel,
    std::int32_t channelsIndexDefault, std::int32_t firstChannelIndexDefault)
{
    traceLabelList_ = traceLabel;
    {
        const shell::KeysOff quiet(state_.enableKeys);
        setChannels(totalChannels);
        // Comes after setChannels, which would otherwise put the earlier selection back. A default
        // past the end of the list leaves the selection setChannels made.
        if (channelsIndexDefault < tools_.tool(QStringLiteral("ID_Channels")).entries().size())
            tools_.setComboIndex(QStringLiteral("ID_Channels"), channelsIndexDefault);
        // The state counts from 1 and the combo from 0: entry 2 stands for 3 channels in view.
        state_.channelsView = channelsIndexDefault + 1;
        setFirstChannel(totalChannels);
        if (firstChannelIndexDefault < tools_.tool(QStringLiteral("ID_FirstChannel")).entries().size())
            tools_.setComboIndex(QStringLiteral("ID_FirstChannel"), firstChannelIndexDefault);
        state_.firstChannelView = firstChannelIndexDefault + 1;
    }
    setGrid();
    viewTools_.updateButtonTop();
}

}  // namespace devicewindow
