#pragma once

#include <QString>

#include <cstdint>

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

    // The size of the area inside the frame that child windows fill, in twips.
    virtual int innerHeight() const = 0;
    virtual int innerWidth() const = 0;

    // Shows or hides the toolbar tool with that key ("ID_Alert").
    virtual void setToolVisible(const QString& key, bool visible) = 0;
    virtual void setToolCaption(const QString& key, const QString& caption) = 0;
    virtual void setToolEnabled(const QString& key, bool enabled) = 0;
    // False for a key the main window does not have.
    virtual bool isToolPressed(const QString& key) const = 0;

    // Panel 1 of the status bar.
    virtual void setStatusText(const QString& text) = 0;
    // Panel 1 until the operator dismisses it; status texts meanwhile wait behind it.
    virtual void setStatusNotice(const QString& text) = 0;
    // Panel 2 of the status bar: the active device window.
    virtual void setStatusWindowText(const QString& text) = 0;
    virtual void refreshStatusBar() = 0;

    // The alarm e-mail count-down: the device window it sends for ("" none), whether it runs,
    // the alarm events counted since the last e-mail and since acquisition began, and the
    // e-mail policy applied for one device window's alarms (true when an e-mail went out).
    virtual void setTimerSendMailTag(const QString& tag) = 0;
    virtual bool isTimerSendMailRunning() const = 0;
    virtual void addAlarmEvents(std::int32_t events) = 0;
    virtual bool toSendMail(std::int16_t window) = 0;
    virtual void startTimerSendMail() = 0;
    // Presses (true) or releases the main window's "ID_Alert" tool as an alert starts or ends.
    virtual void activeIDAlertButton(bool active) = 0;
};

}  // namespace shell
