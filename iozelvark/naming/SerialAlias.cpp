/*
 * Brings serial number and alias to one spelling, trimmed and with slashes turned into dashes,
 * before comparing them, so trailing padding does not count.
 */
#include "iozelvark/naming/SerialAlias.h"

#include "shared/NameData.h"

#include <algorithm>

namespace iozelvark {

namespace {

bool isPadding(char c)
{
    return c == ' ' || c == '\0' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string SerialAlias::serialAsName(std::string_view serial)
{
    std::string name(trimmed(serial));
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

bool SerialAlias::aliasIsSerial(std::string_view alias, std::string_view serial)
{
    // The alias is cut before it is trimmed, so leading blanks use up some of its characters; the
    // serial is compared uncut.
    return serialAsName(alias.substr(0, shared::NameData::kTextSize)) == serialAsName(serial);
}

}  // namespace iozelvark
