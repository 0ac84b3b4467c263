/*
 * Checks the addresses and server of the shared mail record and hands finished messages to the
 * SMTP transport. createMailer has to run before sendMessage, which otherwise refuses; the test
 * mail goes round that flag for the length of its own call. A test mail first runs the field check
 * and is sent from the check's answer, so its result may arrive after the call has returned. The
 * flags and address lists kept here describe the latest check.
 */
#include "manager/alarms/mail/ModuleSendMail.h"

#include "manager/alarms/mail/MailAddress.h"
#include "manager/alarms/mail/SmtpMailer.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/mail/MailTemplate.h"
#include "platform/time/Clock.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace alarms {

namespace {

constexpr int kCodeAlphabetSize = 62;
const QString kStars = QString(28, u'*');
const QString kMailLineEnd = QStringLiteral("\r\n");

}  // namespace

ModuleSendMail::ModuleSendMail(Parts parts) : parts_(std::move(parts)) {}

void ModuleSendMail::createMailer()
{
    // The transport's state is read once and kept, so a later change there has no effect on
    // sendMessage until this runs again.
    mailerReady_ = parts_.smtp.isReady();
}

shell::MailMessage ModuleSendMail::fillMailer(const shell::MailMessage& message)
{
    shell::MailMessage filled;
    filled.server = message.server;
    filled.from = message.from;
    filled.to = message.to;
    filled.cc = message.cc;
    filled.bcc = message.bcc;
    filled.subject = message.subject;
    filled.body = message.body;
    filled.attachments = message.attachments;
    return filled;
}

void ModuleSendMail::sendMessage(const shell::MailMessage& message, QObject& context, SendDone done)
{
    // The reason goes with the failure: the operator reads it in the log and the status bar.
    if (!mailerReady_) {
        // This answer comes before sendMessage returns, so callers must be ready for done at that
        // point.
        done(false, QStringLiteral("The mail library did not start"));
        return;
    }
    parts_.smtp.send(fillMailer(message), context, std::move(done));
}

bool ModuleSendMail::isValidAddress(const QString& address) const
{
    return !address.isEmpty() && parts_.smtp.isValidAddress(address);
}

bool ModuleSendMail::splitAddressList(const QString& text, QStringList& list)
{
    if (text.isEmpty())
        return false;
    list = splitAddresses(text);
    return true;
}

bool ModuleSendMail::isValidList(const QString& text, QStringList& list) const
{
    if (!splitAddressList(text, list))
        return false;
    return std::all_of(list.cbegin(), list.cend(), [this](const QString& entry) { return isValidAddress(entry); });
}

bool ModuleSendMail::isValidOptionalList(const QString& text, QStringList& list) const
{
    return text.isEmpty() || isValidList(text, list);
}

void ModuleSendMail::checkMailFields(QObject& context, FieldsChecked done)
{
    const shell::MailMessage& message = parts_.mailMessage();
    QStringList toList;
    fromValid_ = isValidAddress(message.from);
    toValid_ = isValidList(message.to, toList);
    ccValid_ = isValidOptionalList(message.cc, ccAddressList_);
    bccValid_ = isValidOptionalList(message.bcc, bccAddressList_);
    // The address bits are settled before the server lookup starts and travel with the callback. A
    // refused sender and Cc give 1 + 8 = 9, and an unusable server raises that to 13.
    const std::int32_t addressBits = (fromValid_ ? 0 : kFromRefused) | (toValid_ ? 0 : kToRefused)
        | (ccValid_ ? 0 : kCcRefused) | (bccValid_ ? 0 : kBccRefused);
    const auto judged = [this, addressBits, done = std::move(done)](const QString& address) {
        serverValid_ = !address.isEmpty();
        const std::int32_t bits = addressBits | (serverValid_ ? 0 : kServerRefused);
        // The painter is not called for a clean result, so it cannot count on this call to remove
        // earlier marks.
        if (bits != 0 && painter_)
            painter_(bits);
        done(bits);
    };
    // An empty server name needs no lookup: the same callback judges it at once, and done runs
    // before this method returns.
    if (message.server.isEmpty())
        judged(QString());
    else
        parts_.smtp.checkServer(message.server, context, judged);
}

