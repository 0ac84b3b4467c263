/*
 * Checks and composes a mail on the calling thread, then leaves the transfer to a worker; looking
 * up a server's host takes the same road. The worker's value is queued to receiver_, while a timer
 * on that object stands ready with a late value, and a shared PendingAnswer lets the first of the
 * two through. Input refused beforehand, or a worker that can't be started, is answered directly
 * inside the call, so callers must be ready for their callback before send or checkServer returns.
 */
#include "manager/alarms/mail/CurlSmtpMailer.h"

#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/alarms/mail/MailAddress.h"
#include "manager/alarms/mail/MimeMessage.h"
#include "manager/alarms/mail/SmtpServerAddress.h"
#include "platform/time/Clock.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <curl/curl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <utility>

namespace alarms {

namespace {

// One answer for a caller, the worker's or the late one, whichever comes first; both come on the
// GUI thread, so the flag needs no lock. Nothing is told to a context that went away.
template <typename Value>
class PendingAnswer {
public:
    PendingAnswer(QObject& context, std::function<void(const Value&)> answer)
        : context_(&context), answer_(std::move(answer))
    {
    }

    void give(const Value& value)
    {
        // The flag is set before the answer runs, so a second outcome arriving while the answer is
        // still busy, say in a nested event loop, is dropped too.
        if (std::exchange(answered_, true) || !context_)
            return;
        answer_(value);
    }

private:
    // Becomes null by itself when the context is destroyed.
    QPointer<QObject> context_;
    std::function<void(const Value&)> answer_;
    bool answered_ = false;
};

// Beyond libcurl's own limit, in case the worker is slow to return.
constexpr std::chrono::milliseconds kWorkerGrace{5000};

QString failureText(int code, const QString& description)
{
    // A timeout, code 28, reads "(28) The transfer did not end in time". The description goes in
    // last, so a %1 inside it stays as it is.
    return QStringLiteral("(%1) %2").arg(code).arg(description);
}

QStringList envelopeRecipients(const shell::MailMessage& message)
{
    QStringList recipients = splitAddresses(message.to);
    // A missing To is kept as one empty address, so that firstRefusedAddress gets to judge it even
    // when Cc or Bcc has recipients.
    if (recipients.isEmpty())
        recipients.append(QString());
    recipients += splitAddresses(message.cc);
    recipients += splitAddresses(message.bcc);
    return recipients;
}

QString messageId(const QString& from)
{
    const QString domain = from.section(u'@', 1);
    const quint64 value = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1@%2").arg(value, 16, 16, QLatin1Char('0')).arg(domain.isEmpty() ? QStringLiteral("localhost") : domain);
}

// The first address the host resolves to, as text; "" when it resolves to none.
std::string resolveHost(const std::string& host)
{
    addrinfo hints{};
    // Gives one entry per address instead of one for each socket type; the family stays open, so
    // IPv4 and IPv6 both count.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[NI_MAXHOST] = {};
    // Writes the address in digits, with no reverse lookup, into a buffer that outlives the list
    // freed next.
    const int named = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(found);
    return named == 0 ? std::string(text) : std::string();
}

}  // namespace

CurlSmtpMailer::CurlSmtpMailer(const platform::Clock& clock, Limits limits) : clock_(clock), limits_(limits) {}

// The workers see the flag and end their transfers; they are joined before the receiver goes.
CurlSmtpMailer::~CurlSmtpMailer()
{
    stopping_->store(true);
}

bool CurlSmtpMailer::isReady() const
{
    return CurlGlobal::ready();
}

bool CurlSmtpMailer::isValidAddress(const QString& address) const
{
    return isWellFormedAddress(address);
}

QString CurlSmtpMailer::firstRefusedAddress(const shell::MailMessage& message) const
{
    // The sender is checked first, then To, Cc and Bcc in that order.
    QStringList addresses{message.from};
    addresses += envelopeRecipients(message);
    for (const QString& address : addresses) {
        if (!isValidAddress(address))
            return address.isEmpty() ? QStringLiteral("(empty)") : address;
    }
    return {};
}

std::optional<SmtpTransfer::Request> CurlSmtpMailer::makeRequest(const shell::MailMessage& message, QString& error) const
{
    if (const QString refused = firstRefusedAddress(message); !refused.isEmpty()) {
        error = failureText(CURLE_BAD_FUNCTION_ARGUMENT, QStringLiteral("Refused address: %1").arg(MimeMessage::headerValue(refused)));
        return std::nullopt;
    }
    const std::optional<SmtpServerAddress> server = SmtpServerAddress::parse(message.server);
    if (!server) {
        error = failureText(CURLE_URL_MALFORMAT, QStringLiteral("Refused SMTP server: %1").arg(MimeMessage::headerValue(message.server)));
        return std::nullopt;
    }
    QString unreadable;
    const std::optional<QByteArray> payload = MimeMessage::compose(message, clock_.localNow(), messageId(message.from), unreadable);
    if (!payload) {
        error = failureText(CURLE_READ_ERROR, unreadable);
        return std::nullopt;
    }
    // The request owns its strings, so the worker needs nothing of the caller's message. The
    // variable is read for each mail; when unset it gives an empty text.
    SmtpTransfer::Request request{server->url().toStdString(), message.from.toStdString(), {}, *payload,
        qEnvironmentVariable(kCaFileVariable).toStdString(), limits_.connect, limits_.total, stopping_};
    for (const QString& recipient : envelopeRecipients(message))
        request.recipients.push_back(recipient.toStdString());
    return request;
}

void CurlSmtpMailer::send(const shell::MailMessage& message, QObject& context, SendDone done)
{
    QString error;
    std::optional<SmtpTransfer::Request> request = makeRequest(message, error);
    if (!request) {
        done(false, error);
        return;
    }
    // Carries libcurl's own timeout code. With a total limit of 60000 ms it would be given after
    // 65000 ms.
    const SmtpTransfer::Result late{CURLE_OPERATION_TIMEDOUT, "The transfer did not end in time"};
    const bool started = runOnWorker<SmtpTransfer::Result>(
        [request = std::move(*request)] { return SmtpTransfer::run(request); }, limits_.total + kWorkerGrace, late,
        context, [done](const SmtpTransfer::Result& result) {
            if (result.code == CURLE_OK)
                done(true, QString());
            else
                done(false, failureText(result.code, QString::fromStdString(result.description)));
        });
    // No timer was set either, so this is the one answer the caller gets.
    if (!started)
        done(false, failureText(CURLE_FAILED_INIT, QStringLiteral("No thread for the transfer")));
}

template <typename Value>
bool CurlSmtpMailer::runOnWorker(std::function<Value()> work, std::chrono::milliseconds limit, Value late,
    QObject& context, std::function<void(const Value&)> answer)
{
    auto pending = std::make_shared<PendingAnswer<Value>>(context, std::move(answer));
    QObject* const receiver = &receiver_;
    const bool started = workers_.start([work = std::move(work), pending, receiver]() mutable {
        // work() runs on the worker while the inner function is being made; only give() runs on
        // the receiver's thread.
        QMetaObject::invokeMethod(
            receiver, [pending = std::move(pending), value = work()] { pending->give(value); }, Qt::QueuedConnection);
    });
    if (started)
        QTimer::singleShot(limit, &receiver_, [pending, late = std::move(late)] { pending->give(late); });
    return started;
}

void CurlSmtpMailer::checkServer(const QString& server, QObject& context, ServerChecked done)
{
    const std::optional<SmtpServerAddress> address = SmtpServerAddress::parse(server);
    if (!address) {
        done(QString());
        return;
    }
    // An empty text stands for a host that does not resolve and for a lookup over its limit alike;
    // a result that comes later is dropped.
    const bool started = runOnWorker<std::string>([host = address->host.toStdString()] { return resolveHost(host); },
        limits_.resolve, std::string(), context,
        [done](const std::string& resolved) { done(QString::fromStdString(resolved)); });
    if (!started)
        done(QString());
}

}  // namespace alarms
