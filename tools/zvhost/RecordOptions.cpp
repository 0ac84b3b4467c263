/*
 * Turns a command line into RecordOptions or nothing. The serial comes first, then options in any
 * order, and applyValued() checks those that carry a value.
 */
#include "tools/zvhost/RecordOptions.h"

#include "tools/zvhost/ArgumentNumbers.h"

#include <array>
#include <string_view>
#include <utility>

namespace zvhost {

namespace {

constexpr std::array<std::pair<std::string_view, RecordOptions::Mode>, 3> kModes{{
    {"pc", RecordOptions::Mode::Pc},
    {"device", RecordOptions::Mode::Device},
    {"sync", RecordOptions::Mode::Sync},
}};

std::optional<RecordOptions::Mode> modeOf(const std::string& text)
{
    for (const auto& [name, mode] : kModes) {
        if (name == text)
            return mode;
    }
    return std::nullopt;
}

// Applies one option with its value; false when either is wrong.
bool applyValued(const std::string& name, const std::string& value, RecordOptions& options)
{
    if (name == "--seconds") {
        const std::optional<int> seconds = ArgumentNumbers::positive(value);
        // The 0 only fills the field; the false returned below makes parse() refuse the line.
        options.seconds = seconds.value_or(0);
        return seconds.has_value();
    }
    if (name == "--dir") {
        options.dir = QString::fromLocal8Bit(value.c_str());
        return !options.dir.isEmpty();
    }
    if (name == "--mode") {
        const std::optional<RecordOptions::Mode> mode = modeOf(value);
        options.mode = mode.value_or(RecordOptions::Mode::Pc);
        return mode.has_value();
    }
    return false;
}

}  // namespace

std::optional<RecordOptions> RecordOptions::parse(const VerbTable::Arguments& arguments)
{
    // A leading option means that the serial was left out.
    if (arguments.empty() || arguments.front().starts_with("--"))
        return std::nullopt;
    RecordOptions options;
    options.serial = arguments.front();
    // With S --seconds 5 --dir D, i is 1 and then 3, because a valued option also takes its
    // neighbour. A valued option in last place is refused before its missing value is read.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--alarm-texts") {
            options.alarmTexts = true;
        } else if (i + 1 >= arguments.size() || !applyValued(arguments[i], arguments[i + 1], options)) {
            return std::nullopt;
        } else {
            ++i;
        }
    }
    // Catches what the loop cannot: an option that never came.
    if (options.seconds == 0 || options.dir.isEmpty())
        return std::nullopt;
    return options;
}

}  // namespace zvhost
