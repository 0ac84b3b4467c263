#pragma once

#include <QString>

#include <cstdint>

namespace plotter {
class PlotterCore;
}

namespace shell {
class FleetPort;
class ToolSet;
}  // namespace shell

namespace devicewindow {

class AcquisitionLists;
class WindowEnginePort;
class SecondsPerPage;
class TraceGainsAndGrid;
class ViewComboTools;
struct DeviceWindowContext;
struct WindowState;

// The operator's choice in one of the window's lists, applied to this window or, in
// all-devices mode, handed to the fleet for every window it covers. A list changed by code
// notifies the same way, so code that must not act clears enableKeys first.
class ComboCommands {
public:
    // Every list of the toolbars has its own part: the lists reach all of them.
    ComboCommands(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        plotter::PlotterCore& plotter, SecondsPerPage& seconds, TraceGainsAndGrid& gains, ViewComboTools& viewTools,
        AcquisitionLists& lists)
        : state_(state), tools_(tools), engine_(engine), context_(context), plotter_(plotter), seconds_(seconds),
          gains_(gains), viewTools_(viewTools), lists_(lists)
    {
    }

    void onComboChange(const QString& key);

private:
    // A view list: this window's member, or the fleet's for every bound window.
    struct ViewList {
        const char* key;
        void (*single)(ComboCommands& commands, std::int32_t index);
        void (shell::FleetPort::*all)(std::int32_t index);
    };
    static const ViewList kViewLists[];

    void viewList(const ViewList& list, int index);
    void frequency(int index);
    void siteNumber(int index);
    void duration();
    // The lists of the traces in view and of the first of them: the other list gives way when
    // the view would run past the last trace.
    void viewChannels(bool channelsChanged, int index);
    void refreshAmplitudeLabels();

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    plotter::PlotterCore& plotter_;
    SecondsPerPage& seconds_;
    TraceGainsAndGrid& gains_;
    ViewComboTools& viewTools_;
    AcquisitionLists& lists_;
};

}  // namespace devicewindow
