/*
 * Builds the report as one string with CR LF line ends: the time span, the instrument's names, the
 * start, a compact summary and then a block per module. Minute keys become clock times by adding
 * them to the recording's start, and slots counted from 0 are shown from 1.
 */
#include "iozelvark/alarms/AlarmHistoryReport.h"

#include "iozelvark/naming/FileTime.h"
#include "shared/ZvkText.h"

namespace iozelvark {

namespace {

using shared::zvktext::formatted;

constexpr FileTime kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::size_t kDashes = 32;

char nameChar(const std::string& name, std::size_t at)
{
    return at < name.size() ? name[at] : ' ';
}

}  // namespace

std::string AlarmHistoryReport::build(const Inputs& inputs)
{
    std::string text = timeText(inputs.start, inputs.firstKey) + " - " + timeText(inputs.start, inputs.lastKey)
        + formatted(" (step %d')\r\n", inputs.stepMinutes);
    text += "Alarm from Zelvark: " + inputs.serial + "\r\n";
    text += "Site: " + inputs.site + "\r\n";
    text += "Alias: " + inputs.alias + "\r\n";
    text += "Start time: " + timeText(inputs.start, 0) + "\r\n";
    text += summary(inputs) + "\r\n";
    text += (inputs.dashes ? std::string(kDashes, '-') : std::string()) + "\r\n";
    for (const Module& module : inputs.modules)
        text += moduleLines(module);
    return text;
}

// The start's date and time plus the minutes; a start that is no date stays as it is.
std::string AlarmHistoryReport::timeText(const shared::SystemTime& start, std::uint32_t minutes)
{
    shared::SystemTime time = start;
    // Adding in file time ticks carries over hours, days and years: 31/12/2023 23:58:30 plus 3
    // minutes gives 01/01/2024 00:01:30.
    if (isValidSystemTime(start))
        time = fileTimeToSystemTime(systemTimeToFileTime(start) + FileTime{minutes} * kTicksPerMinute);
    return formatted("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", time.day, time.month, time.year, time.hour, time.minute,
                     time.second);
}

std::string AlarmHistoryReport::summary(const Inputs& inputs)
{
    // Last key 90 and module 1 with 3 alarms on slot 0 and 1 on slot 2 give "@T90 M1 C1 A3 C3 A1
    // ", with the blank at the end kept.
    std::string line = formatted("@T%d ", static_cast<int>(inputs.lastKey));
    for (const Module& module : inputs.modules) {
        line += formatted("M%d ", module.number);
        for (const Channel& channel : module.channels)
            line += formatted("C%d A%d ", channel.slot + 1, static_cast<int>(channel.alarms));
    }
    return line;
}

std::string AlarmHistoryReport::moduleLines(const Module& module)
{
    std::string text = formatted("Module: %d\r\n", module.number);
    for (const Channel& channel : module.channels) {
        const char first = nameChar(channel.name, 0);
        const char second = nameChar(channel.name, 1);
        // The singular has two blanks after its colon, so the number stands in the same column as
        // after the longer plural.
        if (channel.alarms == 1)
            text += formatted("\tC%d A1:\tchannel %c%c, alarm:  1\r\n", channel.slot + 1, first, second);
        else
            text += formatted("\tC%d A%d:\tchannel %c%c, alarms: %d\r\n", channel.slot + 1,
                              static_cast<int>(channel.alarms), first, second, static_cast<int>(channel.alarms));
    }
    return text;
}

}  // namespace iozelvark
