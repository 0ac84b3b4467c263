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
    bool send(const shell::MailMessage& message, QString& error) override
    {
        sent.push_back(message);
        error = succeeds ? QString() : failure;
        return succeeds;
    }
    bool isValidAddress(const QString& address) const override { return alarms::isWellFormedAddress(address); }
    QString checkServer(const QString& server) override
    {
        return unresolvable.contains(server) ? QString() : QStringLiteral("127.0.0.1");
    }

    bool ready = true;
    bool succeeds = true;
    QString failure = QStringLiteral("(7) Failed to connect");
    QSet<QString> unresolvable;
    std::vector<shell::MailMessage> sent;
};

}  // namespace mailtest
