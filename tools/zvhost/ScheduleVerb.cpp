#include "tools/zvhost/ScheduleVerb.h"

#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "shared/ScheduleEntry.h"
#include "tools/zvhost/BridgeSession.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace zvhost {

namespace {

std::optional<double> number(const std::string& text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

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
    auto list = std::make_unique<shared::DevicesInfoLink>();
    session.exports().getDevicesInfoLink(list.get());
    for (std::size_t p = 0; p < shared::DevicesInfoLink::kEntries; ++p) {
        if (list->flags[p] != 0 && std::memcmp(list->serial[p].data(), serial.data(), serial.size()) == 0)
            list->flags[p] |= shared::DevicesInfoLink::kFlagOpen;
    }
    session.exports().setDevicesInfoLink(list.get());
}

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

std::optional<ScheduleVerb::Options> ScheduleVerb::parse(const VerbTable::Arguments& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    Options options;
    options.serial = arguments.front();
    bool haveIn = false;
    bool haveDuration = false;
    bool haveFlags = false;
    bool haveSeconds = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--hold") {
            options.hold = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const std::string& value = arguments[++i];
        std::optional<double> parsed;
        if (name == "--flags") {
            const auto flags = hexNumber(value.starts_with("0x") ? value.substr(2) : value);
            if (!flags)
                return std::nullopt;
            options.flags = *flags;
            haveFlags = true;
            continue;
        }
        if (!(parsed = number(value)))
            return std::nullopt;
        if (name == "--in") {
            options.startIn = *parsed;
            haveIn = true;
        } else if (name == "--duration") {
            options.duration = *parsed;
            haveDuration = true;
        } else if (name == "--repeat") {
            options.repeat = *parsed;
        } else if (name == "--seconds") {
            options.seconds = *parsed;
            haveSeconds = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveIn || !haveDuration || !haveFlags || !haveSeconds)
        return std::nullopt;
    return options;
}

int ScheduleVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err);
    if (!session)
        return 1;
    const std::string serial = BridgeSession::listSerial(options->serial);
    if (options->hold)
        holdInstrument(*session, serial);

    const auto registered = std::chrono::steady_clock::now();
    receiver.setMessageObserver([&](std::uint32_t message, std::int64_t step, std::int64_t slot) {
        if (message != shared::WEPM_SCHEDULE)
            return;
        const std::chrono::duration<double> at = std::chrono::steady_clock::now() - registered;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", at.count());
        out << "step " << step << " slot " << slot << " at +" << seconds << std::endl;
    });
    shared::ScheduleEntry entry = plannedEntry(*session, *options, serial);
    const std::int16_t result = session->exports().setSchedule(&entry);
    out << "setSchedule " << result << " index " << entry.index << " timerId " << entry.timerId << std::endl;
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(options->seconds));
    platform::pumpUntil([] { return false; }, span);
    return 0;
}

}  // namespace zvhost
