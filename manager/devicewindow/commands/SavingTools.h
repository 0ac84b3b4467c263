#pragma once

#include <QString>

#include <initializer_list>

namespace plotter {
class PlotterCore;
}

namespace shell {
class ToolSet;
}

namespace devicewindow {

class WindowEnginePort;
class TimeMarkers;
class WindowIdentity;
struct DeviceWindowContext;
struct WindowState;

// The tools of a recording that has begun: the saving tools pressed and locked, the live view
// shown as the engine transmits, and where the recording goes.
class SavingTools {
public:
    SavingTools(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        plotter::PlotterCore& plotter, TimeMarkers& markers, const WindowIdentity& identity)
        : state_(state), tools_(tools), engine_(engine), context_(context), plotter_(plotter), markers_(markers),
          identity_(identity)
    {
    }

    // The saving tools named pressed and disabled, then the live-view check; clearTraces
    // empties the traces before that check.
    void showSaving(std::initializer_list<const char*> savingTools, bool clearTraces);
    // "ID_ViewTraces" as the engine transmits; the device list shows "Running" when it does.
    void liveViewCheck();
    // The data folder, the site, and unless names are short the engine's part path.
    QString recordingFolder() const;
    // "ID_FileName" the engine's trace file, "ID_Explorer" pointing at its folder.
    void showRecordingFile();

private:
    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    plotter::PlotterCore& plotter_;
    TimeMarkers& markers_;
    const WindowIdentity& identity_;
};

}  // namespace devicewindow
