#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace shell {
class FleetPort;
struct ProgramGlobals;
}  // namespace shell

namespace devicewindow {

class PaneLayout;
class WindowFrame;
struct WindowState;

// The frame's size: full screen with its return button, the drag of the line between the
// panes, and placing by code.
class WindowSizing {
public:
    // Place and size in twips, in the normal state.
    using Placer = std::function<void(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)>;

    // window holds the toolbars full screen hides; placeQuietly places the window without a
    // layout meanwhile.
    WindowSizing(WindowState& state, WindowFrame& frame, PaneLayout& layout, QWidget& window,
        const shell::ProgramGlobals& globals, shell::FleetPort& fleet, Placer placeQuietly);

    void splitLineDown();
    void splitLineMove(int y, bool leftHeld);
    void splitLineUp();
    void fullScreen(bool full);
    void commandNormalSizeClick();
    // In twips, in normal state.
    void setBounds(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);

private:
    WindowState& state_;
    WindowFrame& frame_;
    PaneLayout& layout_;
    QWidget& window_;
    const shell::ProgramGlobals& globals_;
    shell::FleetPort& fleet_;
    Placer placeQuietly_;
};

}  // namespace devicewindow
