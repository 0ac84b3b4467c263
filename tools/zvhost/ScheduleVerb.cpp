/*
 * Registers one planned recording with the bridge's scheduler and watches the steps it posts.
 * parse() turns the arguments into Options, run() starts a bridge session and builds a
 * ScheduleEntry from them, and a message observer prints each schedule message while events are
 * pumped. The observer must be in place before setSchedule(), or a step posted during that call
 * would go unprinted. What setSchedule() answers is printed and does not change the exit code.
 */
#include "tools/zvhost/ScheduleVerb.h"

#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "shared/ScheduleEntry.h"
#include "tools/zvhost/ArgumentNumbers.h"
#include "tools/zvhost/BridgeSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>

namespace zvhost {

namespace {

// What the scheduler and the host can count: a start within the years the dates can hold,
// periods whose milliseconds fit 64 bits.
constexpr double kFurthestStart = 1e12;
// Taken as seconds, this is 1e18 ms, below the 64-bit signed limit of about 9.2e18.
constexpr double kLongestPeriod = 1e15;

// Accepts the text only if the conversion used all of it: 1f gives 31, while 1g stops after one
// character and gives nothing. The UINT32_MAX test matters where unsigned long has 64 bits; where
// it has 32, stoul throws for larger values. Empty text throws as well, and both exceptions end as
// nothing.
std::optional<std::uint32_t> hexNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used, 16);
        return used == text.size() && value <= UINT32_MAX ? std::optional(static_cast<std::uint32_t>(value)) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Marks the instrument held open, as a device window does in the program's copy of the list.
void holdInstrument(const BridgeSession& session, const std::string& serial)
{
    // The whole list is fetched, changed and written back. Entries whose flags are 0 are passed
    // over, and kFlagOpen is added to the flags already set. The comparison covers serial.size()
    // bytes, so serial must not be longer than an entry's serial field.
    auto list = std::make_unique<shared::DevicesInfoLink>();
    session.exports().getDevicesInfoLink(list.get());
    for (std::size_t p = 0; p < shared::DevicesInfoLink::kEntries; ++p) {
        if (list->flags[p] != 0 && std::memcmp(list->serial[p].data(), serial.data(), serial.size()) == 0)
            list->flags[p] |= shared::DevicesInfoLink::kFlagOpen;
    }
    session.exports().setDevicesInfoLink(list.get());
}

// Copies entry.serial.size() bytes whatever the length of serial, so the caller must pass a string
// at least that long, as listSerial() is used to prepare it. The start is set by the bridge's
// addSecond() from the zeroed field and the offset, which may be negative.
shared::ScheduleEntry plannedEntry(const BridgeSession& session, const ScheduleVerb::Options& options,
                                   const std::string& serial)
{
    shared::ScheduleEntry entry{};
    entry.index = shared::ScheduleEntry::kUnregistered;
    entry.flags = options.flags;
    std::memcpy(entry.serial.data(), serial.data(), entry.serial.size());
    entry.names = shared::NameData::defaults();
    session.exports().addSecond(&entry.start, options.startIn);
    entry.duration = options.duration;
    entry.repeat = options.repeat;
    return entry;
}

}  // namespace

std::optional<ScheduleVerb::Options> ScheduleVerb::parse(const VerbTable::Arguments& arguments, std::string& error)
{
    static constexpr ArgumentNumbers::Option<Options> kNumbers[] = {
        {"--in", &Options::startIn, -kFurthestStart, kFurthestStart},
        {"--duration", &Options::duration, -kLongestPeriod, kLongestPeriod},
        {"--repeat", &Options::repeat, -kLongestPeriod, kLongestPeriod},
        {"--seconds", &Options::seconds, 0, ArgumentNumbers::kLongestRun},
    };
    if (arguments.empty())
        return std::nullopt;
    Options options;
    options.serial = arguments.front();
    std::set<std::string> given;
    // A named option takes the next argument as its value, whatever it looks like, so negative
    // numbers pass; --hold takes none. For S1 --in 5 --hold --flags 0x1f, i visits 1, 3 and 4, and
    // flags becomes 31. When an option is repeated, the last value wins.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        given.insert(name);
        if (name == "--hold") {
            options.hold = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const std::string& value = arguments[++i];
        if (name == "--flags") {
            const auto flags = hexNumber(value.starts_with("0x") ? value.substr(2) : value);
            if (!flags)
                return std::nullopt;
            options.flags = *flags;
            continue;
        }
        if (!ArgumentNumbers::take<Options>(kNumbers, name, value, options, error))
            return std::nullopt;
    }
    // Only these four are compulsory; without --repeat and --hold the defaults 0 and false stay.
    for (const char* required : {"--in", "--duration", "--flags", "--seconds"}) {
        if (!given.contains(required))
            return std::nullopt;
    }
    return options;
}

int ScheduleVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<Options> options = parse(arguments, error);
    if (!options) {
        if (!error.empty())
            err << "zvhost schedule: " << error << "\n";
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    // Declared before the session, so it is destroyed after it and outlives the messages the
    // session may deliver.
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err);
    if (!session)
        return 1;
    const std::string serial = BridgeSession::listSerial(options->serial);
    if (options->hold)
        holdInstrument(*session, serial);

    // The clock starts before setSchedule(), so the printed times include the duration of that
    // call.
    const auto registered = std::chrono::steady_clock::now();
    receiver.setMessageObserver([&](std::uint32_t message, std::int64_t step, std::int64_t slot) {
        if (message != shared::WEPM_SCHEDULE)
            return;
        const std::chrono::duration<double> at = std::chrono::steady_clock::now() - registered;
        char seconds[32];
        // Formatting into a buffer gives three decimals, 1.5 as 1.500, without changing the number
        // format of out.
        std::snprintf(seconds, sizeof seconds, "%.3f", at.count());
        out << "step " << step << " slot " << slot << " at +" << seconds << std::endl;
    });
    shared::ScheduleEntry entry = plannedEntry(*session, *options, serial);
    const std::int16_t result = session->exports().setSchedule(&entry);
    out << "setSchedule " << result << " index " << entry.index << " timerId " << entry.timerId << std::endl;
    // Fractions of a second are kept down to whole milliseconds: 2.5 becomes 2500 ms. The
    // condition below never holds, so the pump runs for the full span.
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(options->seconds));
    platform::pumpUntil([] { return false; }, span);
    return 0;
}

}  // namespace zvhost
