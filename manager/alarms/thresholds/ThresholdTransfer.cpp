/*
 * Moves thresholds between the dialog's rows, a window's engine and that window's stored
 * configuration. Reading fills the controls from the engine with the handlers' guards cleared,
 * then ticks the channels. Saving first looks for refused entries, then writes each row to the
 * engine and the configuration, has the engine save the module, updates the alarm pane and the
 * fleet's alarm mask, and stores the configuration last. Both directions work on the same rows,
 * those channelRows gives for the window.
 */
#include "manager/alarms/thresholds/ThresholdTransfer.h"

#include "manager/alarms/thresholds/DialogWindows.h"
#include "manager/alarms/thresholds/ThresholdRows.h"
#include "manager/alarms/thresholds/ThresholdState.h"
#include "manager/alarms/thresholds/ThresholdUnits.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/FleetPort.h"
#include "platform/sync/PumpUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace thresholds {

namespace {

constexpr int kVelocityRows = 6;
// Without a sampling rate the instrument keeps only its up channels.
constexpr int kUpChannelStep = 3;
constexpr float kFullTracePane = 1.0F;
constexpr float kSplitWithAlarms = 0.7F;
// The configuration's on/off fields written here hold -1 for on and 0 for off.
constexpr std::int16_t kTrue = -1;

// Row 0 is the selection row, so row 1 is channel 0 and row 6 is channel 5.
std::int16_t channelOf(int row)
{
    return static_cast<std::int16_t>(row - 1);
}

}  // namespace

ThresholdTransfer::ThresholdTransfer(
    shell::ShellContext& context, ThresholdRows& rows, ThresholdState& state, const DialogWindows& windows)
    : context_(context), rows_(rows), state_(state), windows_(windows)
{
}

std::vector<int> ThresholdTransfer::channelRows(shell::DeviceWindowPort& window) const
{
    // With a sampling rate the rows are 1 to 6; without one they are 3 and 6, channels 2 and 5. A
    // dialog with fewer rows cuts the list short: four rows including row 0 leave only row 3 in
    // the second case.
    const int step = window.control().frequency() != 0 ? 1 : kUpChannelStep;
    std::vector<int> rows;
    for (int row = step; row <= std::min(kVelocityRows, rows_.count() - 1); row += step)
        rows.push_back(row);
    return rows;
}

void ThresholdTransfer::readSoglie(int indexPlot, std::int32_t module)
{
    shell::DeviceWindowPort* window = windows_.inUse(indexPlot);
    if (!window || !window->control().readThreshold(static_cast<std::int16_t>(module)))
        return;
    rows_.CheckChannel[0]->setChecked(false);
    const std::vector<int> rows = channelRows(*window);
    {
        // With these guards cleared, filling a row does not run the handlers for typed text and
        // slider moves, which would work out the count and level anew from the controls. The mode
        // guard is left alone.
        const shell::KeysOff quietText(state_.textGuard);
        const shell::KeysOff quietSlider(state_.sliderGuard);
        const shell::KeysOff quietCheck(state_.checkGuard);
        for (const int row : rows)
            readRow(*window, static_cast<std::int16_t>(module), row);
    }
    // Ticked after the inner block, once the guards are released and all rows hold their values,
    // so that the channel handlers can run on finished rows.
    for (const int row : rows)
        rows_.CheckChannel[row]->setChecked(
            window->control().getAlarmActiveChannel(static_cast<std::int16_t>(module), channelOf(row)));
}

void ThresholdTransfer::readRow(shell::DeviceWindowPort& window, std::int16_t module, int row)
{
    shell::ShellEnginePort& engine = window.control();
    const std::int16_t channel = channelOf(row);
    const std::int32_t count = ThresholdUnits::countInRange(engine.getAlarmCount(module, channel));
    rows_.showCount(row, count);
    rows_.SliderCount[row]->setValue(ThresholdUnits::sliderOfCount(count));
    rows_.CheckSumCont[row]->setChecked(engine.getAlarmMode(module, channel) == 1);
    const std::int32_t level = engine.getAlarmLevel(module, channel);
    // The tag keeps the level exactly as the engine gave it, apart from the text made for display.
    // writeRow sends the tag, so a row saved without an edit returns the same level.
    rows_.valueTags[static_cast<std::size_t>(row)] = QString::number(level);
    rows_.TextValue[row]->setText(ThresholdUnits::shownValue(row, level));
    rows_.LabelValue[row]->setText(QStringLiteral("mm/s"));
}

