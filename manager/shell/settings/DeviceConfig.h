#pragma once
// The configuration of one device or file window, as its file holds it: version, key, a
// reserved text, block 1, serial, block 2, the 256 channel names, block 3. The display block
// is split over block 2 (part 1), the names and block 3 (part 2).

#include "manager/shell/settings/DisplaySettings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace shell {

inline constexpr int kFixedTextWidth = 22;
inline constexpr int kThresholdEntries = 17;

#pragma pack(push, 1)
struct DeviceConfigBlock1 {
    std::int32_t reserved;
    std::int16_t inUse;     // -1 while a window has the record bound
    std::int16_t open;      // -1 while the record's window is open
    std::int16_t deviceType;
    std::int64_t lastUse;   // file time of the last binding: 100 ns units since 1601-01-01
};

// The four texts stand in the order site, alias, code, group: not the order of NameData.
struct DeviceConfigBlock2 {
    char site[kFixedTextWidth];
    char alias[kFixedTextWidth];
    char code[kFixedTextWidth];
    char group[kFixedTextWidth];
    std::int32_t recordFlags;
    std::int16_t windowVersion;
    std::int32_t top;
    std::int32_t left;
    std::int32_t height;
    std::int32_t width;
    std::int16_t windowState;  // 0 normal, 1 minimised, 2 maximised
    DisplaySettingsPart1 display;
};

struct ThresholdEntry {
    std::int16_t entryFlag;
    std::int16_t enabled;
    std::int16_t channel;
    std::int16_t mode;  // 1 continuous, 0 sum
    std::int32_t count;
    std::int32_t level;
    float threshold;    // m/s
};

struct DeviceConfigBlock3 {
    DisplaySettingsPart2 display;
    std::int16_t viewVersion;
    std::int32_t viewFlags;
    std::int32_t reserved4216;
    std::int16_t siteNumber;
    std::int16_t siteNumberTotal;
    float secondsPerPage;
    float velocityPerDivision;
    float accelerationPerDivision;
    float reserved4236;
    float reserved4240[64];
    std::int32_t subGridDivisions;
    std::int32_t channelMask;
    std::int32_t reserved4504[3];
    std::int32_t samplingFrequency;
    float duration;
    float splitPosition;
    std::int16_t alarmVersion;
    float alarmTimeScale;
    double alarmBoxLength;
    double traceViewStart;
    double traceViewLength;
    double alarmPageStart;
    double alarmPageLength;
    double alarmPageCount;
    double alarmPageIndex;
    double reserved4590;
    double traceScrollPosition;
    double reserved4606;
    std::int16_t optionsVersion;
    std::int32_t mailInterval;
    std::int32_t mailEvents;
    std::int32_t mailValue3;
    std::int32_t reserved4628;
    std::int16_t mailEnabled;
    std::int32_t reserved4634;
    std::int32_t alarmStep;
    std::int16_t reserved4642;
    std::int32_t hourGridInterval;
    std::int16_t hourGridShown;
    std::int16_t moduleLinesShown;
    std::int16_t channelLinesShown;
    std::int16_t thresholdVersion;
    std::int16_t alarmsOn;
    std::int32_t thresholdChannelMask;
    std::int32_t reserved4662;
    std::int16_t thresholdChannelCount;
    ThresholdEntry thresholds[kThresholdEntries];
    std::int16_t versionCopy;
};
#pragma pack(pop)

static_assert(sizeof(DeviceConfigBlock1) == 18);
static_assert(sizeof(DeviceConfigBlock2) == 1162);
static_assert(offsetof(DeviceConfigBlock2, display) == 112);
static_assert(sizeof(ThresholdEntry) == 20);
static_assert(sizeof(DeviceConfigBlock3) == 5010);
static_assert(offsetof(DeviceConfigBlock3, display) == 0);
static_assert(offsetof(DeviceConfigBlock3, thresholds) == 4668);

struct DeviceConfig {
    // Bits of block2.recordFlags.
    static constexpr std::int32_t kFileWindow = 1;
    static constexpr std::int32_t kExportOnSave = 2;
    static constexpr std::int32_t kAlarmPane = 8;
    // Bits of block3.viewFlags.
    static constexpr std::int32_t kTransmittingToDisplay = 1;
    static constexpr std::int32_t kGridShown = 2;
    static constexpr std::int32_t kSubGridShown = 4;
    static constexpr std::int32_t kFullScreen = 8;
    static constexpr std::int32_t kExtraToolbarsHidden = 16;
    static constexpr std::int32_t kMovingTraces = 32;
    static constexpr std::int32_t kRotated = 64;
    // Amplitude scales of a new configuration, and of one whose stored scale is unusable.
    static constexpr float kDefaultVelocityPerDivision = 0.000001F;
    static constexpr float kDefaultAccelerationPerDivision = 0.25F;

    std::int16_t version = 0;
    QString key;
    QString reservedText;
    DeviceConfigBlock1 block1{};
    QString serial;
    DeviceConfigBlock2 block2{};
    std::array<QString, kChannelKinds> channelNames;
    DeviceConfigBlock3 block3{};

    // A record read from a file is used only when its version is positive and repeated at the end.
    bool isValid() const { return version > 0 && version == block3.versionCopy; }

    DisplaySettings displaySettings() const;
    void setDisplaySettings(const DisplaySettings& display);

    // Field by field; numbers compare by their stored bytes.
    bool operator==(const DeviceConfig& other) const;
};

}  // namespace shell
