#pragma once

#include "platform/sync/ConditionWatch.h"

#include <cstddef>
#include <functional>

namespace shell {

class ShellContext;

// The program's shutdown when the main window closes: everything in the reverse direction of
// start-up, the settings saved last. Its waits (the pause after closing the bound windows, a
// device window waiting for its control) are states, not pumps, so that it can begin inside the
// main window's close: what follows a wait runs from a timer, outside any close. It never begins
// or goes on inside another's wait (NestedWaits), such as an open waiting for its instrument:
// the code waiting there still holds the windows it would free.
class Shutdown {
public:
    // finished runs once everything is done, the settings saved.
    Shutdown(ShellContext& context, std::function<void()> finished);

    // False, with nothing done, while start-up or an opening is in progress, inside another's
    // wait, or while a shutdown runs. Otherwise runs as far as it can without waiting.
    bool start();
    bool running() const { return running_; }

private:
    void closeBoundWindows();
    // From the next window on; stops at a window that waits for its control and goes on when it
    // has unloaded.
    void unloadDeviceWindows();
    // Once no window can raise an alarm any more, before the alert window closes the box's port.
    void switchAlertRelayOff();
    void finish();
    void unloadDialogs();
    // The log's flags and place into the settings; the window stays until the settings are saved.
    void keepLogState();
    void reportUnsavedSettings();

    // The whole context: shutdown stores, closes and unloads nearly everything the context holds.
    ShellContext& context_;
    std::function<void()> finished_;
    bool running_ = false;
    std::size_t nextWindow_ = 0;
    // A watch of a condition that never holds, so that what follows the pause runs outside waits.
    platform::ConditionWatch pause_;
    platform::ConditionWatch windowUnloaded_;
    platform::ConditionWatch relaySwitchedOff_;
};

}  // namespace shell
