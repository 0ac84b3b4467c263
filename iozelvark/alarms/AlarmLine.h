#pragma once

#include "shared/NameData.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace iozelvark {

// The readable line of one alarm, as the ".alm" files hold it, and the suffix that names the
// instrument in "All alarms.alm".
class AlarmLine {
public:
    static constexpr std::size_t kLabelSize = 6;
    // A descriptor's two direction labels as stored: byte pairs swapped, positive first.
    using StoredLabels = std::array<char, 2 * kLabelSize>;

    // date and time of the alarm's start, the labels of its channel and its signed peak in m/s.
    static std::string formatAlarmLine(std::string_view date, std::string_view time, const StoredLabels& labels,
                                       double peak);

    // The serial number, " - ", the site and, when the alias differs from the serial number,
    // " - " and the alias; control characters become blanks so the line stays one line.
    static std::string lineSuffix(std::string_view serial, const shared::NameData& names);

    // The positive and the negative label, swapped back and trimmed.
    static std::pair<std::string, std::string> directionLabels(const StoredLabels& labels);

    // Control characters become blanks, then the blanks at both ends go.
    static std::string cleanText(std::string_view text);

private:
    static std::string valueText(double peak);
};

}  // namespace iozelvark
