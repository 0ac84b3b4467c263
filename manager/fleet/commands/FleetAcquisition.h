#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace shell {
class DeviceWindowPort;
class ShellContext;
}  // namespace shell

namespace fleet {

// The per-instrument commands of acquisition, recording and download. Each takes a window key;
// the empty key applies the command to every instrument window it suits, one by one, by key.
class FleetAcquisition {
public:
    explicit FleetAcquisition(std::function<shell::ShellContext&()> context);

    // A start waits for nothing but, on a radio instrument with an alarm pane, for the
    // instrument's recording to start (bounded).
    void setAcquisition(const QString& key, bool start);
    // Asks first when the rate is one the equalisation cannot take, unless noWarning or the
    // main "ID_AllWindows" tool is pressed.
    void startSavingOnDevice(const QString& key, bool on, bool noWarning);
    void setTransmittingToDisplay(const QString& key, bool on);
    void startSavingOnFile(const QString& key, bool on);
    // A key no window has does nothing: only the empty key reaches every window.
    void startDownload(const QString& key, bool start, std::int32_t numFile);
    void setKindOfChannels(const QString& key, std::int32_t mask);

private:
    shell::DeviceWindowPort* find(const QString& key) const;
    // Calls command with the key of every instrument window that admits lets through.
    void forEachInstrument(const std::function<void(const QString& key)>& command,
        const std::function<bool(shell::DeviceWindowPort&)>& admits = {}) const;

    void start(shell::DeviceWindowPort& window);
    void resetAlarmPane(shell::DeviceWindowPort& window);
    // Presses the group tool of every active alarm channel through its handler, on its local path.
    void pressAlarmGroups(shell::DeviceWindowPort& window);
    void waitForSavingOnZelvark(shell::DeviceWindowPort& window);
    void stop(shell::DeviceWindowPort& window);
    // True when the operator refused the warning; the main tools are released then.
    bool refusesUnequalisedRate(shell::DeviceWindowPort& window, bool noWarning);
    void saveOnDevice(shell::DeviceWindowPort& window, bool on);
    void setApplicationState(std::int16_t state);
    QString message(int index) const;

    std::function<shell::ShellContext&()> context_;
};

}  // namespace fleet
