#pragma once

namespace shell {

class ShellContext;

// The program's shutdown when the main window closes: everything in the reverse direction of
// start-up, the settings saved last.
class Shutdown {
public:
    explicit Shutdown(ShellContext& context) : context_(context) {}

    // False, with nothing done, while start-up or an opening is in progress.
    bool run();

private:
    void closeBoundWindows();
    void unloadDeviceWindows();
    void unloadDialogs();
    // The log's flags and place into the settings; the window stays until the settings are saved.
    void keepLogState();
    void reportUnsavedSettings();

    // The whole context: shutdown stores, closes and unloads nearly everything the context holds.
    ShellContext& context_;
};

}  // namespace shell
