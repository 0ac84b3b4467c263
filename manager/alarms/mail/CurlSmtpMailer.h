#pragma once

#include "manager/alarms/mail/SmtpMailer.h"
#include "manager/alarms/mail/SmtpTransfer.h"
#include "platform/sync/WorkerThreads.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace alarms {

// The SMTP transport over libcurl. A send and a server check run on a worker with a copy of what
// they need, within their limits; the calling (GUI) thread goes on meanwhile and hears the
// outcome through its event loop. Going away ends the transfers under way.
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
    void send(const shell::MailMessage& message, QObject& context, SendDone done) override;
    bool isValidAddress(const QString& address) const override;
    void checkServer(const QString& server, QObject& context, ServerChecked done) override;

private:
    // The first address of the envelope that may not be used; "" when all may.
    QString firstRefusedAddress(const shell::MailMessage& message) const;
    std::optional<SmtpTransfer::Request> makeRequest(const shell::MailMessage& message, QString& error) const;
    // Runs work on a worker and hands its value to answer on this thread; after limit without
    // one, answer gets late instead. False when no worker could be had.
    template <typename Value>
    bool runOnWorker(std::function<Value()> work, std::chrono::milliseconds limit, Value late,
        QObject& context, std::function<void(const Value&)> answer);

    const platform::Clock& clock_;
    const Limits limits_;
    const std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    // Where the workers' outcomes arrive; it outlives the workers (declared before them).
    QObject receiver_;
    platform::WorkerThreads workers_;
};

}  // namespace alarms
