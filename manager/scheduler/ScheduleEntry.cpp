/*
 * Translates a planned recording between the editable form with Unicode texts and the fixed-size
 * packed record, and works out which run of a repeating entry a moment belongs to. The two
 * conversions mirror each other field by field, so a field added to one needs its counterpart in
 * the other. The file name has no place in the packed form and is lost on a round trip.
 */
#include "manager/scheduler/ScheduleEntry.h"

#include "shared/Windows1252.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace scheduler {

namespace {

// The text's code-page bytes, cut or padded with pad to the field.
template <std::size_t N>
void writeText(std::array<char, N>& field, const QString& text, char pad)
{
    const QByteArray bytes = shared::Windows1252::encode(text);
    field.fill(pad);
    // Longer texts are cut at N bytes without a terminator, and shorter ones keep the pad bytes
    // written by the fill above.
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), static_cast<qsizetype>(N)), field.begin());
}

template <std::size_t N>
QString readText(const std::array<char, N>& field)
{
    return shared::Windows1252::decode(QByteArrayView(field.data(), static_cast<qsizetype>(N)));
}

}  // namespace

ScheduleEntry ScheduleEntry::fromPacked(const shared::ScheduleEntry& packed)
{
    ScheduleEntry entry;
    entry.index = packed.index;
    entry.timerId = static_cast<std::int32_t>(packed.timerId);
    entry.flags = packed.flags;
    entry.serial = readText(packed.serial);
    entry.names = {readText(packed.names.site), readText(packed.names.alias), readText(packed.names.group),
        readText(packed.names.code)};
    entry.start = packed.start;
    entry.duration = packed.duration;
    entry.repeat = packed.repeat;
    return entry;
}

shared::ScheduleEntry ScheduleEntry::toPacked() const
{
    shared::ScheduleEntry packed{};
    packed.index = index;
    packed.timerId = static_cast<std::uint32_t>(timerId);
    packed.flags = flags;
    writeText(packed.serial, serial, ' ');
    writeText(packed.names.site, names[0], '\0');
    writeText(packed.names.alias, names[1], '\0');
    writeText(packed.names.group, names[2], '\0');
    writeText(packed.names.code, names[kIdText], ' ');
    packed.start = start;
    packed.duration = duration;
    packed.repeat = repeat;
    return packed;
}

void ScheduleEntry::takeWrittenBack(const shared::ScheduleEntry& packed)
{
    index = packed.index;
    timerId = static_cast<std::int32_t>(packed.timerId);
}

QDateTime ScheduleEntry::startNearest(const QDateTime& moment) const
{
    const QDateTime first(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute, start.second));
    const double period = std::trunc(repeat);
    // A repeat below one second truncates to 0 and returns the first start, which also keeps the
    // division below from dividing by zero.
    const qint64 sinceFirst = first.secsTo(moment);
    if (period <= 0.0 || sinceFirst <= 0)
        return first;
    // Rounds to the nearest run, not the last one begun. With a first start at 10:00:00 and a
    // repeat of 3600, 12:40:00 is 9600 s on, 2.67 periods, so the result is 13:00:00; 12:20:00
    // gives 2.33 and 12:00:00.
    const auto periods = static_cast<qint64>(std::llround(static_cast<double>(sinceFirst) / period));
    return first.addSecs(periods * static_cast<qint64>(period));
}

QString ScheduleEntry::id() const
{
    return names[kIdText].trimmed();
}

QString ScheduleEntry::withoutPadding(QString serial)
{
    while (serial.endsWith(u' ') || serial.endsWith(QChar(u'\0')))
        serial.chop(1);
    return serial;
}

void ScheduleEntry::setId(const QString& id)
{
    names[kIdText] = id;
}

}  // namespace scheduler
