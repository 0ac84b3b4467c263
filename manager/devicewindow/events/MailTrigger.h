#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace devicewindow {

class FormPlotter;

// The window's part in the alarm e-mails: it counts its alarm events with the main window,
// attaches its picture, and asks for the e-mail now or, when every alarming device must have
// alarmed first, waits for the others and gives up its alarms when they do not follow in time.
class MailTrigger {
public:
    // snapshot takes a picture of the window and answers the path written, "" when none.
    MailTrigger(FormPlotter& form, std::function<QString()> snapshot) : form_(form), snapshot_(std::move(snapshot)) {}

    void sendMailReady(std::int32_t evento, double alarms);
    // The end of the wait for the other alarming windows.
    void timerTimeOutEvents();

private:
    void attachPicture();
    bool othersReady() const;

    FormPlotter& form_;
    std::function<QString()> snapshot_;
};

}  // namespace devicewindow
