#include "manager/alarms/mail/CurlSmtpMailer.h"

#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/alarms/mail/MailAddress.h"
#include "manager/alarms/mail/MimeMessage.h"
#include "manager/alarms/mail/SmtpServerAddress.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/Clock.h"

#include <QRandomGenerator>

#include <curl/curl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>

namespace alarms {

namespace {

// What the worker leaves for the waiting thread, shared so that either may go first.
template <typename Outcome>
struct Handover {
    Outcome outcome{};
    std::atomic<bool> done{false};
};

// Beyond libcurl's own limit, in case the worker is slow to return.
constexpr std::chrono::milliseconds kWorkerGrace{5000};

QString failureText(int code, const QString& description)
{
    return QStringLiteral("(%1) %2").arg(code).arg(description);
}

QStringList envelopeRecipients(const shell::MailMessage& message)
{
    QStringList recipients = splitAddresses(message.to);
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
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[NI_MAXHOST] = {};
    const int named = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(found);
    return named == 0 ? std::string(text) : std::string();
}

}  // namespace

CurlSmtpMailer::CurlSmtpMailer(const platform::Clock& clock, Limits limits) : clock_(clock), limits_(limits) {}

CurlSmtpMailer::~CurlSmtpMailer() = default;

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
    SmtpTransfer::Request request{server->url().toStdString(), message.from.toStdString(), {}, *payload,
        qEnvironmentVariable(kCaFileVariable).toStdString(), limits_.connect, limits_.total};
    for (const QString& recipient : envelopeRecipients(message))
        request.recipients.push_back(recipient.toStdString());
    return request;
}

bool CurlSmtpMailer::send(const shell::MailMessage& message, QString& error)
{
    error.clear();
    std::optional<SmtpTransfer::Request> request = makeRequest(message, error);
    if (!request)
        return false;
    const SmtpTransfer::Result result = runOnWorker(std::move(*request));
    if (result.code == CURLE_OK)
        return true;
    error = failureText(result.code, QString::fromStdString(result.description));
    return false;
}

SmtpTransfer::Result CurlSmtpMailer::runOnWorker(SmtpTransfer::Request request)
{
    auto handover = std::make_shared<Handover<SmtpTransfer::Result>>();
    const bool started = workers_.start([handover, request = std::move(request)] {
        handover->outcome = SmtpTransfer::run(request);
        handover->done = true;
        platform::notifyWaiters();
    });
    if (!started)
        return {CURLE_FAILED_INIT, "No thread for the transfer"};
    if (!platform::pumpUntil([&handover] { return handover->done.load(); }, limits_.total + kWorkerGrace))
        return {CURLE_OPERATION_TIMEDOUT, "The transfer did not end in time"};
    return handover->outcome;
}

QString CurlSmtpMailer::checkServer(const QString& server)
{
    const std::optional<SmtpServerAddress> address = SmtpServerAddress::parse(server);
    if (!address)
        return {};
    auto handover = std::make_shared<Handover<std::string>>();
    const bool started = workers_.start([handover, host = address->host.toStdString()] {
        handover->outcome = resolveHost(host);
        handover->done = true;
        platform::notifyWaiters();
    });
    if (!started || !platform::pumpUntil([&handover] { return handover->done.load(); }, limits_.resolve))
        return {};
    return QString::fromStdString(handover->outcome);
}

}  // namespace alarms
