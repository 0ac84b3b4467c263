/*
 * Keeps alarm masks, stored trace frames and alarm counters in step across the device windows.
 * Each method is one FleetWalk pass that pairs an action with a window class and, where needed, a
 * further test. The object holds only a reference to the window list, so the counters live in the
 * windows and the list must outlive it.
 */
#include "manager/fleet/commands/FleetAlarms.h"

#include "manager/shell/ports/DeviceWindowPort.h"

namespace fleet {

namespace {

constexpr std::int32_t kEveryModule = 0;
// The module every radio network has: its windows follow any module's thresholds.
constexpr std::int32_t kMasterModule = 1;

}  // namespace

// This does not test that the window is in use; the callers get that from the InUse class of their
// walk.
bool FleetAlarms::isAlarming(shell::DeviceWindowPort& window)
{
    return window.control().maxAlarms() > 0 && window.control().acquiring();
}

bool FleetAlarms::canResizeAlarm(shell::DeviceWindowPort& window)
{
    return window.geometryTwips().state != shell::FormGeometry::kMinimised && window.members().resizable
        && window.scaleHeight() > 0;
}

void FleetAlarms::updateAlarmMaskAll(std::int16_t module) const
{
    FleetWalk::forEach(
        windows(), WindowClass::IdleInstrument,
        [](shell::DeviceWindowPort& window) {
            // Only radio engines read their mask again, but the pane is laid out anew for the
            // others as well.
            if (window.control().radio())
                window.control().updateAlarmMask();
            if (canResizeAlarm(window))
                window.resizeAlarm();
        },
        [module](shell::DeviceWindowPort& window) {
            // A change on module 3 reaches the windows linked as 3 or 1 and passes over 2.
            const std::int32_t linked = window.control().moduleLinked();
            return module == kEveryModule || linked == module || linked == kMasterModule;
        });
}

void FleetAlarms::plotTraceFrameAll(double start, double length, double absoluteTime) const
{
    FleetWalk::forEach(
        windows(), WindowClass::InUse,
        [&](shell::DeviceWindowPort& window) { window.plotTraceFrame(start, length, absoluteTime); },
        [](shell::DeviceWindowPort& window) {
            return !window.members().downloading && !window.control().nameTRC().isEmpty();
        });
}

void FleetAlarms::clearMultipleAlarmAll() const
{
    FleetWalk::forEach(windows(), WindowClass::InUse,
        [](shell::DeviceWindowPort& window) { window.members().activeMultipleAlarm = false; });
}

std::int32_t FleetAlarms::countAlarming(const FleetWalk::Test& also) const
{
    std::int32_t count = 0;
    // The extra test may be empty, and calling an empty std::function throws, so it is checked
    // before use.
    FleetWalk::forEach(
        windows(), WindowClass::InUse, [&count](shell::DeviceWindowPort&) { ++count; },
        [&also](shell::DeviceWindowPort& window) { return isAlarming(window) && (!also || also(window)); });
    return count;
}

std::int32_t FleetAlarms::countAlarmingWindows() const
{
    return countAlarming({});
}

// The engines may change between the two counts; nothing holds them meanwhile.
bool FleetAlarms::isAllAlarmsReady() const
{
    // With three alarming windows of which two have a non-zero countAlmReady, 2 is compared with 3
    // and the result is false.
    const std::int32_t ready
        = countAlarming([](shell::DeviceWindowPort& window) { return window.members().countAlmReady != 0; });
    return ready == countAlarmingWindows();
}

// A window that has stopped acquiring fails the test and keeps its counters.
void FleetAlarms::resetAlarmCountersAll() const
{
    FleetWalk::forEach(
        windows(), WindowClass::InUse,
        [](shell::DeviceWindowPort& window) {
            window.members().countAlm = 0;
            window.members().countAlmReady = 0;
            window.stopTimerTimeOutEvents();
        },
        &FleetAlarms::isAlarming);
}

void FleetAlarms::beepAll() const
{
    FleetWalk::forEach(windows(), WindowClass::InUse, [](shell::DeviceWindowPort& window) { window.control().beep(); });
}

}  // namespace fleet
