#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// Binding and releasing device windows.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;

    // 0 opened; negative when no window could be had; otherwise the window's own result.
    virtual std::int32_t openWindow(const QString& serialOrPath, bool isFile, bool showErrors) = 0;
    // True when a window with that key was found and closed.
    virtual bool closeWindow(const QString& key, int unloadMode, bool isFile) = 0;
    // The number of windows to reopen (and reopened unless countOnly); -1 on a failure.
    virtual int reopenLastWindows(bool countOnly) = 0;
};

}  // namespace shell
