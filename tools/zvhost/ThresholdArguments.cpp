/*
 * Turns the options of a verb into checked values and gives such verbs a common frame. parse
 * refuses the whole command line at the first bad pair, so a verb's work sees only complete
 * values. runVerb opens the control after that check, hands it to the work together with the
 * values and closes it afterwards. Nothing reaches the control's table until the work itself calls
 * apply.
 */
#include "tools/zvhost/ThresholdArguments.h"

#include "tools/zvhost/OpenedControl.h"

#include "iozelvark/IOZelvark.h"

#include <ostream>
#include <sstream>
#include <string>

namespace zvhost {

namespace {

constexpr int kArgumentSlots = 6;
constexpr int kModules = 64;

// stoi stops at the first character it cannot use, so the whole text must have been consumed:
// "12x" gives 12 with 2 of 3 characters used and is refused. Empty or overflowing text throws,
// which also ends as nothing.
std::optional<int> thresholdNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? std::optional<int>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "2,100,3,1,0" becomes slot 2, level 100, count 3, mode 1, active 0. Only the slot has a range
// check here; the other four need just be numbers.
std::optional<ThresholdArguments::Setting> setting(const std::string& text)
{
    std::vector<int> values;
    std::istringstream fields(text);
    for (std::string field; std::getline(fields, field, ',');) {
        const std::optional<int> value = thresholdNumber(field);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    if (values.size() != 5 || values[0] < 0 || values[0] >= kArgumentSlots)
        return std::nullopt;
    return ThresholdArguments::Setting{values[0], values[1], values[2], values[3], values[4]};
}

}  // namespace

std::optional<ThresholdArguments> ThresholdArguments::parse(const VerbTable::Arguments& arguments, bool withSeconds)
{
    if (arguments.empty())
        return std::nullopt;
    ThresholdArguments parsed;
    // Index 0 is the serial number, and the rest goes in pairs. A repeated --module or --seconds
    // replaces the earlier value, while each --set adds one.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        if (option == "--module") {
            const std::optional<int> module = thresholdNumber(value);
            if (!module || *module < 0 || *module > kModules)
                return std::nullopt;
            parsed.module = *module;
        } else if (option == "--set") {
            const std::optional<Setting> given = setting(value);
            if (!given)
                return std::nullopt;
            parsed.settings.push_back(*given);
        } else if (option == "--seconds" && withSeconds) {
            const std::optional<int> seconds = thresholdNumber(value);
            if (!seconds || *seconds <= 0)
                return std::nullopt;
            parsed.seconds = *seconds;
        } else {
            return std::nullopt;
        }
    }
    // 0 can only mean that --seconds was not given, since the option itself refuses it.
    if (withSeconds && parsed.seconds == 0)
        return std::nullopt;
    return parsed;
}

int ThresholdArguments::runVerb(const VerbTable::Arguments& arguments, bool withSeconds, const char* synopsis,
                                std::ostream& out, std::ostream& err, const Work& work)
{
    const std::optional<ThresholdArguments> parsed = parse(arguments, withSeconds);
    if (!parsed) {
        err << "usage: zvhost " << synopsis << "\n";
        return VerbTable::kUsageError;
    }
    OpenedControl opened(arguments.front(), out);
    if (!opened.opened())
        return 1;
    const bool done = work(opened.control(), *parsed);
    // close stands first so that it runs even when the work failed; the other way round, && would
    // skip it.
    return opened.close(err) && done ? 0 : 1;
}

void ThresholdArguments::apply(iozelvark::IOZelvark& control) const
{
    const qint16 module = moduleArgument();
    // Applied in command-line order, so of two settings for one slot the later one holds.
    for (const Setting& given : settings) {
        const auto slot = static_cast<qint16>(given.slot);
        control.setAlarmLevel(module, slot, given.level);
        control.setAlarmCount(module, slot, given.count);
        control.setAlarmMode(module, slot, static_cast<qint16>(given.mode));
        control.setAlarmActiveChannel(module, slot, static_cast<qint16>(given.active));
    }
}

}  // namespace zvhost
