#pragma once

#include "manager/shell/ports/Mailer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QObject;

namespace platform {
class Clock;
}

namespace shell {
class BridgeApi;
}

namespace alarms {

class SmtpMailer;

// The program's one mail sender: the alarm e-mails, the test mail and the verification mail,
// the checks of the addresses the options dialog holds, and the verification codes.
class ModuleSendMail final : public shell::Mailer {
public:
    // Bits of checkMailFields, each naming the box that holds the refused field.
    static constexpr std::int32_t kFromRefused = 1;
    static constexpr std::int32_t kToRefused = 2;
    static constexpr std::int32_t kServerRefused = 4;
    static constexpr std::int32_t kCcRefused = 8;
    static constexpr std::int32_t kBccRefused = 16;
    // sendTestMail's result when the send itself failed.
    static constexpr std::int32_t kTestMailFailed = 32;
    static constexpr int kCodeLength = 8;

    static inline const QString kDefaultTestSubject =
        QStringLiteral("Alarm no. %_LAST_EVENT_%/%_TOTAL_EVENTS_% from %_SITE_% [%_SERIAL_%] at %_TIME_% %_DATE_%");
    static inline const QString kTestBody = QStringLiteral("Message test from Zelvark Manager - Belmarik S.p.A. -");
    static inline const QString kCodeSubject = QStringLiteral("Code for Zelvark Manager");

    struct Parts {
        SmtpMailer& smtp;
        // The bridge's random numbers of the test mail.
        shell::BridgeApi& bridge;
        const platform::Clock& clock;
        // The program's shared mail record, asked for when used (it is made after the sender).
        std::function<shell::MailMessage&()> mailMessage;
    };

    explicit ModuleSendMail(Parts parts);

    void createMailer() override;
    void sendMessage(const shell::MailMessage& message, QObject& context, SendDone done) override;

    // The message as the transport takes it: the texts without meaning for SMTP left out.
    static shell::MailMessage fillMailer(const shell::MailMessage& message);
    bool isValidAddress(const QString& address) const;
    // False for an empty text, leaving the list as it was; else the trimmed entries.
    static bool splitAddressList(const QString& text, QStringList& list);
    // The refused fields of the shared record as bits, 0 when all are accepted; the painter
    // (the options dialog) is told the bits that are set. The server is looked up meanwhile:
    // done hears the bits as SendDone does.
    using FieldsChecked = std::function<void(std::int32_t bits)>;
    void checkMailFields(QObject& context, FieldsChecked done);
    void setRefusedFieldsPainter(std::function<void(std::int32_t bits)> painter) { painter_ = std::move(painter); }

    // The test mail to the shared record's addresses, its subject from subjectTemplate (the
    // default one when blank). done hears 0 when it was sent, the refused bits with no text, or
    // kTestMailFailed with the failure's text.
    using TestMailDone = std::function<void(std::int32_t result, const QString& text)>;
    void sendTestMail(const QString& subjectTemplate, QObject& context, TestMailDone done);
    // A new code, returned at once, then its mail to the sender address only, addressed in
    // message before the send.
    QString sendNewCode(shell::MailMessage& message, QObject& context, SendDone done);
    static QString makeRandomCode(int n);
    static QChar randomCodeChar();
    static QString codeMailBody(const QString& code);

    bool mailerReady() const { return mailerReady_; }
    const QStringList& ccAddressList() const { return ccAddressList_; }
    const QStringList& bccAddressList() const { return bccAddressList_; }
    bool serverValid() const { return serverValid_; }
    bool fromValid() const { return fromValid_; }
    bool toValid() const { return toValid_; }
    bool ccValid() const { return ccValid_; }
    bool bccValid() const { return bccValid_; }

private:
    void sendTestMessage(const QString& subjectTemplate, QObject& context, const TestMailDone& done);
    bool isValidList(const QString& text, QStringList& list) const;
    // Empty lists are accepted; each entry must pass, an empty one included.
    bool isValidOptionalList(const QString& text, QStringList& list) const;
    QString testSubject(const QString& subjectTemplate);

    Parts parts_;
    std::function<void(std::int32_t)> painter_;
    bool mailerReady_ = false;
    QStringList ccAddressList_;
    QStringList bccAddressList_;
    bool serverValid_ = false;
    bool fromValid_ = false;
    bool toValid_ = false;
    bool ccValid_ = false;
    bool bccValid_ = false;
};

}  // namespace alarms