QString ModuleSendMail::testSubject(const QString& subjectTemplate)
{
    const QString trimmed = subjectTemplate.trimmed();
    const QString used = trimmed.isEmpty() ? kDefaultTestSubject : trimmed;
    const double a = parts_.bridge.bridgeRandom();
    const double b = parts_.bridge.bridgeRandom();
    // Draws between 0 and 1 give an event number from 1 to 21 and a total from 100 to 200, so the
    // number never exceeds the total. Two draws of 0.5 give 11 and 150.
    const auto lastEvent = static_cast<int>(shell::roundHalfEven(a * 20.0)) + 1;
    const auto totalEvents = static_cast<int>(shell::roundHalfEven(b * 100.0)) + 100;
    return shell::expandMailTemplate(used, QStringLiteral("Site Test"), QString::number(lastEvent),
        QString::number(totalEvents), QStringLiteral("Serial Number Test"), QStringLiteral("Alias Test"),
        parts_.clock.localNow());
}

void ModuleSendMail::sendTestMail(const QString& subjectTemplate, QObject& context, TestMailDone done)
{
    // The callback holds this object and the context by reference, so both must still exist when
    // the answer arrives; the transport answers only while the context lives.
    checkMailFields(context, [this, subjectTemplate, &context, done = std::move(done)](std::int32_t refused) {
        if (refused != 0)
            done(refused, QString());
        else
            sendTestMessage(subjectTemplate, context, done);
    });
}

// The mail goes whether or not mail is on for the alarms.
void ModuleSendMail::sendTestMessage(const QString& subjectTemplate, QObject& context, const TestMailDone& done)
{
    shell::MailMessage message = fillMailer(parts_.mailMessage());
    message.subject = testSubject(subjectTemplate);
    message.body = kTestBody;
    message.attachments.clear();
    // sendMessage reads the flag before it returns, so raising it for this one call is enough, and
    // the old value can be put back even while the transfer is still running.
    const bool wasReady = std::exchange(mailerReady_, true);
    sendMessage(message, context,
        [done](bool sent, const QString& text) { done(sent ? 0 : kTestMailFailed, text); });
    mailerReady_ = wasReady;
}

QChar ModuleSendMail::randomCodeChar()
{
    // bounded leaves out its limit, so the index runs from 0 to 61: 0 to 9 give digits, 10 to 35
    // "A" to "Z", 36 to 61 "a" to "z". The alphabet size and the two limits below must change
    // together.
    const auto index = static_cast<char16_t>(QRandomGenerator::system()->bounded(kCodeAlphabetSize));
    if (index < 10)
        return QChar(static_cast<char16_t>(u'0' + index));
    if (index < 36)
        return QChar(static_cast<char16_t>(u'A' + index - 10));
    return QChar(static_cast<char16_t>(u'a' + index - 36));
}

QString ModuleSendMail::makeRandomCode(int n)
{
    QString code;
    for (int i = 0; i < n; ++i)
        code.append(randomCodeChar());
    return code;
}

QString ModuleSendMail::codeMailBody(const QString& code)
{
    return QStringLiteral("New code e-mail for Zelvark Manager:") + kMailLineEnd + kMailLineEnd + kStars + kMailLineEnd + code + kMailLineEnd
        + kStars + kMailLineEnd + kMailLineEnd + kMailLineEnd + QStringLiteral("Copy and paste the code into field: \"(3) Insert new code\"");
}

QString ModuleSendMail::sendNewCode(shell::MailMessage& message, QObject& context, SendDone done)
{
    // The code is returned whether or not the mail goes out; a failure reaches the caller through
    // done alone, which may run before the code is returned.
    QString code = makeRandomCode(kCodeLength);
    const shell::MailMessage& shared = parts_.mailMessage();
    // The caller's message is overwritten here, and the sender's own address becomes the
    // recipient.
    message.from = shared.from;
    message.to = shared.from;
    message.server = shared.server;
    message.attachments.clear();
    message.subject = kCodeSubject;
    message.body = codeMailBody(code);
    sendMessage(message, context, std::move(done));
    return code;
}

}  // namespace alarms
