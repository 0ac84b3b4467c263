/*
 * Pads or cuts texts to a width and exchanges their byte pairs.
 */
#include "standin/bus/WireText.h"

#include <algorithm>
#include <utility>

namespace standin {

std::vector<std::uint8_t> WireText::field(std::string_view text, std::size_t width)
{
    std::vector<std::uint8_t> bytes(width, ' ');
    std::copy_n(text.begin(), std::min(text.size(), width), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> WireText::wordSwapped(std::vector<std::uint8_t> bytes)
{
    // An odd last byte has no partner and stays in place: ABC becomes BAC.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

}  // namespace standin
