/*
 * Converts command-line text with the standard library's parsers and refuses text they do not
 * consume to the end. Failures come back as an empty optional, never as an exception.
 */
#include "tools/zvhost/ArgumentNumbers.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace zvhost {

namespace {

// The whole text must be used: "12abc" stops after 2 of 5 characters and gives nothing. Empty text
// and numbers too large for a double make std::stod throw, which also gives nothing.
std::optional<double> real(const std::string& text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() ? std::optional<double>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<int> ArgumentNumbers::positive(const std::string& text)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() && value > 0 ? std::optional<int>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<double> ArgumentNumbers::within(const std::string& option, const std::string& text, double lowest,
                                              double highest, std::string& error)
{
    const std::optional<double> value = real(text);
    // std::stod accepts "inf" and "nan", so finiteness is checked besides the range. Both bounds
    // are themselves allowed.
    if (value && std::isfinite(*value) && *value >= lowest && *value <= highest)
        return value;
    std::ostringstream reason;
    reason << option << " takes a number from " << lowest << " to " << highest << ", not \"" << text << "\"";
    error = reason.str();
    return std::nullopt;
}

}  // namespace zvhost
