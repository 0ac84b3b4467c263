/*
 * Keeps the toolbar's channel groups, the single channel tools and the engine's group mask in
 * step. Towards the toolbar, updateChannelTools shows the engine's groups and the configured
 * channels, or a fixed choice at the pulse mode rate. Towards the engine, checkAndSendChannels
 * adds up the groups' values, sends the mask and reads back what the engine took before it adapts
 * the traces and gains. One table ties each group to its bit and its run of channel tools, and
 * both directions go through it.
 */
#include "manager/devicewindow/toolbars/ChannelTools.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/panes/TraceSetup.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/toolbars/ToolState.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/ports/SetAlarmPort.h"

#include <initializer_list>

namespace devicewindow {

namespace {

// A group's tool, its bit in the engine's mask, and its channels as a run of kinds: firstKind 3
// with kinds 3 covers 3, 4 and 5.
struct Group {
    const char* tool;
    std::int32_t bit;
    int firstKind;
    int kinds;
};

// In the order the engine's mask counts them.
constexpr Group kGroups[] = {
    {"ID_High", 1, 0, 3},
    {"ID_Low", 2, 3, 3},
    {"ID_Accelerometer", 4, 6, 3},
    {"ID_Trigger", 8, 9, 1},
    {"ID_GPS", 16, 10, 1},
    {"ID_SYNC", 32, 11, 1},
};
constexpr std::int32_t kTriggerOnly = 8;
// The same number as the next constant but used differently: this one is compared with the whole
// mask, the other tests a single bit.
constexpr std::int32_t kAccelerometerOnly = 4;
constexpr std::int32_t kAccelerometerBit = 4;
// The synchronisation channel's tool is shown, never pressed from the mask.
constexpr int kSyncKind = 11;
// The rate of the instrument's pulse mode, with its fixed groups.
constexpr std::int32_t kPulseModeRate = 32768;
// The groups that enabling or disabling covers.
constexpr const char* kSelectableGroups[] = {"ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger"};

const char* const kVelocityGainTools[] = {"ID_GainViewVelDown", "ID_GainViewVelUp", "ID_GainViewVel"};
const char* const kAccelerationGainTools[] = {"ID_GainViewAccDown", "ID_GainViewAccUp", "ID_GainViewAcc"};

}  // namespace

const std::array<QString, ChannelTools::kChannelKinds>& ChannelTools::channelToolKeys()
{
    // The position in this array is the channel's kind. It must agree with firstKind in kGroups
    // and with the bit numbers of the channel mask, so entries cannot be moved on their own.
    static const std::array<QString, kChannelKinds> keys{QStringLiteral("ID_North_Hi"),
        QStringLiteral("ID_East_Hi"), QStringLiteral("ID_Up_Hi"), QStringLiteral("ID_North_Low"),
        QStringLiteral("ID_East_Low"), QStringLiteral("ID_Up_Low"), QStringLiteral("ID_X"), QStringLiteral("ID_Y"),
        QStringLiteral("ID_Z"), QStringLiteral("ID_T"), QStringLiteral("ID_G"), QStringLiteral("ID_S")};
    return keys;
}

bool ChannelTools::isChannelToolPressed(std::int16_t kind) const
{
    // The kind is used as an array index below, so one outside the table counts as not pressed.
    if (kind < 0 || kind >= kChannelKinds)
        return false;
    return tools_.tool(channelToolKeys()[static_cast<std::size_t>(kind)]).isPressed();
}

void ChannelTools::pressAllChannels()
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    for (const QString& key : channelToolKeys())
        tools_.setPressed(key, true);
}

void ChannelTools::updateChannelTools()
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    // At this rate the engine's groups and the configured mask are not consulted, and the group
    // tools stay disabled even when the window is not busy.
    if (engine_.frequency() == kPulseModeRate) {
        holdSampleRateGroups();
        enableGroupTools(false);
        return;
    }
    showGroupsOfTheEngine(engine_.kindOfChannels(), config_().block3.channelMask);
    enableGroupTools(!toolState_.isBusy());
}

