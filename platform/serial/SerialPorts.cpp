/*
 * Translates between port numbers and device paths, asking a table of overrides first and falling
 * back on the default device naming. Override text takes one route through parseMapped(), whether
 * it ends up in the constructor's table or in the plain map of parseOverrides(). Paths and
 * descriptions sit in two maps that are written and cleared together under one lock, which the
 * lookups take as well.
 */
#include "platform/serial/SerialPorts.h"

#include <charconv>
#include <cstdlib>
#include <algorithm>
#include <limits>

namespace platform {

namespace {

constexpr std::string_view kDefaultPrefix = "/dev/ttyACM";
constexpr char kPairSeparator = ';';
constexpr char kNumberSeparator = '=';
constexpr char kDescriptionSeparator = '|';

// A whole decimal number without sign or blanks.
bool parseNumber(std::string_view text, int& value)
{
    if (text.empty())
        return false;
    // from_chars stops at the first character that is no digit, so "12x" yields 12 and only the
    // comparison with the end rejects it. It accepts a minus but no plus, hence the test of the
    // front. The value may be written even on failure, so callers use it only after true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && text.front() != '-';
}

}  // namespace

SerialPorts::SerialPorts(std::string_view overrides)
{
    for (Mapped& entry : parseMapped(overrides))
        setOverride(entry.port, std::move(entry.path), std::move(entry.description));
}

SerialPorts& SerialPorts::process()
{
    // The environment is read once, when the static is built; a missing variable becomes ""
    // because a string_view must not be made from a null pointer.
    static SerialPorts ports(std::getenv(kEnvironmentVariable) ? std::getenv(kEnvironmentVariable) : "");
    return ports;
}

std::map<int, std::string> SerialPorts::parseOverrides(std::string_view text)
{
    std::map<int, std::string> overrides;
    for (Mapped& entry : parseMapped(text))
        overrides[entry.port] = std::move(entry.path);
    return overrides;
}

std::vector<SerialPorts::Mapped> SerialPorts::parseMapped(std::string_view text)
{
    std::vector<Mapped> entries;
    while (!text.empty()) {
        const std::size_t end = text.find(kPairSeparator);
        const std::string_view pair = text.substr(0, end);
        // From "1=/a;2=/b" the first pass takes "1=/a" and leaves "2=/b"; without a further
        // separator the rest becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = pair.find(kNumberSeparator);
        int port = 0;
        if (equals == std::string_view::npos || !parseNumber(pair.substr(0, equals), port) || port <= kNoPort)
            continue;
        const std::string_view value = pair.substr(equals + 1);
        // Only the first bar splits, so "/a|X|Y" gives the path "/a" and the description "X|Y".
        const std::size_t bar = value.find(kDescriptionSeparator);
        const std::string_view path = value.substr(0, bar);
        if (path.empty())
            continue;
        const std::string_view description = bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1);
        // The last valid pair for a port wins as a whole: "3=/a|X;3=/b" leaves "/b" with no
        // description. Malformed pairs were skipped before this point, so they remove nothing.
        std::erase_if(entries, [port](const Mapped& entry) { return entry.port == port; });
        entries.push_back({port, std::string(path), std::string(description)});
    }
    std::ranges::sort(entries, {}, &Mapped::port);
    return entries;
}

void SerialPorts::setOverride(int port, std::string path, std::string description)
{
    if (port <= kNoPort)
        return;
    const std::lock_guard guard(lock_);
    overrides_[port] = std::move(path);
    descriptions_[port] = std::move(description);
}

void SerialPorts::clearOverrides()
{
    const std::lock_guard guard(lock_);
    overrides_.clear();
    descriptions_.clear();
}

std::vector<SerialPorts::Mapped> SerialPorts::mapped() const
{
    const std::lock_guard guard(lock_);
    std::vector<Mapped> entries;
    for (const auto& [port, path] : overrides_) {
        const auto description = descriptions_.find(port);
        entries.push_back({port, path, description == descriptions_.end() ? std::string() : description->second});
    }
    return entries;
}

std::string SerialPorts::pathOf(int port) const
{
    if (port <= kNoPort)
        return {};
    const std::lock_guard guard(lock_);
    if (const auto found = overrides_.find(port); found != overrides_.end())
        return found->second;
    return std::string(kDefaultPrefix) + std::to_string(port - 1);
}

int SerialPorts::numberOf(std::string_view path) const
{
    const std::lock_guard guard(lock_);
    // The map runs by ascending port, so a path given to several ports yields the lowest.
    for (const auto& [port, overridden] : overrides_) {
        if (overridden == path)
            return port;
    }
    // With port 1 overridden to "/dev/ttyUSB0", "/dev/ttyACM0" still computes to 1 here, but
    // pathOf(1) names the other device.
    const int port = defaultNumberOf(path);
    // An overridden number belongs to its override's path only.
    return port != kNoPort && overrides_.contains(port) ? kNoPort : port;
}

int SerialPorts::defaultNumberOf(std::string_view path)
{
    if (!path.starts_with(kDefaultPrefix))
        return kNoPort;
    int index = 0;
    // The largest int is refused because adding 1 below would overflow.
    if (!parseNumber(path.substr(kDefaultPrefix.size()), index) || index == std::numeric_limits<int>::max())
        return kNoPort;
    return index + 1;
}

}  // namespace platform
