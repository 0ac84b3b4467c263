/*
 * Builds the expected bytes of one stored schedule entry straight from plain field values, for
 * tests to compare with the program's output or to store as a file. Numbers go in as their raw
 * memory and texts are cut and padded to a fixed width. The order of the appends alone decides the
 * offsets, so it must match the stored form.
 */
#include "tests/manager/scheduler/PackedBuilder.h"

#include <algorithm>

namespace scheduletest {

namespace {

void appendLittle(QByteArray& bytes, const void* value, qsizetype size)
{
    // The test machine is little-endian, as the packed form is; the static check keeps it honest.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    bytes.append(static_cast<const char*>(value), size);
}

template <typename T>
void appendValue(QByteArray& bytes, T value)
{
    appendLittle(bytes, &value, sizeof(value));
}

void appendText(QByteArray& bytes, const QByteArray& text, qsizetype size, char pad)
{
    bytes.append(text.left(size));
    // Text of full width or more gets no padding: 20 bytes for a field of 16 give 16 - min(20, 16)
    // = 0.
    bytes.append(size - std::min(text.size(), size), pad);
}

}  // namespace

QDateTime frozenNow()
{
    return QDateTime(QDate(2014, 3, 5), QTime(9, 7, 3));
}

QByteArray packed(const PackedFields& fields)
{
    QByteArray bytes;
    appendValue(bytes, fields.index);
    appendValue(bytes, fields.timerId);
    appendValue(bytes, fields.flags);
    appendText(bytes, fields.serial, 16, ' ');
    for (int text = 0; text < 3; ++text)
        appendText(bytes, {}, 22, '\0');
    appendText(bytes, fields.id, 22, ' ');
    // Without a start the entry is still to come: 6 March 2014, 09:07:03.
    const QDateTime start = fields.start.isValid() ? fields.start : frozenNow().addDays(1);
    // The third value is a fixed 8 whatever the date.
    for (const int value : {start.date().year(), start.date().month(), 8, start.date().day(), start.time().hour(),
             start.time().minute(), start.time().second(), 0})
        appendValue(bytes, static_cast<std::uint16_t>(value));
    appendValue(bytes, fields.duration);
    appendValue(bytes, fields.repeat);
    return bytes;
}

}  // namespace scheduletest
