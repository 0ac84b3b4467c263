#pragma once

#include "manager/shell/bridge/BridgeApi.h"
#include "shared/DevicesInfoLink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace shelltest {

// The bridge as a call log: every export called, with its arguments, in order. A call can be
// given something to do while it runs (as getListDevices posts its notification), and the
// window handed to setHandleZV receives what post() sends.
class RecordingBridge : public shell::BridgeApi {
public:
    QStringList calls;
    // Run inside the call of that export, after it is logged.
    std::map<QString, std::function<void()>> during;
    bool loadable = true;
    std::int32_t initResult = 0;
    std::int32_t linkResult = 0;
    std::int32_t exportResult = 0;
    QString slotZeroSerial = QStringLiteral("QM3/1001");
    std::uint32_t window = 0;
    // The bridge's device-list record, which getDevicesInfoLink copies out when set.
    std::optional<shared::DevicesInfoLink> listed;
    std::int32_t beepResult = 0;
    double randomValue = 0.5;

    // Posts a notification to the window the program handed over, as the bridge does.
    void post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) const;
    // The calls whose names are in names, in order, without arguments.
    QStringList namesOf(const QStringList& names) const;
    QStringList names() const;

    bool load() override;
    std::int32_t setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3) override;
    std::int32_t initDLL() override;
    std::int32_t destroyDLL() override;
    std::int32_t setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build) override;
    std::int32_t setHandleZV(std::uint32_t handle) override;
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
    // The port getAlertBoxCOM finds; none unless set.
    std::int32_t alertBoxFound = 0;
    // The test bench's buffers by channel, and the arguments of every setTest.
    struct TestStep {
        std::int16_t index;
        float frequency;
        float cutOff;
        std::int32_t n;
        float gain;
        std::int32_t period;
        std::int32_t stabilisation;
    };
    std::map<std::int16_t, std::array<void*, 3>> vppDevStdBuffers;
    std::map<std::int16_t, void*> testRecords;
    std::vector<TestStep> testSteps;

    // Every record handed to setDevicesInfoLink, as its bytes.
    QList<QByteArray> recordsSet;
    void* rangeRecord = nullptr;
    shared::LogRing* ring = nullptr;

private:
    void record(const QString& name, const QStringList& arguments = {});
};

}  // namespace shelltest
