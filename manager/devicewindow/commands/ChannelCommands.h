#pragma once

#include <QString>

#include <cstdint>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class ChannelTools;
class TraceSetup;
class WindowEnginePort;
struct DeviceWindowContext;
struct WindowState;

// The toolbar commands that choose the channels shown and the channel groups recorded, and
// that give the threshold dialog to this window. A group dropped here also stops watching its
// alarm channels.
class ChannelCommands {
public:
    enum class Group { High, Low, Accelerometer, Trigger };

    ChannelCommands(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine,
        const DeviceWindowContext& context, TraceSetup& traces, ChannelTools& channels)
        : state_(state), tools_(tools), engine_(engine), context_(context), traces_(traces), channels_(channels)
    {
    }

    // A per-channel tool and the channel kind it stands for.
    void channel(const char* key, std::int32_t kind);
    void group(Group group);
    void setAlarms();

private:
    struct GroupRow;
    static const GroupRow& row(Group group);
    void releaseAlarmChannels(const GroupRow& row);
    bool pressed(const char* key) const;

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    TraceSetup& traces_;
    ChannelTools& channels_;
};

}  // namespace devicewindow
