#pragma once
// Texts from files and instruments put into lines of text: a control character there would end
// or break the line, so it becomes a blank.

#include <algorithm>
#include <string>
#include <string_view>

namespace shared {

constexpr bool isControlCharacter(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

inline std::string blankedControls(std::string_view text)
{
    std::string line(text);
    std::replace_if(line.begin(), line.end(), isControlCharacter, ' ');
    return line;
}

}  // namespace shared
