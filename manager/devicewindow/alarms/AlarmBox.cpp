/*
 * Writes an alarm box as a tag and reads it back. Both directions depend on the same order of
 * eight fields; place, visible and colour are not in the tag and come back with their defaults.
 */
#include "manager/devicewindow/alarms/AlarmBox.h"

#include <QLocale>
#include <QStringList>

#include <array>

namespace devicewindow {

namespace {

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString AlarmBox::toTag() const
{
    return QStringList{QString::number(index), QString::number(module), QString::number(channel), shortest(boxStart),
        shortest(boxLength), shortest(count), shortest(peak), shortest(timeOfPeak)}
        .join(u' ');
}

std::optional<AlarmBox> AlarmBox::fromTag(const QString& tag)
{
    const QStringList fields = tag.split(u' ');
    // split keeps empty parts, so a doubled blank gives nine fields and is refused.
    if (fields.size() != 8)
        return std::nullopt;
    std::array<double, 8> values{};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        values[static_cast<std::size_t>(i)] = fields[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    AlarmBox box;
    // A double holds each 32-bit integer exactly, so the detour through double loses nothing.
    box.index = static_cast<std::int32_t>(values[0]);
    box.module = static_cast<std::int32_t>(values[1]);
    box.channel = static_cast<std::int32_t>(values[2]);
    box.boxStart = values[3];
    box.boxLength = values[4];
    box.count = values[5];
    box.peak = values[6];
    box.timeOfPeak = values[7];
    return box;
}

}  // namespace devicewindow
