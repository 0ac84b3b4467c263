#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace shell {
class DeviceConfigStore;
class DeviceWindowPort;
struct IniSettings;
}

namespace alarms {

// "Apply to open devices": the alias choice to every idle live window, the e-mail values to every
// live window, acquiring or not, and on to its engine, and the colours to every window in use.
// E-mail switched on for a window that records starts the e-mail part of its alarm run, so that
// its next alarm is mailed.
class OpenDevicesApply {
public:
    using ColourStep = std::function<void(shell::DeviceWindowPort&)>;
    using MailRunStart = std::function<void()>;

    static void apply(std::vector<std::unique_ptr<shell::DeviceWindowPort>>& windows, shell::DeviceConfigStore& configs,
        const shell::IniSettings& settings, bool aliasAsSerial, const ColourStep& colours,
        const MailRunStart& startMailRun);

private:
    static void applyAlias(shell::DeviceWindowPort& window, bool aliasAsSerial);
    // True when it switched e-mail on for a window that records.
    static bool applyMailValues(shell::DeviceWindowPort& window, shell::DeviceConfigStore& configs,
        const shell::IniSettings& settings);
};

}  // namespace alarms
