#pragma once

#include <QString>

namespace shell {

// What the shell's helpers need of the main window.
class MainFramePort {
public:
    virtual ~MainFramePort() = default;

    // The main window's outer geometry in twips.
    virtual int top() const = 0;
    virtual int left() const = 0;
    virtual int height() const = 0;
    virtual int width() const = 0;

    // Panel 1 of the status bar.
    virtual void setStatusText(const QString& text) = 0;
    virtual void refreshStatusBar() = 0;
};

}  // namespace shell
