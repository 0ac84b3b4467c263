#pragma once

#include <QStringList>

#include <array>
#include <cstdint>

namespace shell {

// Where the bridge last said a device window's alarm replay stands, and the divisor that turns
// that position into seconds; nothing in the program writes the divisor.
struct AlarmProgress {
    std::int32_t position = 0;
    std::int32_t divisor = 0;
};

// The program-wide state of the running program, on the GUI thread only.
struct ProgramGlobals {
    static constexpr int kDeviceWindows = 12;
    static constexpr std::int32_t kProgramId = 7;

    // From the start of start-up until the main window shows, and while a window opens: the
    // main window refuses to close meanwhile.
    bool busy = false;
    std::int32_t programId = kProgramId;
    QStringList commandArgs;
    bool usbAvailable = false;
    std::int32_t openWindowCount = 0;
    bool allDevicesMode = false;
    std::int16_t splitWindow = -1;
    std::int16_t lastOpenedWindow = -2;
    // Once the folders are handed to the bridge; application states wait for it.
    bool shellReady = false;
    // The slot of the active bound device window, -1 when none.
    std::int16_t currentWindowIndex = -1;
    std::int16_t previousApplicationState = 0;
    std::array<std::int32_t, 4> frequencyValues{};
    QStringList frequencyLabels;
    // Per channel; handed to every device window, filled by nothing.
    std::array<float, 64> fullScaleTable{};
    // Per device window, from the bridge's alarm-progress notification.
    std::array<AlarmProgress, kDeviceWindows> alarmProgress{};
};

}  // namespace shell
