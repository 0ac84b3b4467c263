#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>

namespace zvhost {

// Numbers of the command line, taken only when the argument is all number.
class ArgumentNumbers {
public:
    // A run of about 31 years at most: the bridge's scheduler and test timer count it in 32-bit
    // seconds.
    static constexpr double kLongestRun = 1e9;

    // A number option of a verb: its name, the field of the verb's options it fills and the
    // range it takes.
    template <typename Options>
    struct Option {
        const char* name;
        double Options::*field;
        double lowest;
        double highest;
    };

    // Fills the field of the option named from text. False when no option has the name, or when
    // the number is out of range (error then says why).
    template <typename Options>
    static bool take(std::span<const Option<Options>> table, const std::string& name, const std::string& text,
                     Options& options, std::string& error)
    {
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&name](const Option<Options>& entry) { return name == entry.name; });
        if (option == table.end())
            return false;
        const std::optional<double> value = within(name, text, option->lowest, option->highest, error);
        if (!value)
            return false;
        options.*(option->field) = *value;
        return true;
    }

    // Above 0, or nothing.
    static std::optional<int> positive(const std::string& text);
    // Finite and from lowest to highest, or nothing with error saying so for the option named.
    static std::optional<double> within(const std::string& option, const std::string& text, double lowest,
                                        double highest, std::string& error);
};

}  // namespace zvhost
