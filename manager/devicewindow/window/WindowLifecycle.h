#pragma once

namespace devicewindow {

class FormPlotter;

// The window's life: the load, activation and the close request.
class WindowLifecycle {
public:
    // Takes the whole window: it loads and closes the window with all its parts.
    explicit WindowLifecycle(FormPlotter& form) : form_(form) {}

    void formLoad();
    void activate();
    // True cancels the close: while binding, and for the operator's close, which only hides.
    bool queryUnload(int unloadMode);

private:
    void loadTools();
    void loadVariables();
    void waitFor(bool (FormPlotter::*ready)() const, const char* what);

    FormPlotter& form_;
};

}  // namespace devicewindow
