/*
 * Converts calendar times to records of packed BCD values and back. Reading accepts odd digits and
 * yields some number for each field, while the validity check is strict: it tests the raw digits
 * first and then the date they form. Only the last two digits of the year survive a round trip.
 */
#include "iozelvark/naming/BcdConversion.h"

#include "iozelvark/naming/FileTime.h"

#include <cstdio>

namespace iozelvark {

namespace {

// The positions of the values in a record; reading and writing both index by them.
enum Field { Second, Minute, Hour, Day, Month, Year };
constexpr int kCenturyStart = 2000;

// The value written in hexadecimal with its first one or two characters read as decimal
// digits: 0x59 reads 59, and a stray hexadecimal digit ends the number.
std::uint16_t decimalOfBcd(std::uint16_t value)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(value));
    std::uint16_t number = 0;
    // Only the two leading hexadecimal characters count: 0x5A reads 5, and 0x123 reads 12.
    for (int i = 0; i < 2 && hex[i] >= '0' && hex[i] <= '9'; ++i)
        number = static_cast<std::uint16_t>(number * 10 + (hex[i] - '0'));
    return number;
}

std::uint16_t atLeastOne(std::uint16_t value)
{
    return value == 0 ? 1 : value;
}

}  // namespace

std::uint16_t toBCD(unsigned n)
{
    unsigned packed = 0;
    // Stops after four digits, which is what 16 bits hold: 12345 gives 0x2345.
    for (unsigned shift = 0; n != 0 && shift < 16; shift += 4, n /= 10)
        packed |= (n % 10) << shift;
    return static_cast<std::uint16_t>(packed);
}

protocol::BcdTime systemTimeToBCD(const shared::SystemTime& time)
{
    protocol::BcdTime record{};
    record.values[Second] = toBCD(time.second);
    record.values[Minute] = toBCD(time.minute);
    record.values[Hour] = toBCD(time.hour);
    record.values[Day] = toBCD(time.day);
    record.values[Month] = toBCD(time.month);
    // The century is dropped here, 2031 becoming 0x31, and reading adds 2000 again.
    record.values[Year] = toBCD(time.year % 100u);
    return record;
}

shared::SystemTime bcdToSystemTime(const protocol::BcdTime& record)
{
    const auto field = [&record](Field f) { return decimalOfBcd(record.values[static_cast<std::size_t>(f)]); };
    shared::SystemTime time{};
    time.year = static_cast<std::uint16_t>(kCenturyStart + field(Year));
    time.month = atLeastOne(field(Month));
    time.day = atLeastOne(field(Day));
    time.hour = field(Hour);
    time.minute = field(Minute);
    time.second = field(Second);
    return time;
}

bool isValidBcdTime(const protocol::BcdTime& record)
{
    const auto decimal = [](std::uint16_t value) { return value <= 0x99 && (value & 0x0F) <= 9 && (value >> 4) <= 9; };
    for (const std::uint16_t value : record.values) {
        if (!decimal(value))
            return false;
    }
    // Tested on the raw values, because bcdToSystemTime turns a 0 into 1 and the date check would
    // then accept it.
    if (record.values[Month] == 0 || record.values[Day] == 0)
        return false;
    return isValidSystemTime(bcdToSystemTime(record));
}

}  // namespace iozelvark
