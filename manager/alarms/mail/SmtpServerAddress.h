#pragma once

#include <QString>

#include <optional>

namespace alarms {

// The server as the settings name it: "host", "host:port" or "[v6 address]:port"; port 25 when
// none is given.
struct SmtpServerAddress {
    QString host;
    int port = 25;

    static constexpr int kDefaultPort = 25;

    // Nothing for an empty host or a port that is not 1 to 65535.
    static std::optional<SmtpServerAddress> parse(const QString& server);
    // "smtp://host:port", brackets kept around a v6 address.
    QString url() const;
};

}  // namespace alarms
