#pragma once

#include "manager/alarms/mail/SmtpMailer.h"
#include "manager/alarms/mail/SmtpTransfer.h"
#include "platform/sync/WorkerThreads.h"

#include <chrono>
#include <optional>

namespace platform {
class Clock;
}

namespace alarms {

// The SMTP transport over libcurl. A send and a server check run on a worker with a copy of what
// they need, within their limits, while the calling (GUI) thread pumps posted events.
class CurlSmtpMailer final : public SmtpMailer {
public:
    struct Limits {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds total;
        std::chrono::milliseconds resolve;
    };

    // The environment variable naming the certificate authorities to trust instead of the
    // system's.
    static constexpr const char* kCaFileVariable = "ZELVARK_SMTP_CAFILE";

    CurlSmtpMailer(const platform::Clock& clock, Limits limits);
    ~CurlSmtpMailer() override;
    CurlSmtpMailer(const CurlSmtpMailer&) = delete;
    CurlSmtpMailer& operator=(const CurlSmtpMailer&) = delete;

    bool isReady() const override;
    bool send(const shell::MailMessage& message, QString& error) override;
    bool isValidAddress(const QString& address) const override;
    QString checkServer(const QString& server) override;

private:
    // The first address of the envelope that may not be used; "" when all may.
    QString firstRefusedAddress(const shell::MailMessage& message) const;
    std::optional<SmtpTransfer::Request> makeRequest(const shell::MailMessage& message, QString& error) const;
    SmtpTransfer::Result runOnWorker(SmtpTransfer::Request request);

    const platform::Clock& clock_;
    const Limits limits_;
    platform::WorkerThreads workers_;
};

}  // namespace alarms
