#pragma once

#include <QString>

#include <cstdint>

namespace shared {
struct DevicesInfoLink;
struct LogRing;
}

namespace shell {

// The exports of the bridge library that the program calls, one member each. Texts are passed
// as the program holds them; serials blank-padded to the device list's 16 characters.
class BridgeApi {
public:
    virtual ~BridgeApi() = default;

    // Loads the library and resolves every export; false when it cannot be loaded or lacks one.
    virtual bool load() = 0;

    virtual std::int32_t setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3) = 0;
    virtual std::int32_t initDLL() = 0;
    virtual std::int32_t destroyDLL() = 0;
    virtual std::int32_t setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build) = 0;
    virtual std::int32_t setHandleZV(std::uint32_t window) = 0;
    virtual std::int32_t setPathFile(const QString& traceFolder, const QString& alarmFolder, const QString& allAlarmsFile,
        const QString& logFolder) = 0;
    virtual void setHandleLog(shared::LogRing* ring) = 0;
    virtual double bridgeRandom() = 0;

    virtual std::int32_t getListDevices() = 0;
    virtual std::int32_t getDevicesInfoLink(shared::DevicesInfoLink& out) = 0;
    virtual std::int32_t setDevicesInfoLink(const shared::DevicesInfoLink& record) = 0;
    // The serial of the slot as the bridge holds it, trailing blanks removed; empty when none.
    virtual QString getSerialNumber(std::int32_t slot) = 0;
    virtual std::int32_t setLocalTimeAll() = 0;
    virtual std::int32_t zelvarkBeep(const QString& serial) = 0;

    virtual std::int16_t setSchedule(void* entry) = 0;
    virtual std::int16_t deleteSchedule(const void* entry) = 0;
    virtual std::int32_t getStatusSchedule(std::int32_t index) = 0;
    virtual std::int32_t readyToNextTimer(std::int32_t index) = 0;
    virtual void addSecond(void* systemTime, double seconds) = 0;

    virtual std::int32_t clearAllAlarmsFile() = 0;
    virtual std::int32_t exportZVK2TXT(const QString& path) = 0;
    virtual std::int32_t setRangeViewAlarm_ZV(void* record) = 0;

    virtual std::int32_t linkFromFile(const QString& path) = 0;
    virtual std::int32_t saveSpectrum() = 0;
    virtual std::int32_t setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third) = 0;
    virtual std::int32_t setHandleBufferDatiTest(std::int16_t channel, void* record) = 0;
    virtual std::int32_t setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
        std::int32_t period, std::int32_t stabilisation) = 0;
    virtual std::int32_t setStartTest(std::int32_t on) = 0;
    virtual float startPhaseTest(float a, float b) = 0;
    virtual std::int32_t setTypeFilterEnabled(std::int32_t on) = 0;
    virtual std::int32_t setOnlyMeanView(std::int32_t on) = 0;
    virtual std::int32_t setEnabledView(std::int32_t on) = 0;
    virtual std::int32_t getAlertBoxCOM(std::int32_t& port) = 0;
};

}  // namespace shell
