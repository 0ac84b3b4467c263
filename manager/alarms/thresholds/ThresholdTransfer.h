#pragma once

#include <cstdint>
#include <vector>

namespace shell {
class DeviceWindowPort;
class ShellContext;
struct DeviceConfig;
}  // namespace shell

namespace thresholds {

class DialogWindows;
class ThresholdRows;
struct ThresholdState;

// The thresholds between the rows and an instrument: read through a device window's engine,
// written back to it, and mirrored into that window's stored configuration.
class ThresholdTransfer {
public:
    ThresholdTransfer(
        shell::ShellContext& context, ThresholdRows& rows, ThresholdState& state, const DialogWindows& windows);

    // Nothing happens for a window not in use, or when the instrument cannot be read.
    void readSoglie(int indexPlot, std::int32_t module);
    // Module 0 writes every module of a radio network.
    void saveSoglie(int indexPlot, std::int32_t module);
    // Module 1 of every idle window in use.
    void saveSoglieALL();

private:
    // Every velocity row, or only the up channels when the engine reports no sampling rate.
    std::vector<int> channelRows(shell::DeviceWindowPort& window) const;
    void readRow(shell::DeviceWindowPort& window, std::int16_t module, int row);
    void writeRow(shell::DeviceWindowPort& window, std::int16_t module, int row, shell::DeviceConfig* mirror);
    bool isRefused(int row) const;
    shell::DeviceConfig* configOf(shell::DeviceWindowPort& window) const;
    static void showAlarmPane(shell::DeviceWindowPort& window, bool anyOn, std::int32_t module);

    shell::ShellContext& context_;
    ThresholdRows& rows_;
    ThresholdState& state_;
    const DialogWindows& windows_;
};

}  // namespace thresholds
