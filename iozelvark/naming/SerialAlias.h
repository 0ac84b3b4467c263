#pragma once

#include <string>
#include <string_view>

namespace iozelvark {

// Whether an instrument's alias is just its serial number, in which case names and line
// suffixes leave the alias out. One comparison for the folder names, the alarm text lines and
// aliasIsSerial.
class SerialAlias {
public:
    // The serial number as names carry it: trimmed, every "/" turned into "-".
    static std::string serialAsName(std::string_view serial);
    // The first 22 characters of the alias, read the same way, equal serialAsName(serial).
    static bool aliasIsSerial(std::string_view alias, std::string_view serial);
};

}  // namespace iozelvark
