/*
 * Judges the values of a schedule entry and words the refusal. The predicates take plain numbers;
 * outOfRange runs them over a whole entry, while unhonoured and unusableSerial judge the recording
 * flags and the serial. These three answer with the text of the first objection they meet, or with
 * nothing. No state is kept and no entry changed, so calls may come in any order.
 */
#include "manager/scheduler/EntryRanges.h"

#include "manager/scheduler/ScheduleEntry.h"
#include "shared/ScheduleFlags.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace scheduler {

namespace {

QString outOfRangeText(const QString& field, const QString& value)
{
    return field + u' ' + value + QStringLiteral(" out of range");
}

// Writes the fields as they stand, without a QDate, which could not hold an impossible date: month
// 13, day 5 of 2024 at seven reads "2024-13-05 07:00:00".
QString startText(const shared::SystemTime& start)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(start.year, 4, 10, QChar(u'0'))
        .arg(two(start.month), two(start.day), two(start.hour), two(start.minute), two(start.second));
}

bool isSerialControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// Shown as a blank, yet no blank: the log shows it as a code.
bool looksLikeABlank(QChar c)
{
    return c.unicode() == 0xA0;
}

// The serial as the log can show it: control characters and the no-break space as \xNN.
QString serialAsLogged(const QString& serial)
{
    QString shown;
    for (const QChar c : serial) {
        // A tab becomes \x09 and a no-break space \xa0; an ordinary blank stays as it is.
        if (isSerialControlCharacter(c) || looksLikeABlank(c))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

// A path rather than a name: "." or "..", alone or between its slashes, or nothing between them.
bool serialIsPathLike(const QString& serial)
{
    // An empty part counts only beside a slash, since splitting an empty serial gives one empty
    // part too. "QM3/1001" passes; "/1001", "QM3//1001" and "QM3/.." do not.
    const bool slashes = serial.contains(u'/');
    for (const QString& part : serial.split(u'/')) {
        if ((slashes && part.isEmpty()) || part == u"." || part == u"..")
            return true;
    }
    return false;
}

// Enough digits for a whole number of seconds up to many years, and nan, inf as such.
QString valueText(double value)
{
    // The default of 6 digits would turn 4233600 into 4.2336e+06.
    return QString::number(value, 'g', 15);
}

}  // namespace

bool EntryRanges::isStart(int year, int month, int day, int hour, int minute, int second)
{
    return QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second);
}

bool EntryRanges::isDuration(double seconds)
{
    // Zero is refused, the longest period itself, 4,233,600 seconds, is taken.
    return std::isfinite(seconds) && seconds > 0.0 && seconds <= kLongestPeriod;
}

bool EntryRanges::isRepeat(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLongestPeriod;
}

bool EntryRanges::repeatCoversDuration(double repeat, double duration)
{
    // A repeat of 0 means a single run. Otherwise 900 s repeated every 900 s passes, while every
    // 600 s would start a run inside the one before.
    return repeat == 0.0 || repeat >= duration;
}

std::optional<QString> EntryRanges::outOfRange(const ScheduleEntry& entry)
{
    const shared::SystemTime start = entry.start;
    if (!isStart(start.year, start.month, start.day, start.hour, start.minute, start.second))
        return outOfRangeText(QStringLiteral("start"), startText(start));
    if (!isDuration(entry.duration))
        return outOfRangeText(QStringLiteral("duration"), valueText(entry.duration));
    // Comes after the duration's own test, so the repeat is compared with a duration known to be
    // valid.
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

QString EntryRanges::quotedSerial(const QString& serial)
{
    return u'"' + serialAsLogged(ScheduleEntry::withoutPadding(serial)) + u'"';
}

std::optional<QString> EntryRanges::unusableSerial(const QString& serial)
{
    const QString kept = ScheduleEntry::withoutPadding(serial);
    const QString named = QStringLiteral("serial ") + quotedSerial(kept) + u' ';
    // trimmed() also strips tabs and no-break spaces, so a serial of nothing else is reported as
    // missing, not as holding control characters.
    if (kept.trimmed().isEmpty())
        return QStringLiteral("no serial");
    if (std::any_of(kept.begin(), kept.end(), isSerialControlCharacter))
        return named + QStringLiteral("holds control characters, which no instrument's serial has");
    if (serialIsPathLike(kept))
        return named + QStringLiteral("is a path, not an instrument's serial");
    return std::nullopt;
}

}  // namespace scheduler
