/*
 * Turns threshold levels in counts into mm/s text and typed text back into levels, choosing the
 * worth of a count by row. Typed text is parsed first, then capped at the row's limit, and only
 * then divided down to a level. The functions keep no state, so they can be called in any order.
 */
#include "manager/alarms/thresholds/ThresholdUnits.h"

#include "manager/shell/common/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace thresholds {

namespace {

// The largest threshold a row takes, and what stands in its place when more is typed.
struct Limit {
    float largest;
    const char* replacement;
    float replacementValue;
};

constexpr Limit kHighGainLimit{1.165F, "1.165", 1.165F};
// The replacement is a little under the limit: 45.505 stands as typed and gives level 31998, while
// 46 becomes 45.5 and gives 31994.
constexpr Limit kLowGainLimit{45.5075F, "45.5", 45.5F};
constexpr double kLowGainDivisor = 0.001422109375;

}  // namespace

double ThresholdUnits::countUnit(int row)
{
    return isLowGain(row) ? kMmPerCount * kLowGain : kMmPerCount;
}

QString ThresholdUnits::shownValue(int row, std::int32_t level)
{
    return QString::number(level * countUnit(row), 'f', 2);
}

ThresholdUnits::Entry ThresholdUnits::enter(int row, const QString& text)
{
    const Limit& limit = isLowGain(row) ? kLowGainLimit : kHighGainLimit;
    const std::optional<double> typed = typedValue(text);
    if (!typed)
        return Entry{text};
    Entry entry{text, true, static_cast<float>(*typed), 0};
    if (entry.value > limit.largest) {
        entry.text = QString::fromLatin1(limit.replacement);
        entry.value = limit.replacementValue;
    }
    const double divisor = isLowGain(row) ? kLowGainDivisor : kMmPerCount;
    // Rounds down: 0.01 in row 1 is 274.68 counts and gives 274.
    entry.level = static_cast<std::int32_t>(std::floor(static_cast<double>(entry.value) / divisor));
    return entry;
}

QString ThresholdUnits::atLeastMinimum(const QString& text)
{
    const std::optional<double> typed = typedValue(text);
    return typed && *typed <= 0 ? QStringLiteral("0.01") : text;
}

std::optional<double> ThresholdUnits::typedValue(const QString& text)
{
    return shell::decimalValue(text);
}

std::int32_t ThresholdUnits::countInRange(std::int32_t count)
{
    return std::clamp(count, kFewestCounts, kMostCounts);
}

}  // namespace thresholds
