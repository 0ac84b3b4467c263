#pragma once

#include "manager/shell/ports/DeviceWindowPort.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace devicewindow {

// The window variables that the parts of a device window share; the shell reads and writes
// the ones of its base.
struct WindowState : shell::DeviceWindowMembers {
    static constexpr int kThresholdChannels = 64;

    bool isInitializing = false;
    QString windowKey;
    QString title;
    bool enableKeys = true;
    bool keyReady = true;
    bool enabledScroll = true;
    bool enabledMoving = false;
    bool enabledMoveLineHorizontal = false;
    bool isCurrentTime = true;
    bool showCurrentTime = true;
    bool withTitle = true;
    bool saving = false;
    double startViewTraces = -1;
    std::int32_t channelsView = 0;
    // The first trace in view, from 1.
    std::int32_t firstChannelView = 1;
    float measureVelXdiv = 1.0F;
    float measureAccXdiv = 1.0F;
    float pixelXdiv = 1.0F;
    std::int32_t gridDivisionX = 1;
    std::int32_t gridDivisionY = 1;
    std::int32_t subGridDivisionX = 1;
    std::int16_t pageSecondIndex = 0;
    std::int32_t pictureCounter = 1;
    std::int32_t statusMovingTraces = 0;
    bool pictureInfoVisible = false;
    bool isToolBarHidden = false;
    // The last error the engine reported, and its name.
    std::int32_t errorNumber = 0;
    QString errorDescription;
    // The loop length of a free-duration recording, seconds.
    std::int32_t freeTimeLoop = 0;
    bool isFreeTimeLoop = false;
    // 1 once a duration was sent to the engine.
    std::int16_t freeTimeLoopIndex = 0;
    // The Down, combo and Up keys of each stepped list, three by three.
    QStringList gainComboTriples;

    // Re-entry guards and switches of the commands.
    bool thresholdEnabled = false;
    bool horizontalEnabled = false;
    bool movingTracesEnabled = false;
    bool rotateEnabled = false;
    bool bandHEnabled = false;
    bool bandVEnabled = false;

    std::array<std::int16_t, kThresholdChannels> channelThresholdVisible{};
    std::array<float, kThresholdChannels> channelThresholdDelta{};
};

}  // namespace devicewindow
