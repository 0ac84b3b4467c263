#pragma once

#include "iozelvark/protocol/BcdTime.h"
#include "shared/SystemTime.h"

#include <cstdint>

namespace iozelvark {

// Packed BCD of n: each decimal digit, from the lowest, in the next four bits (59 gives 0x59).
std::uint16_t toBCD(unsigned n);

// Second, minute, hour, day and month as packed BCD, the year as its last two digits.
protocol::BcdTime systemTimeToBCD(const shared::SystemTime& time);

// The time a record holds, the year counted from 2000; a day or month of 0 reads as 1, the
// milliseconds and the day of week are 0. Each value is read as the decimal number its first
// one or two hexadecimal digits spell, so a crafted record can give fields out of range:
// callers that need a real date check the result with isValidSystemTime (FileTime.h).
shared::SystemTime bcdToSystemTime(const protocol::BcdTime& record);

// Every value two decimal digits in its low byte, and a real date and time of day: a month or
// a day of 0 is no date here.
bool isValidBcdTime(const protocol::BcdTime& record);

}  // namespace iozelvark