void ChannelTools::showGroupsOfTheEngine(std::int16_t kinds, std::int32_t channelMask)
{
    for (const Group& group : kGroups) {
        const QString key = QString::fromLatin1(group.tool);
        // Kinds of 5 is 1 + 4: the high and accelerometer groups are present, the others are not.
        const bool present = (kinds & group.bit) != 0;
        tools_.setPressed(key, present);
        // The tool's value carries its bit, or 0 when absent, which is what selectedGroups adds up
        // later.
        tools_.tool(key).setValue(present ? group.bit : 0);
        for (int kind = group.firstKind; kind < group.firstKind + group.kinds; ++kind) {
            const QString& channel = channelToolKeys()[static_cast<std::size_t>(kind)];
            tools_.tool(channel).setVisible(present);
            // Channel bits are numbered by kind: the first accelerometer channel, kind 6, is bit
            // 64. Channels of an absent group are hidden but keep their pressed state.
            if (present && kind != kSyncKind)
                tools_.setPressed(channel, (channelMask & (1 << kind)) != 0);
        }
    }
}

// Sets the four selectable groups to a fixed choice, high and low pressed, and leaves the GPS and
// synchronisation tools as they are.
void ChannelTools::holdSampleRateGroups()
{
    context_.setAlarm.hide();
    tools_.setPressed(QStringLiteral("ID_High"), true);
    tools_.setPressed(QStringLiteral("ID_Low"), true);
    tools_.setPressed(QStringLiteral("ID_Accelerometer"), false);
    tools_.setPressed(QStringLiteral("ID_Trigger"), false);
}

void ChannelTools::enableGroupTools(bool enabled)
{
    for (const char* key : kSelectableGroups)
        tools_.tool(QString::fromLatin1(key)).setEnabled(enabled);
}

std::int32_t ChannelTools::selectedGroups() const
{
    std::int32_t mask = 0;
    // Adds the tools' values, not their pressed states. With each tool holding its own bit or 0,
    // the sum equals the mask.
    for (const Group& group : kGroups)
        mask += tools_.tool(QString::fromLatin1(group.tool)).value().toInt();
    return mask;
}

bool ChannelTools::isSendable(std::int32_t groups)
{
    // An empty mask and the trigger alone (8) are refused; the trigger with the high group (9)
    // passes.
    return groups != 0 && groups != kTriggerOnly;
}

void ChannelTools::checkAndSendChannels()
{
    const std::int32_t mask = selectedGroups();
    if (!isSendable(mask)) {
        // Nothing is sent for such a mask; the high group's tool is pressed instead and the engine
        // stays as it was.
        pressQuietly(tools_, state_.enableKeys, QStringLiteral("ID_High"), true);
        return;
    }
    // Must come before the comparison below, which asks the engine for the groups it now has.
    context_.fleet.setKindOfChannels(state_.windowKey, mask);
    // The engine_ keeps its groups for a mask it cannot record; the tools_ then show its groups.
    if (engine_.kindOfChannels() != mask) {
        updateChannelTools();
        return;
    }
    // From here on the engine has the new mask, so the traces are set from its new channel count.
    gainViewVisible();
    traces_.setTraces(static_cast<std::int16_t>(engine_.channels()), 0, 0);
    pressButton();
    gains_.gainMoving();
}

void ChannelTools::pressButton()
{
    const shell::KeysOff quiet(state_.enableKeys);
    for (const Group& group : kGroups) {
        // Goes by the pressed state of the group's tool, not by its value or the engine's mask,
        // and changes just the visibility of the channels.
        const bool pressed = tools_.tool(QString::fromLatin1(group.tool)).isPressed();
        for (int kind = group.firstKind; kind < group.firstKind + group.kinds; ++kind)
            tools_.tool(channelToolKeys()[static_cast<std::size_t>(kind)]).setVisible(pressed);
    }
}

void ChannelTools::gainViewVisible()
{
    const std::int16_t kinds = engine_.kindOfChannels();
    // A mask of 4 shows the acceleration gains alone, 1 the velocity gains alone, and 5 shows
    // both.
    const bool velocity = kinds != kAccelerometerOnly;
    const bool acceleration = kinds == kAccelerometerOnly || (kinds & kAccelerometerBit) != 0;
    for (const char* key : kVelocityGainTools)
        tools_.tool(QString::fromLatin1(key)).setVisible(velocity);
    for (const char* key : kAccelerationGainTools)
        tools_.tool(QString::fromLatin1(key)).setVisible(acceleration);
}

}  // namespace devicewindow
