#pragma once

#include <QString>

#include <cstdint>

namespace devicewindow {

// The names of the engine's error codes, as the log shows them.
class ErrorNames {
public:
    // Code 40 names the instrument's state in type, 48 the refused command; a code without a
    // name is "UNKNOWN MESSAGE".
    static QString describe(std::int32_t error, std::int32_t type);
};

}  // namespace devicewindow
