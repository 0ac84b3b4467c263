#pragma once
// Pieces of the text exports of a ".zvk" alarm file that the engine and the bridge print alike.

#include "shared/FileTimeCalendar.h"
#include "shared/LineText.h"
#include "shared/SystemTime.h"
#include "shared/ZvkModuleBlock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace shared::zvktext {

inline constexpr int kPrintedMaskBits = 6;

// A text field up to its first NUL and never past its width, its control characters blanked so
// that it stays on its line, without trailing blanks when asked.
inline std::string fieldText(std::span<const char> field, bool trimBlanks)
{
    std::string text = blankedControls(std::string_view(field.data(), ::strnlen(field.data(), field.size())));
    if (trimBlanks) {
        const std::size_t end = text.find_last_not_of(' ');
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
    return text;
}

inline std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// A number left-aligned in a column of width characters; one as wide as the column or wider
// still ends in a blank, so that columns never run together.
inline std::string numberCell(std::int64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    return text.size() < width ? padded(std::move(text), width) : text + ' ';
}

inline std::string formatted(const char* format, auto... values)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
}

inline std::string dateText(int day, int month, int year, int hour, int minute, int second)
{
    return formatted("%.2d/%.2d/%.4d %.2d:%.2d:%.2d\r\n\r\n", day, month, year, hour, minute, second);
}

// A start time that names no real date and time of day is printed as "invalid".
inline std::string startText(const SystemTime& start)
{
    if (!isValidSystemTime(start))
        return "invalid\r\n\r\n";
    return dateText(start.day, start.month, start.year, start.hour, start.minute, start.second);
}

// The start's wall-clock date and time plus the minutes, in plain calendar arithmetic: the
// start is a local time, so no time zone enters. A start that is no calendar date is "invalid".
inline std::string endText(const SystemTime& start, std::uint32_t minutes)
{
    using namespace std::chrono;
    if (!isValidSystemTime(start))
        return startText(start);
    const year_month_day date{year{start.year}, month{start.month}, day{start.day}};
    const auto moment = sys_days{date} + hours{start.hour} + std::chrono::minutes{start.minute}
        + seconds{start.second} + std::chrono::minutes{minutes};
    const auto endDay = floor<days>(moment);
    const year_month_day endDate{endDay};
    const hh_mm_ss time{moment - endDay};
    return dateText(static_cast<int>(unsigned{endDate.day()}), static_cast<int>(unsigned{endDate.month()}),
                    int{endDate.year()}, static_cast<int>(time.hours().count()),
                    static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
}

// "Mask:" and one line per module naming the channels its mask sets.
inline std::string maskLines(const ZvkModuleBlock& block)
{
    std::string text = "Mask:\r\n";
    for (int module = 0; module < block.moduleCount; ++module) {
        text += formatted("M%d ", module + 1);
        for (int bit = 0; bit < kPrintedMaskBits; ++bit) {
            if (block.alarmMasks[static_cast<std::size_t>(module)] & (1u << bit))
                text += formatted("C%d ", bit + 1);
        }
        text += "\r\n";
    }
    return text;
}

// The column titles after the key's title: "[Cn]" for every set mask bit of every module.
inline std::string channelTitles(const ZvkModuleBlock& block, std::size_t width)
{
    std::string line;
    for (int module = 0; module < block.moduleCount; ++module) {
        for (int bit = 0; bit < kPrintedMaskBits; ++bit) {
            if (block.alarmMasks[static_cast<std::size_t>(module)] & (1u << bit))
                line += padded(formatted("[C%d]", bit + 1), width);
        }
    }
    return line;
}

}  // namespace shared::zvktext
