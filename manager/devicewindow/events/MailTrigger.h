#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

namespace shell {
class FormTimer;
}

namespace devicewindow {

struct DeviceWindowContext;
struct WindowState;

// The window's part in the alarm e-mails: it counts its alarm events with the main window,
// attaches its picture, and asks for the e-mail now or, when every alarming device must have
// alarmed first, waits for the others and gives up its alarms when they do not follow in time.
class MailTrigger {
public:
    // wait runs while the others are awaited; snapshot takes a picture of the window and answers
    // the path written, "" when none.
    MailTrigger(WindowState& state, const DeviceWindowContext& context, shell::FormTimer& wait,
        std::function<QString()> snapshot)
        : state_(state), context_(context), wait_(wait), snapshot_(std::move(snapshot))
    {
    }

    void sendMailReady(std::int32_t evento, double alarms);
    // The end of the wait for the other alarming windows.
    void timerTimeOutEvents();

private:
    void attachPicture();
    bool othersReady() const;

    WindowState& state_;
    const DeviceWindowContext& context_;
    shell::FormTimer& wait_;
    std::function<QString()> snapshot_;
};

}  // namespace devicewindow
