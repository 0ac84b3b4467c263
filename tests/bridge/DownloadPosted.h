#pragma once

#include "shared/BridgeMessages.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

namespace zvtest {

// What the download tests look at: the messages a worker posts for slot 0, the file it made,
// and the pinned local time that names it.
struct Posted {
    std::uint32_t message;
    std::int64_t wParam;
    std::int64_t lParam;
    friend bool operator==(const Posted&, const Posted&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Posted& p)
    {
        return out << std::hex << p.message << std::dec << "(" << p.wParam << ", " << p.lParam << ")";
    }
};

inline Posted download(int kind, std::int64_t value)
{
    return {shared::WEPM_DOWNLOAD, kind, value};
}

inline Posted status(std::int64_t code)
{
    return {shared::WEPM_STATUS, 14, code};
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

}  // namespace zvtest
