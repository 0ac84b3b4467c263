/*
 * Composes the text of an alarm line from labels, times and a peak, and the suffix that names the
 * instrument. Stored labels are swapped back and cleaned before they are padded to a fixed width,
 * and the peak is scaled from m/s to mm/s and cut to a fixed length.
 */
#include "iozelvark/alarms/AlarmLine.h"

#include "iozelvark/naming/SerialAlias.h"
#include "shared/LineText.h"

#include <algorithm>
#include <cstdio>

namespace iozelvark {

namespace {

constexpr std::size_t kValueWidth = 7;
constexpr float kMillimetresPerMetre = 1000.0F;

std::string_view trimmedView(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Text of blanks alone ends here; substr would throw on a start of npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Stored "ONTR H" becomes "NORTH " pair by pair and is then trimmed to "NORTH". The second label
// starts kLabelSize characters further on.
std::string storedLabel(const AlarmLine::StoredLabels& labels, std::size_t first)
{
    std::array<char, AlarmLine::kLabelSize> label{};
    for (std::size_t i = 0; i + 1 < label.size(); i += 2) {
        label[i] = labels[first + i + 1];
        label[i + 1] = labels[first + i];
    }
    return AlarmLine::cleanText(std::string_view(label.data(), label.size()));
}

// With right set the blanks go in front, so the two labels of a line meet at the dash between
// them.
std::string padded(const std::string& text, bool right)
{
    if (text.size() >= AlarmLine::kLabelSize)
        return text;
    const std::string blanks(AlarmLine::kLabelSize - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

}  // namespace

std::string AlarmLine::formatAlarmLine(std::string_view date, std::string_view time, const StoredLabels& labels,
                                       double peak)
{
    std::string line(date);
    line += ' ';
    line += time;
    line += ' ';
    const auto [positive, negative] = directionLabels(labels);
    line += padded(positive, true);
    line += " - ";
    line += padded(negative, false);
    line += ' ';
    line += valueText(peak);
    line += " mm/s";
    return line;
}

std::pair<std::string, std::string> AlarmLine::directionLabels(const StoredLabels& labels)
{
    return {storedLabel(labels, 0), storedLabel(labels, kLabelSize)};
}

// Positive values give up their last digit to a leading blank, so that they line up with
// negative ones.
std::string AlarmLine::valueText(double peak)
{
    // The text is cut, not rounded, to its width: 0.0123456 m/s prints as 12.3456 and becomes "
    // 12.345", while the same value below zero becomes "-12.345". Zero takes the second branch and
    // gets no leading blank.
    const float millimetres = static_cast<float>(peak) * kMillimetresPerMetre;
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.4f", static_cast<double>(millimetres));
    std::string text(buffer.data());
    if (millimetres > 0.0F)
        return ' ' + text.substr(0, kValueWidth - 1);
    return text.substr(0, kValueWidth);
}

std::string AlarmLine::lineSuffix(std::string_view serial, const shared::NameData& names)
{
    const std::string serialText = cleanText(serial);
    const std::string alias = cleanText(std::string_view(names.alias.data(), names.alias.size()));
    std::string suffix = serialText + " - " + cleanText(std::string_view(names.site.data(), names.site.size()));
    if (!SerialAlias::aliasIsSerial(std::string_view(names.alias.data(), names.alias.size()), serial))
        suffix += " - " + alias;
    return suffix;
}

std::string AlarmLine::cleanText(std::string_view text)
{
    return std::string(trimmedView(shared::blankedControls(text)));
}

}  // namespace iozelvark
