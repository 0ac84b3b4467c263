#include "manager/devicewindow/commands/KeyStepping.h"

#include "manager/devicewindow/window/FormPlotter.h"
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
    const shell::Tool& combo = form_.tools().tool(key);
    const int target = combo.index() + step;
    if (target < 0 || target >= combo.entries().size())
        return;
    form_.tools().setComboIndex(key, target);
}

void KeyStepping::setHorizontal(float value)
{
    WindowState& state = form_.state();
    if (!state.horizontalEnabled)
        return;
    state.horizontalEnabled = false;
    form_.setLineHorizontalValue(value);
    state.horizontalEnabled = true;
}

void KeyStepping::keyPress(std::int16_t KeyAscii)
{
    WindowState& state = form_.state();
    if (!state.keyReady)
        return;
    state.keyReady = false;
    form_.addLogLine(QStringLiteral("key: ") + QString::number(KeyAscii));
    const std::int32_t step = KeyAscii == kLarger ? -1 : KeyAscii == kSmaller ? 1 : 0;
    if (step != 0) {
        for (const char* list : kGainLists) {
            const QString key = QString::fromLatin1(list);
            if (form_.context().globals.allDevicesMode)
                form_.context().fleet.setUpDownAll(key, step);
            else
                setUpDown(key, step);
        }
    }
    form_.timers().TimerTimeOutKeyPress.start();
}

void KeyStepping::keyLockEnded()
{
    form_.timers().TimerTimeOutKeyPress.stop();
    form_.state().keyReady = true;
}

}  // namespace devicewindow
