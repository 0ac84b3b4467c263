#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QTimer;
class QWidget;

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

class WindowEnginePort;
struct DeviceWindowContext;
struct WindowState;

// What the alarm pane uses of its window.
struct AlarmPaneLinks {
    WindowState& state;
    WindowEnginePort& engine;
    const DeviceWindowContext& context;
    std::function<shell::DeviceConfig&()> config;
    // The pane's frame below the split line, placed by the window's layout.
    QWidget& frameAlarm;
    // The popup's time-out.
    QTimer& popupTimer;
    // The banner over the traces: text, OLE colour, seconds.
    std::function<void(const QString&, std::int32_t, std::int32_t)> showBanner;
    // One log line of the window.
    std::function<void(const QString&)> logLine;
    // The window's outer width in twips, and its widening.
    std::function<int()> windowWidth;
    std::function<void(int)> setWindowWidth;
    // This window or the main window is minimised; this window is hidden.
    std::function<bool()> isMinimised;
    std::function<bool()> isHidden;
    // This window's stored traces of an absolute time (start, length, alarm time line time).
    std::function<void(double, double, double)> plotTraceFrame;
    // This window's live traces again in place of stored ones.
    std::function<void()> showLivePages;
};

}  // namespace devicewindow