void ThresholdTransfer::saveSoglie(int indexPlot, std::int32_t module)
{
    shell::DeviceWindowPort* window = windows_.inUse(indexPlot);
    if (!window)
        return;
    const std::vector<int> rows = channelRows(*window);
    // A refused threshold keeps its mark and the instrument keeps what it has.
    if (std::any_of(rows.begin(), rows.end(), [this](int row) { return isRefused(row); }))
        return;
    // Comes after the check for refused entries, so a save that stops there leaves the selection
    // as it was.
    rows_.CheckChannel[0]->setChecked(false);
    platform::pumpOnce();
    // Holds the number of ticked rows, not just a flag: three ticked channels give 3, which is
    // stored as the channel count, while the tests below only ask whether it is above 0.
    const auto anyOn = static_cast<std::int16_t>(
        std::count_if(rows.begin(), rows.end(), [this](int row) { return rows_.CheckChannel[row]->isChecked(); }));
    shell::DeviceConfig* mirror = configOf(*window);
    if (mirror) {
        mirror->block3.alarmsOn = anyOn > 0 ? kTrue : 0;
        mirror->block3.thresholdChannelCount = anyOn;
    }
    const auto modulo = static_cast<std::int16_t>(module);
    for (const int row : rows)
        writeRow(*window, modulo, row, mirror);
    window->control().saveThreshold(modulo);
    showAlarmPane(*window, anyOn > 0, module);
    context_.neighbours().fleet.updateAlarmMaskAll(modulo);
    if (mirror)
        context_.deviceConfigs().saveDeviceConfig(*mirror);
}

void ThresholdTransfer::writeRow(shell::DeviceWindowPort& window, std::int16_t module, int row, shell::DeviceConfig* mirror)
{
    shell::ShellEnginePort& engine = window.control();
    const std::int16_t channel = channelOf(row);
    const bool on = rows_.CheckChannel[row]->isChecked();
    const std::int16_t mode = rows_.CheckSumCont[row]->isChecked() ? 1 : 0;
    const std::int32_t count = rows_.shownCount(row);
    const std::int32_t level = rows_.valueTags[static_cast<std::size_t>(row)].toInt();
    engine.setAlarmActiveChannel(module, channel, on);
    engine.setAlarmMode(module, channel, mode);
    engine.setAlarmCount(module, channel, count);
    engine.setAlarmLevel(module, channel, level);
    if (!mirror)
        return;
    // Only this channel's bit changes, so channels outside the written rows keep theirs. For row 3
    // the channel is 2 and the bit 4: ticking turns a mask of 3 into 7, unticking turns 7 back
    // into 3.
    const std::int32_t bit = 1 << channel;
    const std::int32_t mask = mirror->block3.thresholdChannelMask;
    mirror->block3.thresholdChannelMask = on ? (mask | bit) : (mask & ~bit);
    shell::ThresholdEntry& entry = mirror->block3.thresholds[channel];
    entry.enabled = on ? kTrue : 0;
    entry.channel = channel;
    entry.mode = mode;
    entry.count = count;
    entry.level = level;
    // The box is in mm/s and the configuration takes a thousandth of it, so 5 is stored as 0.005.
    // Text that gives no value is stored as 0.
    entry.threshold = static_cast<float>(ThresholdUnits::typedValue(rows_.TextValue[row]->text()).value_or(0) / 1000.0);
}

bool ThresholdTransfer::isRefused(int row) const
{
    return ThresholdUnits::isRefused(rows_.TextValue[row]->text());
}

shell::DeviceConfig* ThresholdTransfer::configOf(shell::DeviceWindowPort& window) const
{
    const int slot = window.members().indexDeviceConfig;
    shell::DeviceConfigStore& store = context_.deviceConfigs();
    // Null when the window's slot lies outside the store; the callers then skip the mirror and
    // still write to the engine. Otherwise the pointer leads into the store itself, so changes
    // through it alter the stored slot.
    return slot >= 0 && slot < store.slotCount() ? &store.slot(slot) : nullptr;
}

void ThresholdTransfer::showAlarmPane(shell::DeviceWindowPort& window, bool anyOn, std::int32_t module)
{
    if (anyOn) {
        window.setEnabledWindowAlarm(true);
        // The split is moved only when the traces fill the whole height; a window already divided
        // at some other point keeps its division.
        if (window.members().lineHorizontalValue == kFullTracePane)
            window.setLineHorizontalValue(kSplitWithAlarms);
        return;
    }
    // With several active modules, one module without alarms says nothing about the others, so the
    // pane stays enabled unless module 0, meaning all of them, was written.
    if (window.control().activeModules() == 1 || module == 0)
        window.setEnabledWindowAlarm(false);
}

void ThresholdTransfer::saveSoglieALL()
{
    for (int index = 0; index < shell::ProgramGlobals::kDeviceWindows; ++index) {
        shell::DeviceWindowPort* window = windows_.inUse(index);
        // Each such window gets the values now in the rows, without reading its own first; windows
        // that are acquiring are passed over. One refused entry stops the save for each window
        // whose rows include it.
        if (window && !window->control().acquiring())
            saveSoglie(index, 1);
    }
}

}  // namespace thresholds
