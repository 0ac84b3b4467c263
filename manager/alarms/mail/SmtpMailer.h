#pragma once

#include "manager/shell/ports/MailMessage.h"

#include <QString>

namespace alarms {

// The SMTP transport under the program's mail: fill and send one message, judge one address,
// and check that a server can be used.
class SmtpMailer {
public:
    virtual ~SmtpMailer() = default;

    // The transport can be used at all (its process-wide set-up worked).
    virtual bool isReady() const = 0;

    // error is emptied, then holds "(number) description" when the send failed.
    virtual bool send(const shell::MailMessage& message, QString& error) = 0;
    virtual bool isValidAddress(const QString& address) const = 0;
    // The address the server name resolves to; "" when it cannot be used.
    virtual QString checkServer(const QString& server) = 0;
};

}  // namespace alarms
