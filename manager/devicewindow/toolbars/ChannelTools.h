#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;
class ToolState;
class TraceGainsAndGrid;
class TraceSetup;
struct DeviceWindowContext;
struct WindowState;

// The channel-group tools and the per-channel tools: what the engine records and which traces
// show, the mask sent when the operator changes the groups, and the gain tools by group.
class ChannelTools {
public:
    static constexpr int kChannelKinds = 12;
    // The per-channel tool of each channel kind.
    static const std::array<QString, kChannelKinds>& channelToolKeys();

    // config is the bound configuration, whose channel mask the tools show.
    ChannelTools(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        const ToolState& toolState, TraceSetup& traces, TraceGainsAndGrid& gains,
        std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), engine_(engine), context_(context), toolState_(toolState), traces_(traces),
          gains_(gains), config_(std::move(config))
    {
    }

    // False for a number that is no channel kind.
    bool isChannelToolPressed(std::int16_t kind) const;
    void pressAllChannels();
    // Group and per-channel tools from the engine's groups and the configuration's mask.
    void updateChannelTools();
    // Sends the groups the tools select; a selection without a trace group is refused.
    void checkAndSendChannels();
    // The groups the group tools select, as the mask sent to the engine.
    std::int32_t selectedGroups() const;
    // A selection without a trace group (none, or the trigger alone) is never sent.
    static bool isSendable(std::int32_t groups);
    // The per-channel tools of each pressed group shown, the others hidden.
    void pressButton();
    // The velocity and acceleration gain tools by the engine's groups.
    void gainViewVisible();

private:
    void showGroupsOfTheEngine(std::int16_t kinds, std::int32_t channelMask);
    void holdSampleRateGroups();
    void enableGroupTools(bool enabled);

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    const ToolState& toolState_;
    TraceSetup& traces_;
    TraceGainsAndGrid& gains_;
    std::function<shell::DeviceConfig&()> config_;
};

}  // namespace devicewindow
