#pragma once

#include "manager/shell/ports/MailMessage.h"

#include <QString>

namespace shell {

// Sending the alarm e-mails.
class Mailer {
public:
    virtual ~Mailer() = default;

    // Creates the mail component and marks mail as available.
    virtual void createMailer() = 0;
    // text is emptied, then holds "(number) description" when sending failed.
    virtual bool sendMessage(const MailMessage& message, QString& text) = 0;
};

}  // namespace shell
