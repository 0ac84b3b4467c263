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
// live window, acquiring or not, and the colours to every window in use.
class OpenDevicesApply {
public:
    using ColourStep = std::function<void(shell::DeviceWindowPort&)>;

    static void apply(std::vector<std::unique_ptr<shell::DeviceWindowPort>>& windows, shell::DeviceConfigStore& configs,
        const shell::IniSettings& settings, bool aliasAsSerial, const ColourStep& colours);

private:
    static void applyAlias(shell::DeviceWindowPort& window, bool aliasAsSerial);
    static void applyMailValues(shell::DeviceWindowPort& window, shell::DeviceConfigStore& configs,
        const shell::IniSettings& settings);
};

}  // namespace alarms
