/*
 * Looks up a model code by the first three characters of a serial number, matching case exactly.
 */
#include "iozelvark/link/ModelFromSerial.h"

#include <array>
#include <utility>

namespace iozelvark {

namespace {

constexpr std::size_t kSerialField = 22;
constexpr std::size_t kPrefix = 3;

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 5> kPrefixes{{
    {"QMA", 192}, {"QMB", 192}, {"QM3", 194}, {"QN3", 194}, {"QMC", 200},
}};

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    // Without this return, substr would get npos as its start and throw.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::uint16_t modelFromSerial(std::string_view serial)
{
    // The cut to 22 characters comes before the trim, so leading blanks use up part of them. "
    // QM3017" is compared as "QM3" and gives 194.
    const std::string_view prefix = trimmedBlanks(serial.substr(0, kSerialField)).substr(0, kPrefix);
    for (const auto& [known, model] : kPrefixes) {
        if (prefix == known)
            return model;
    }
    return 0;
}

}  // namespace iozelvark
