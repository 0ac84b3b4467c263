/*
 * Moves lists and the split line, and turns typed plus and minus characters into list steps.
 * keyPress closes the keyReady gate and starts a timer, and keyLockEnded opens the gate again, so
 * a held key cannot repeat its step faster than the timer allows. In all-devices mode the steps go
 * to the fleet instead of this window's lists.
 */
#include "manager/devicewindow/commands/KeyStepping.h"

#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

namespace {

constexpr std::int16_t kLarger = '+';
constexpr std::int16_t kSmaller = '-';
// The gain lists run from the fewest units per division, the largest traces.
constexpr const char* kGainLists[] = {"ID_GainViewVel", "ID_GainViewAcc"};

}  // namespace

void KeyStepping::setUpDown(const QString& key, std::int32_t step)
{
    // A step that would overshoot is dropped, not shortened: with 5 entries and index 4, a step of
    // 1 gives 5 and nothing moves.
    const shell::Tool& combo = tools_.tool(key);
    const int target = combo.index() + step;
    if (target < 0 || target >= combo.entries().size())
        return;
    tools_.setComboIndex(key, target);
}

void KeyStepping::setHorizontal(float value)
{
    // The flag is down during the layout call, so a notification that leads back here ends at
    // once.
    if (!state_.horizontalEnabled)
        return;
    state_.horizontalEnabled = false;
    layout_.setLineHorizontalValue(value);
    state_.horizontalEnabled = true;
}

void KeyStepping::keyPress(std::int16_t KeyAscii)
{
    if (!state_.keyReady)
        return;
    // Any key closes the gate and is logged, even one that steps nothing.
    state_.keyReady = false;
    context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, QStringLiteral("key: ") + QString::number(KeyAscii)));
    // Larger traces lie towards the start of the lists, so "+" goes back: index 3 becomes 2.
    const std::int32_t step = KeyAscii == kLarger ? -1 : KeyAscii == kSmaller ? 1 : 0;
    if (step != 0) {
        for (const char* list : kGainLists) {
            const QString key = QString::fromLatin1(list);
            if (context_.globals.allDevicesMode)
                context_.fleet.setUpDownAll(key, step);
            else
                setUpDown(key, step);
        }
    }
    timers_.TimerTimeOutKeyPress.start();
}

void KeyStepping::keyLockEnded()
{
    timers_.TimerTimeOutKeyPress.stop();
    state_.keyReady = true;
}

}  // namespace devicewindow
