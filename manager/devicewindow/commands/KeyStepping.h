#pragma once

#include <QString>

#include <cstdint>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class PaneLayout;
class WindowTimers;
struct DeviceWindowContext;
struct WindowState;

// Stepping a list by one entry, moving the split line, and the window's keyboard: "+" and "-"
// step both gain lists; after any key the keyboard rests for the key-lock interval.
class KeyStepping {
public:
    KeyStepping(WindowState& state, shell::ToolSet& tools, const DeviceWindowContext& context, WindowTimers& timers,
        PaneLayout& layout)
        : state_(state), tools_(tools), context_(context), timers_(timers), layout_(layout)
    {
    }

    // Moves the combo by step entries, never past either end; its change notification then
    // applies the entry.
    void setUpDown(const QString& key, std::int32_t step);
    // Ignored while a move is running.
    void setHorizontal(float value);
    void keyPress(std::int16_t KeyAscii);
    // The key lock's first tick ends it.
    void keyLockEnded();

private:
    WindowState& state_;
    shell::ToolSet& tools_;
    const DeviceWindowContext& context_;
    WindowTimers& timers_;
    PaneLayout& layout_;
};

}  // namespace devicewindow
