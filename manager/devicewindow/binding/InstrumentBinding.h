#pragma once

#include <QString>

#include <cstdint>
#include <utility>

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

class FormPlotter;

// Binds a free window to a listed instrument: links its engine, takes the instrument's
// configuration slot, prepares tools, traces and panes from it, and takes over an acquisition
// that already runs.
class InstrumentBinding {
public:
    // No configuration slot could be had.
    static constexpr std::int32_t kNoSlot = 5;

    // Takes the whole window: a binding prepares every part of it from the instrument.
    explicit InstrumentBinding(FormPlotter& form) : form_(form) {}

    // 0, kNoSlot, or the engine's failure of Open. An empty path becomes the program's
    // "Files" folder, also for the caller.
    std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, QString& path);
    // The engine takes the configuration's e-mail values: it writes and reports alarm texts
    // while e-mail is on for the instrument.
    void handOverMailSettings();
    // The parts shared with the file binding.
    void initForm();
    // "ID_X" and "ID_Y" by the engine's model; the first letter named is the one "ID_X" shows.
    std::pair<int, int> showAccelerometerTools();
    // Grid, full screen, extra toolbars, moving and rotated traces from the stored view flags.
    void applyViewFlags(const shell::DeviceConfig& config);
    // Seconds per page, amplitude scales and the grid divisions stored.
    void applyScales(const shell::DeviceConfig& config);
    // The stored place, brought inside the main window's area, in the normal state.
    void placeWindow(shell::DeviceConfig& config);

private:
    void writeNamesIfChanged(const QString& site, const QString& alias);
    void prepareTools();
    void prepareView(const shell::DeviceConfig& config);
    // The pane follows the alarm levels read here; a fresh control knew none when the
    // configuration was stamped, so the stamp is made again from them.
    void prepareAlarmPane(shell::DeviceConfig& config);
    void nameAccelerometers(shell::DeviceConfig& config);
    void writeIdleNames(const shell::DeviceConfig& config);
    void showNames(const QString& path);
    void takeOver();

    FormPlotter& form_;
};

}  // namespace devicewindow
