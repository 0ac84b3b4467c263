#pragma once

#include "manager/shell/windows/WindowOpener.h"
#include "platform/sync/ConditionWatch.h"

namespace devicewindow {

class FormPlotter;

// The window's life: the load, activation and the close request.
class WindowLifecycle {
public:
    // Takes the whole window: it loads and closes the window with all its parts.
    explicit WindowLifecycle(FormPlotter& form) : form_(form) {}

    void formLoad();
    void activate();
    // True cancels the close: while binding, for the operator's close, which only hides, and
    // while the engine has still to report ready: the window then closes again when it has.
    bool queryUnload(int unloadMode);
    // A close waits for the engine.
    bool closing() const { return engineWait_.active(); }

private:
    // Where the next close request resumes.
    enum class Step { Start, Release, Finish };

    void loadTools();
    void loadVariables();
    bool release(int unloadMode);
    // Cancels the close at hand; when ready holds (or the limit runs out, logged), the close is
    // asked for again and resumes at next.
    void awaitEngine(bool (FormPlotter::*ready)() const, const char* what, Step next, int unloadMode);
    void engineAnswered(Step next);

    FormPlotter& form_;
    platform::ConditionWatch engineWait_;
    Step step_ = Step::Start;
    // The mode of the close under way; a close by code asked for meanwhile makes it an unload.
    int pendingMode_ = shell::WindowOpener::kClosedByOperator;
};

}  // namespace devicewindow
