#include "manager/scheduler/EntryRanges.h"

#include "manager/scheduler/ScheduleEntry.h"
#include "shared/ScheduleFlags.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace scheduler {

namespace {

QString outOfRangeText(const QString& field, const QString& value)
{
    return field + u' ' + value + QStringLiteral(" out of range");
}

QString startText(const shared::SystemTime& start)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(start.year, 4, 10, QChar(u'0'))
        .arg(two(start.month), two(start.day), two(start.hour), two(start.minute), two(start.second));
}

// Enough digits for a whole number of seconds up to many years, and nan, inf as such.
QString valueText(double value)
{
    return QString::number(value, 'g', 15);
}

}  // namespace

bool EntryRanges::isStart(int year, int month, int day, int hour, int minute, int second)
{
    return QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second);
}

bool EntryRanges::isDuration(double seconds)
{
    return std::isfinite(seconds) && seconds > 0.0 && seconds <= kLongestPeriod;
}

bool EntryRanges::isRepeat(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLongestPeriod;
}

bool EntryRanges::repeatCoversDuration(double repeat, double duration)
{
    return repeat == 0.0 || repeat >= duration;
}

std::optional<QString> EntryRanges::outOfRange(const ScheduleEntry& entry)
{
    const shared::SystemTime start = entry.start;
    if (!isStart(start.year, start.month, start.day, start.hour, start.minute, start.second))
        return outOfRangeText(QStringLiteral("start"), startText(start));
    if (!isDuration(entry.duration))
        return outOfRangeText(QStringLiteral("duration"), valueText(entry.duration));
    if (!isRepeat(entry.repeat) || !repeatCoversDuration(entry.repeat, entry.duration))
        return outOfRangeText(QStringLiteral("repeat"), valueText(entry.repeat));
    return std::nullopt;
}

std::optional<QString> EntryRanges::unhonoured(std::uint32_t flags)
{
    namespace F = shared::ScheduleFlags;
    if (!(flags & F::kCloseWhileRecording))
        return std::nullopt;
    if ((flags & F::kRecordOnFile) || !(flags & F::kRecordOnInstrument) || !(flags & F::kImportTraces))
        return QStringLiteral("closing the window while recording needs the recording on the instrument alone, "
                              "with its traces imported");
    return std::nullopt;
}

}  // namespace scheduler
