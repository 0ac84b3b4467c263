#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace shell {
class MessageTable;
}

namespace devicewindow {

// What the window shows and logs for each of the engine's operator notices.
class EngineMessageRows {
public:
    struct Shown {
        QString banner;
        bool error = false;
        std::int32_t seconds = 0;
        // Empty for none; the window key goes before it.
        QString log;
    };

    // Nothing for a code that shows nothing; value is read by code 17 only.
    static std::optional<Shown> shown(std::int32_t msg, std::int32_t value, const shell::MessageTable& messages);
};

}  // namespace devicewindow
