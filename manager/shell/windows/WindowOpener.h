#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QObject;

namespace shell {

// Binding and releasing device windows.
class WindowOpener {
public:
    // How a window is closed: by the close box or the system menu (the window only hides), by
    // the program's shutdown, or by the program unloading the window.
    enum UnloadMode : int { kClosedByOperator = 0, kUnloadAtShutdown = -1, kUnloadByCode = 1 };

    virtual ~WindowOpener() = default;

    // 0 opened; negative when no window could be had; otherwise the window's own result.
    virtual std::int32_t openWindow(const QString& serialOrPath, bool isFile, bool showErrors) = 0;
    // True when a window with that key was found and closed.
    virtual bool closeWindow(const QString& key, int unloadMode, bool isFile) = 0;
    // The number of windows to reopen (and reopened unless countOnly); -1 on a failure.
    virtual int reopenLastWindows(bool countOnly) = 0;
    // True while a window binds; the binding lets events through meanwhile.
    virtual bool isBinding() const = 0;
    // Runs from the event loop once no window binds; nothing runs when the receiver has gone.
    virtual void whenNotBinding(QObject& receiver, std::function<void()> run) = 0;
};

}  // namespace shell
