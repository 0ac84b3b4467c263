#include "iozelvark/link/BcdTimeConversion.h"

#include <QDate>
#include <QTime>

#include <cstdio>

namespace iozelvark {

namespace {

enum Field { Second, Minute, Hour, Day, Month, Year };
constexpr int kCenturyStart = 2000;

// The value written in hexadecimal with its first one or two characters read as decimal
// digits: 0x59 reads 59, and a stray hexadecimal digit ends the number.
int decimalOfBcd(std::uint16_t value)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(value));
    int number = 0;
    for (int i = 0; i < 2 && hex[i] >= '0' && hex[i] <= '9'; ++i)
        number = number * 10 + (hex[i] - '0');
    return number;
}

int atLeastOne(int value)
{
    return value == 0 ? 1 : value;
}

}  // namespace

QDateTime bcdToSystemTime(const protocol::BcdTime& record)
{
    const auto field = [&record](Field f) { return decimalOfBcd(record.values[static_cast<std::size_t>(f)]); };
    const QDate date(kCenturyStart + field(Year), atLeastOne(field(Month)), atLeastOne(field(Day)));
    const QTime time(field(Hour), field(Minute), field(Second));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

}  // namespace iozelvark
