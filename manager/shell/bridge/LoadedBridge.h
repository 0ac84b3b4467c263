/*
 * Presents the bridge library to the shell as a BridgeApi, so callers depend on the interface and
 * not on the loaded module. load() comes first; the calls below it work through the table that
 * exports() returns, and a failed load leaves its reason in loadError(). The object owns that
 * table through exports_ and keeps the module beside it in module_, which ties the lifetime of
 * both to this one instance.
 */
#pragma once

#include "manager/shell/bridge/BridgeApi.h"

#include <memory>

namespace shell {

// The bridge library loaded at run time by the name BridgeLibrary::chosenName gives. It is never
// linked at build time; it stays loaded until this dies.
class LoadedBridge final : public BridgeApi {
public:
    LoadedBridge();
    ~LoadedBridge() override;
    // A copy would hold the same module_ as the original, and two destructors would then answer
    // for one loaded library.
    LoadedBridge(const LoadedBridge&) = delete;
    LoadedBridge& operator=(const LoadedBridge&) = delete;

    // Why load() failed, for the log.
    const QString& loadError() const { return loadError_; }

    bool load() override;

    std::int32_t setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3) override;
    std::int32_t initDLL() override;
    std::int32_t destroyDLL() override;
    // Each part travels as one byte, so a value above 255 loses its high bits before the call is
    // made.
    std::int32_t setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build) override;
    // The handle crosses as 32 bits; a wider native window handle has to be narrowed by the
    // caller.
    std::int32_t setHandleZV(std::uint32_t window) override;
    std::int32_t setPathFile(const QString& traceFolder, const QString& alarmFolder, const QString& allAlarmsFile,
        const QString& logFolder) override;
    void setHandleLog(shared::LogRing* ring) override;
    double bridgeRandom() override;
    std::int32_t getListDevices() override;
    std::int32_t getDevicesInfoLink(shared::DevicesInfoLink& out) override;
    std::int32_t setDevicesInfoLink(const shared::DevicesInfoLink& record) override;
    QString getSerialNumber(std::int32_t slot) override;
    std::int32_t setLocalTimeAll() override;
    std::int32_t zelvarkBeep(const QString& serial) override;
    // The record is passed untyped, so the compiler cannot check it: the caller must supply the
    // layout the bridge expects.
    std::int16_t setSchedule(void* entry) override;
    std::int16_t deleteSchedule(const void* entry) override;
    std::int32_t getStatusSchedule(std::int32_t index) override;
    std::int32_t readyToNextTimer(std::int32_t index) override;
    void addSecond(void* systemTime, double seconds) override;
    std::int32_t clearAllAlarmsFile() override;
    std::int32_t exportZVK2TXT(const QString& path) override;
    std::int32_t setRangeViewAlarm_ZV(void* record) override;
    std::int32_t linkFromFile(const QString& path) override;
    std::int32_t saveSpectrum() override;
    std::int32_t setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third) override;
    std::int32_t setHandleBufferDatiTest(std::int16_t channel, void* record) override;
    std::int32_t setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
        std::int32_t period, std::int32_t stabilisation) override;
    std::int32_t setStartTest(std::int32_t on) override;
    float startPhaseTest(float a, float b) override;
    std::int32_t setTypeFilterEnabled(std::int32_t on) override;
    std::int32_t setOnlyMeanView(std::int32_t on) override;
    std::int32_t setEnabledView(std::int32_t on) override;
    std::int32_t getAlertBoxCOM(std::int32_t& port) override;

    // A serial as the device list holds it: at most 16 bytes, blank-padded to 16.
    static QByteArray listSerial(const QString& serial);

private:
    // Only declared here, which keeps the table's contents out of this header. The constructor and
    // destructor must be defined where Exports is complete, because unique_ptr needs the full type
    // to delete it.
    struct Exports;
    const Exports& exports() const;

    void* module_ = nullptr;
    std::unique_ptr<Exports> exports_;
    QString loadError_;
};

}  // namespace shell
