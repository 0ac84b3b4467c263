#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace alarms {

// One SMTP transaction over libcurl, blocking: MAIL FROM, one RCPT per recipient, DATA with the
// payload. STARTTLS is used whenever the server offers it, with the peer and its name verified;
// a failed handshake ends the transfer, never falling back to clear text. No login.
class SmtpTransfer {
public:
    struct Request {
        std::string url;
        std::string from;
        std::vector<std::string> recipients;
        QByteArray payload;
        // The certificate authorities to trust; the system's when empty.
        std::string caFile;
        std::chrono::milliseconds connectLimit;
        std::chrono::milliseconds totalLimit;
        // Set when the transfer is to end at once; none when it runs to its end.
        std::shared_ptr<const std::atomic<bool>> abort;
    };

    struct Result {
        // libcurl's result code: 0 when the server took the mail.
        int code = 0;
        // libcurl's error buffer, else its text for the code.
        std::string description;
    };

    // Runs on any thread once the global initialisation is done; takes its own copies.
    static Result run(const Request& request);
};

}  // namespace alarms
