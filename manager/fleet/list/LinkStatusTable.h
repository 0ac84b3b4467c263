#pragma once

#include "manager/shell/ports/DeviceListPort.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace shell {
class MessageTable;
}

namespace fleet {

// What a status code writes into an instrument's row of the device list: the text, the column
// and the bold flag. Codes 1 to 25 are the engine's link states; -1 and -2 are the list's own.
class LinkStatusTable {
public:
    static constexpr std::int32_t kError = 1;
    static constexpr std::int32_t kReady = 2;
    static constexpr std::int32_t kWaiting = shell::DeviceListPort::kStatusWaiting;
    static constexpr std::int32_t kTraceStopped = 14;
    // Writes the caller's text.
    static constexpr std::int32_t kCallerText = -2;

    // The text the list passes along with a status code of its own choosing.
    static QString noText() { return QStringLiteral("-2"); }

    struct Entry {
        QString text;
        int column;
        bool bold;
    };

    explicit LinkStatusTable(const shell::MessageTable& messages) : messages_(messages) {}

    // Nothing for a code the list shows no text for.
    std::optional<Entry> entry(std::int32_t code, const QString& callerText) const;

private:
    const shell::MessageTable& messages_;
};

}  // namespace fleet
