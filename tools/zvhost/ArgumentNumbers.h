#pragma once

#include <optional>
#include <string>

namespace zvhost {

// Numbers of the command line, taken only when the argument is all number.
class ArgumentNumbers {
public:
    // Above 0, or nothing.
    static std::optional<int> positive(const std::string& text);
    // Finite and from lowest to highest, or nothing with error saying so for the option named.
    static std::optional<double> within(const std::string& option, const std::string& text, double lowest,
                                        double highest, std::string& error);
};

}  // namespace zvhost
