#pragma once

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The frame's life: the load, activation, the split-line drag, the close request, full screen
// with its return button, and placing by code.
class WindowLifecycle {
public:
    explicit WindowLifecycle(FormPlotter& form) : form_(form) {}

    void formLoad();
    void activate();
    void splitLineDown();
    void splitLineMove(int y, bool leftHeld);
    void splitLineUp();
    // True cancels the close: while binding, and for the operator's close, which only hides.
    bool queryUnload(int unloadMode);
    void fullScreen(bool full);
    void commandNormalSizeClick();
    // In twips, in normal state.
    void setBounds(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);

private:
    void loadTools();
    void loadVariables();
    void waitFor(bool (FormPlotter::*ready)() const, const char* what);

    FormPlotter& form_;
};

}  // namespace devicewindow
