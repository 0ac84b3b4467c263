#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class AlarmPane;
class WindowEnginePort;
class InfoBanner;
struct DeviceWindowContext;
struct WindowState;

// The toolbar commands that record: saving on the PC and in the instrument together, in the
// instrument's memory, on the PC, the text-export flag of saving, and the live traces.
class RecordingCommands {
public:
    // config is the bound configuration, the recording flags of which a save keeps.
    RecordingCommands(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        InfoBanner& banner, AlarmPane& alarms, std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), engine_(engine), context_(context), banner_(banner), alarms_(alarms),
          config_(std::move(config))
    {
    }

    void save();
    void saveOnZelvark();
    void saveOnFile();
    void exportFlag();
    void viewTraces();

private:
    void saveHere();
    bool pressed(const char* key) const;
    // The banner in the configuration's information colour.
    void showInfo(const QString& text, std::int32_t seconds);

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    InfoBanner& banner_;
    AlarmPane& alarms_;
    std::function<shell::DeviceConfig&()> config_;
};

}  // namespace devicewindow
