#include "manager/devicewindow/commands/ChannelCommands.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/TraceSetup.h"
#include "manager/devicewindow/toolbars/ChannelTools.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/sync/PumpUntil.h"

namespace devicewindow {

namespace {

// Which alarm channels a dropped group stops watching, and on which module.
enum class AlarmRelease {
    // None.
    Keep,
    // Those of the linked module, saved to the instrument, when the window has alarms.
    LinkedModule,
    // Those of module 0, not saved, whether or not the window has alarms.
    ModuleZero,
};

constexpr int kGroupAlarmChannels = 3;

}  // namespace

struct ChannelCommands::GroupRow {
    const char* key;
    std::int32_t bit;
    void (shell::FleetPort::*all)(std::int32_t state);
    AlarmRelease release;
    std::int16_t firstAlarmChannel;
};

const ChannelCommands::GroupRow& ChannelCommands::row(Group group)
{
    static const GroupRow rows[] = {
        {"ID_High", 1, &shell::FleetPort::setHighChannelsAll, AlarmRelease::LinkedModule, 0},
        {"ID_Low", 2, &shell::FleetPort::setLowChannelsAll, AlarmRelease::LinkedModule, 3},
        {"ID_Accelerometer", 4, &shell::FleetPort::setAccelerometerChannelsAll, AlarmRelease::ModuleZero, 0},
        {"ID_Trigger", 8, &shell::FleetPort::setTriggerChannelsAll, AlarmRelease::Keep, 0},
    };
    return rows[static_cast<int>(group)];
}

bool ChannelCommands::pressed(const char* key) const
{
    return tools_.tool(QString::fromLatin1(key)).isPressed();
}

void ChannelCommands::channel(const char* key, std::int32_t kind)
{
    const QString name = QString::fromLatin1(key);
    if (context_.globals.allDevicesMode)
        context_.fleet.setChannelButtonAll(name, kind, pressed(key) ? 1 : 0);
    else
        traces_.setIDChannel(name, kind);
}

void ChannelCommands::group(Group group)
{
    const GroupRow& r = row(group);
    const bool on = pressed(r.key);
    if (context_.globals.allDevicesMode) {
        (context_.fleet.*r.all)(on ? 1 : 0);
        return;
    }
    shell::Tool& tool = tools_.tool(QString::fromLatin1(r.key));
    if (!on && !ChannelTools::isSendable(channels_.selectedGroups() - tool.value().toInt())) {
        // The instrument would record no trace group: the group stays, and so do its alarms.
        pressQuietly(tools_, state_.enableKeys, QString::fromLatin1(r.key), true);
        return;
    }
    tool.setValue(on ? r.bit : 0);
    if (!on)
        releaseAlarmChannels(r);
    channels_.checkAndSendChannels();
}

void ChannelCommands::releaseAlarmChannels(const GroupRow& r)
{
    if (r.release == AlarmRelease::Keep)
        return;
    if (r.release == AlarmRelease::ModuleZero) {
        for (std::int16_t c = 0; c < kGroupAlarmChannels; ++c)
            engine_.setAlarmActiveChannel(0, c, false);
        return;
    }
    if (!state_.withAlarms)
        return;
    // The linked module can change while the instrument is asked, so it is read at every use.
    const auto linked = [this] { return static_cast<std::int16_t>(engine_.moduleLinked()); };
    for (std::int16_t c = r.firstAlarmChannel; c < r.firstAlarmChannel + kGroupAlarmChannels; ++c)
        engine_.setAlarmActiveChannel(linked(), c, false);
    engine_.saveThreshold(linked());
    if (pressed("ID_SetAlarms") && context_.setAlarm.isVisible())
        context_.setAlarm.readSoglie(state_.indexPlot, linked());
}

void ChannelCommands::setAlarms()
{
    shell::SetAlarmPort& dialog = context_.setAlarm;
    if (!pressed("ID_SetAlarms")) {
        dialog.setIndex(-1);
        dialog.hide();
        platform::pumpOnce();
        return;
    }
    dialog.setIndex(state_.indexPlot);
    dialog.setTitle(state_.title);
    dialog.updateForm();
    dialog.readSoglie(state_.indexPlot, engine_.moduleLinked());
    dialog.setCommandSaveAllVisible(true);
    dialog.show();
    dialog.setFocus();
    // While the instrument acquires the dialog keeps its state.
    if (!engine_.acquiring())
        dialog.setEnabled(true);
    platform::pumpOnce();
}

}  // namespace devicewindow
