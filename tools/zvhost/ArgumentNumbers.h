#pragma once

#include <optional>
#include <string>

namespace zvhost {

// Whole numbers of the command line, taken only when the argument is all number.
class ArgumentNumbers {
public:
    // Above 0, or nothing.
    static std::optional<int> positive(const std::string& text);
};

}  // namespace zvhost
