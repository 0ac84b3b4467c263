#pragma once

#include "manager/shell/ports/MailMessage.h"

#include <QString>

#include <functional>

class QObject;

namespace alarms {

// The SMTP transport under the program's mail: fill and send one message, judge one address,
// and check that a server can be used. A send and a server check take their time elsewhere and
// answer on the calling thread's event loop, to the context while it lives; an answer may come
// before the call returns.
class SmtpMailer {
public:
    // error is "" when the send worked, else "(number) description".
    using SendDone = std::function<void(bool sent, const QString& error)>;
    // The address the server name resolves to; "" when it cannot be used.
    using ServerChecked = std::function<void(const QString& address)>;

    virtual ~SmtpMailer() = default;

    // The transport can be used at all (its process-wide set-up worked).
    virtual bool isReady() const = 0;

    virtual void send(const shell::MailMessage& message, QObject& context, SendDone done) = 0;
    virtual bool isValidAddress(const QString& address) const = 0;
    virtual void checkServer(const QString& server, QObject& context, ServerChecked done) = 0;
};

}  // namespace alarms
