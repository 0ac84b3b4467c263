#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace standin {

// Texts as the instrument keeps and sends them: fixed widths, blank-padded, and on the wire
// with the two bytes of every 16-bit word exchanged.
class WireText {
public:
    static std::vector<std::uint8_t> field(std::string_view text, std::size_t width);
    static std::vector<std::uint8_t> wordSwapped(std::vector<std::uint8_t> bytes);
};

}  // namespace standin
