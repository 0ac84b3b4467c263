#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace iozelvark::protocol {

class Link;
struct DeviceState;

inline constexpr int kSelectorVersion = 0;
inline constexpr int kSelectorSerial = 2;

// Selector 0 reads the version text and the firmware date, 2 the serial number.
int readIdentity(Link& link, DeviceState& state, int selector);

// "yyyymmdd" from the day, month name and year a version text carries at fixed places;
// empty for a text of fewer than 38 characters. An unknown month gives "00".
std::string parseFirmwareDate(std::string_view versionText);

// The digits of the text read as one decimal number, other characters skipped.
std::int32_t digitsToNumber(std::string_view text);

}  // namespace iozelvark::protocol
