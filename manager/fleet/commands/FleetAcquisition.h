#pragma once

#include "manager/fleet/commands/FleetWalk.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace shell {
class DeviceWindowPort;
class LogSink;
class MessageTable;
class Prompter;
struct ShellTiming;
}  // namespace shell

namespace fleet {

// The per-instrument commands of acquisition, recording and download. Each takes a window key;
// the empty key applies the command to every instrument window it suits, one by one, by key.
class FleetAcquisition {
public:
    struct Parts {
        const FleetWalk::Windows& windows;
        const shell::MessageTable& messages;
        shell::LogSink& log;
        shell::Prompter& prompter;
        // The program's name, the title of its questions.
        QString product;
        // Off while a window presses its own group tools, so that they reach that window alone.
        bool& allDevicesMode;
        const shell::ShellTiming& timing;
        // Whether the main toolbar's "ID_AllWindows" is pressed.
        std::function<bool()> allWindowsPressed;
        // Releases the main toolbar's recording tools after a refused warning.
        std::function<void()> releaseMainRecording;
        std::function<void(std::int16_t state)> setApplicationState;
    };

    explicit FleetAcquisition(Parts parts) : parts_(std::move(parts)) {}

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
    QString message(int index) const;

    Parts parts_;
};

}  // namespace fleet
