#pragma once

#include "manager/alarms/mail/MailAddress.h"
#include "manager/alarms/mail/SmtpMailer.h"

#include <QSet>

#include <vector>

namespace mailtest {

// The transport as the dialog and the sender see it: keeps what it was asked to send, judges
// addresses as the real one does, and resolves every server but the ones named unresolvable.
class FakeSmtpMailer final : public alarms::SmtpMailer {
public:
    bool isReady() const override { return ready; }
    void send(const shell::MailMessage& message, QObject&, SendDone done) override
    {
        sent.push_back(message);
        done(succeeds, succeeds ? QString() : failure);
    }
    bool isValidAddress(const QString& address) const override { return alarms::isWellFormedAddress(address); }
    void checkServer(const QString& server, QObject&, ServerChecked done) override
    {
        done(unresolvable.contains(server) ? QString() : QStringLiteral("127.0.0.1"));
    }

    bool ready = true;
    bool succeeds = true;
    QString failure = QStringLiteral("(7) Failed to connect");
    QSet<QString> unresolvable;
    std::vector<shell::MailMessage> sent;
};

}  // namespace mailtest
