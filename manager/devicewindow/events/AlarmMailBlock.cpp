#include "manager/devicewindow/events/AlarmMailBlock.h"

#include "manager/shell/settings/DeviceConfig.h"

#include <cstring>

namespace devicewindow {

shared::AlarmSettingsBlock alarmMailBlock(const shell::DeviceConfig& config)
{
    const shell::DeviceConfigBlock3& view = config.block3;
    shared::AlarmSettingsBlock block{};
    std::memcpy(block.unread0.data(), &view.mailInterval, sizeof view.mailInterval);
    block.eventsPerMail = view.mailEvents;
    block.lineCounter = view.mailValue3;
    // Alarm lines are written, and mailed, while e-mail is on for the device.
    block.writeTexts = view.mailEnabled;
    block.mail = view.mailEnabled;
    block.reportStyle = 0;
    return block;
}

}  // namespace devicewindow
