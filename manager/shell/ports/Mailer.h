#pragma once

#include "manager/shell/ports/MailMessage.h"

#include <QString>

#include <functional>

class QObject;

namespace shell {

// Sending the alarm e-mails.
class Mailer {
public:
    virtual ~Mailer() = default;

    // Creates the mail component and marks mail as available.
    virtual void createMailer() = 0;
    // sent and text: true and "" when it went, else false and "(number) description" ("" when
    // mail is not available).
    using SendDone = std::function<void(bool sent, const QString& text)>;

    // Hands the message over; done hears once the send is over, on this thread and only while
    // context lives. It may hear before the call returns.
    virtual void sendMessage(const MailMessage& message, QObject& context, SendDone done) = 0;
};

}  // namespace shell
