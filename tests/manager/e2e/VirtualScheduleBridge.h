#pragma once

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/bridge/LoadedBridge.h"
#include "tests/support/VirtualTimers.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/schedule/ScheduleTiming.h"
#include "usbbridge/schedule/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class ManualClock;
}

namespace e2etest {

// The real bridge library, with its recording scheduler replaced by one in this process on a
// manual clock: the schedule calls reach that scheduler, whose steps are posted to the program's
// main window as the library posts them; every other call reaches the library.
class VirtualScheduleBridge final : public shell::BridgeApi {
public:
    // A step as posted, at its virtual time in ms from the bridge's making.
    struct Posted {
        std::int64_t atMs;
        std::uint32_t step;
        std::int32_t slot;
    };

    explicit VirtualScheduleBridge(platform::ManualClock& clock);

    // Where the steps go once the main window exists; those posted before go there then, as
    // stored entries are registered while the program starts.
    void setTarget(QObject* window);
    // Runs after each due timer, so that its steps are handled at its moment.
    void setSettle(std::function<void()> settle) { settle_ = std::move(settle); }
    zvtest::VirtualTimers& timers() { return timers_; }
    bridge::Scheduler& scheduler() { return scheduler_; }
    std::int64_t nowMs() const;
    const std::vector<Posted>& posted() const { return posted_; }
    // The scheduler finds the instruments as the library's record lists them now.
    void refreshDevices();

    bool load() override { return real_.load(); }
    std::int32_t setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3) override;
    std::int32_t initDLL() override;
    std::int32_t destroyDLL() override { return real_.destroyDLL(); }
    std::int32_t setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build) override;
    std::int32_t setHandleZV(std::uint32_t window) override { return real_.setHandleZV(window); }
    std::int32_t setPathFile(const QString& traceFolder, const QString& alarmFolder, const QString& allAlarmsFile,
        const QString& logFolder) override;
    void setHandleLog(shared::LogRing* ring) override { real_.setHandleLog(ring); }
    double bridgeRandom() override { return real_.bridgeRandom(); }
    std::int32_t getListDevices() override { return real_.getListDevices(); }
    std::int32_t getDevicesInfoLink(shared::DevicesInfoLink& out) override { return real_.getDevicesInfoLink(out); }
    std::int32_t setDevicesInfoLink(const shared::DevicesInfoLink& record) override
    {
        return real_.setDevicesInfoLink(record);
    }
    QString getSerialNumber(std::int32_t slot) override { return real_.getSerialNumber(slot); }
    std::int32_t setLocalTimeAll() override { return real_.setLocalTimeAll(); }
    std::int32_t zelvarkBeep(const QString& serial) override { return real_.zelvarkBeep(serial); }

    std::int16_t setSchedule(void* entry) override;
    std::int16_t deleteSchedule(const void* entry) override;
    std::int32_t getStatusSchedule(std::int32_t index) override { return scheduler_.getStatusSchedule(index); }
    std::int32_t readyToNextTimer(std::int32_t index) override;
    void addSecond(void* systemTime, double seconds) override;

    std::int32_t clearAllAlarmsFile() override { return real_.clearAllAlarmsFile(); }
    std::int32_t exportZVK2TXT(const QString& path) override { return real_.exportZVK2TXT(path); }
    std::int32_t setRangeViewAlarm_ZV(void* record) override { return real_.setRangeViewAlarm_ZV(record); }
    std::int32_t linkFromFile(const QString& path) override { return real_.linkFromFile(path); }
    std::int32_t saveSpectrum() override { return real_.saveSpectrum(); }
    std::int32_t setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third) override
    {
        return real_.setHandleBufferVppDevStd(channel, peakToPeak, deviation, third);
    }
    std::int32_t setHandleBufferDatiTest(std::int16_t channel, void* record) override
    {
        return real_.setHandleBufferDatiTest(channel, record);
    }
    std::int32_t setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
        std::int32_t period, std::int32_t stabilisation) override
    {
        return real_.setTest(index, frequency, cutOff, n, gain, period, stabilisation);
    }
    std::int32_t setStartTest(std::int32_t on) override { return real_.setStartTest(on); }
    float startPhaseTest(float a, float b) override { return real_.startPhaseTest(a, b); }
    std::int32_t setTypeFilterEnabled(std::int32_t on) override { return real_.setTypeFilterEnabled(on); }
    std::int32_t setOnlyMeanView(std::int32_t on) override { return real_.setOnlyMeanView(on); }
    std::int32_t setEnabledView(std::int32_t on) override { return real_.setEnabledView(on); }
    std::int32_t getAlertBoxCOM(std::int32_t& port) override { return real_.getAlertBoxCOM(port); }

private:
    void post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

    shell::LoadedBridge real_;
    platform::ManualClock& clock_;
    std::chrono::steady_clock::time_point origin_;
    zvtest::VirtualTimers timers_;
    bridge::DeviceLists lists_;
    bridge::ScheduleTiming timing_;
    bridge::Scheduler scheduler_;
    QPointer<QObject> target_;
    std::function<void()> settle_;
    std::vector<Posted> posted_;
    std::vector<Posted> undelivered_;
};

}  // namespace e2etest
