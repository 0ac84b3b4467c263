/*
 * Runs the recording scheduler in the test's own process on a manual clock and passes the other
 * bridge calls on to the loaded library. When a virtual timer falls due, the device record is
 * first fetched from the library, then the scheduler handles the timer, and the steps it produces
 * come back through post, which queues them for the main window; the settle callback runs last.
 * Steps produced before a window is set are held and handed over in order once it is.
 */
#include "tests/manager/e2e/VirtualScheduleBridge.h"

#include "platform/messages/PostedMessage.h"
#include "platform/time/ManualClock.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "shared/ScheduleEntry.h"
#include "shared/SystemTime.h"

#include <QCoreApplication>

namespace e2etest {

// The clock is held by reference and must outlive the bridge. posted_ and undelivered_ are built
// after scheduler_, so the scheduler may call post only once construction is over.
VirtualScheduleBridge::VirtualScheduleBridge(platform::ManualClock& clock)
    : clock_(clock),
      origin_(clock.steadyNow()),
      timers_(clock),
      scheduler_({timers_, [this](std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
                      post(message, wParam, lParam);
                  },
                     lists_, timing_},
          clock)
{
    timers_.setProcedure([this](std::uint32_t id) {
        refreshDevices();
        scheduler_.scheduleTimerProc(id);
        if (settle_)
            settle_();
    });
}

std::int64_t VirtualScheduleBridge::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.steadyNow() - origin_).count();
}

void VirtualScheduleBridge::refreshDevices()
{
    real_.getDevicesInfoLink(lists_.current());
}

std::int32_t VirtualScheduleBridge::setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3)
{
    return real_.setProgram(programId, value2, value3);
}

std::int32_t VirtualScheduleBridge::initDLL()
{
    scheduler_.reset();
    return real_.initDLL();
}

std::int32_t VirtualScheduleBridge::setVersionZV(
    std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build)
{
    return real_.setVersionZV(major, minor, revision, build);
}

std::int32_t VirtualScheduleBridge::setPathFile(
    const QString& traceFolder, const QString& alarmFolder, const QString& allAlarmsFile, const QString& logFolder)
{
    return real_.setPathFile(traceFolder, alarmFolder, allAlarmsFile, logFolder);
}

std::int16_t VirtualScheduleBridge::setSchedule(void* entry)
{
    // Brought up to date first, as the scheduler finds the instruments in lists_.
    refreshDevices();
    return scheduler_.setSchedule(*static_cast<shared::ScheduleEntry*>(entry));
}

std::int16_t VirtualScheduleBridge::deleteSchedule(const void* entry)
{
    return scheduler_.deleteSchedule(*static_cast<const shared::ScheduleEntry*>(entry));
}

std::int32_t VirtualScheduleBridge::readyToNextTimer(std::int32_t index)
{
    scheduler_.readyToNextTimer(index);
    return 0;
}

void VirtualScheduleBridge::addSecond(void* systemTime, double seconds)
{
    *static_cast<shared::SystemTime*>(systemTime) = scheduler_.addSecond(seconds);
}

void VirtualScheduleBridge::setTarget(QObject* window)
{
    target_ = window;
    for (const Posted& step : undelivered_)
        QCoreApplication::postEvent(target_, new platform::PostedMessage(shared::WEPM_SCHEDULE, step.step, step.slot));
    undelivered_.clear();
}

void VirtualScheduleBridge::post(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam)
{
    // Schedule steps are logged whether or not a window is set, so a held step is in both vectors.
    // Any other message is dropped while there is no window.
    if (message == shared::WEPM_SCHEDULE)
        posted_.push_back({nowMs(), wParam, lParam});
    if (target_)
        QCoreApplication::postEvent(target_, new platform::PostedMessage(message, wParam, lParam));
    else if (message == shared::WEPM_SCHEDULE)
        undelivered_.push_back({nowMs(), wParam, lParam});
}

}  // namespace e2etest
