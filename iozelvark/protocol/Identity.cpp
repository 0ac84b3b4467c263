/*
 * Reads the instrument's version or serial text and turns the date inside the version text into a
 * number that can be compared. Replies arrive with swapped character pairs and are put into
 * reading order before use. For a version, the text yields versionStr and that yields
 * versionDevice, so the three are set in this order. Other requests, such as the channel table,
 * test versionDevice, so the version has to be read before them.
 */
#include "iozelvark/protocol/Identity.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

namespace iozelvark::protocol {

namespace {

// The year is the last field and ends at 34 + 4 = 38, so a text of this length makes each substr
// below whole and in range.
constexpr std::size_t kMinimumDatedLength = 38;
constexpr std::size_t kDayAt = 27;
constexpr std::size_t kMonthAt = 30;
constexpr std::size_t kYearAt = 34;

std::string monthNumber(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = std::find(kMonths.begin(), kMonths.end(), lower);
    if (found == kMonths.end())
        return "00";
    // Positions count from 0, months from 1: "sep" is found at 8 and gives "09", "oct" at 9 gives
    // "10".
    const auto number = found - kMonths.begin() + 1;
    return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

// The reply turned back into reading order, up to its first NUL.
std::string textOfReply(std::span<char> reply)
{
    // The whole buffer is swapped before the search, since the swap also moves the NUL.
    swapTextPairs(reply);
    return std::string(reply.data(), strnlen(reply.data(), reply.size()));
}

}  // namespace

std::string parseFirmwareDate(std::string_view versionText)
{
    if (versionText.size() < kMinimumDatedLength)
        return {};
    const std::string_view day = versionText.substr(kDayAt, 2);
    const std::string_view month = versionText.substr(kMonthAt, 3);
    const std::string_view year = versionText.substr(kYearAt, 4);
    // Year first makes numeric order the order of dates: "17", "Sep" and "2013" give 20130917.
    // With an unknown month the result is 20130017, below any real date of that year.
    return std::string(year) + monthNumber(month) + std::string(day);
}

std::int32_t digitsToNumber(std::string_view text)
{
    // Unsigned arithmetic: an absurdly long run of digits wraps instead of overflowing.
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    // Goes from the last character to the first, and the weight grows only on digits: "a1b2" gives
    // 2 + 1 * 10 = 12. A text without digits gives 0.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (!std::isdigit(static_cast<unsigned char>(*it)))
            continue;
        value += static_cast<std::uint32_t>(*it - '0') * weight;
        weight *= 10;
    }
    return static_cast<std::int32_t>(value);
}

int readIdentity(Link& link, DeviceState& state, int selector)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    if (selector != kSelectorVersion && selector != kSelectorSerial)
        return kResultOutOfRange;
    const bool version = selector == kSelectorVersion;
    // Selects the text to replace; the version numbers are derived only for the version selector.
    std::string& target = version ? state.firmwareStr : state.serialNumber;

    if (const Transfer sent = link.sendCommand(2, selector); sent.failed())
        return static_cast<int>(sent.status);
    link.settleAfterCommand();

    std::vector<char> reply(version ? sizeof(VersionText) : sizeof(SerialText));
    const Transfer received = link.read(reply.data(), static_cast<DWORD>(reply.size()));
    if (received.failed())
        return static_cast<int>(received.status);
    if (received.bytes < reply.size()) {
        // A short reply empties the text, whereas a failed transfer returns earlier and keeps it.
        target.clear();
        return kResultShortReply;
    }
    target = textOfReply(reply);
    if (version) {
        state.versionStr = parseFirmwareDate(state.firmwareStr);
        // A version text without a date gives an empty string and thus 0, which is below every
        // firmware threshold.
        state.versionDevice = digitsToNumber(state.versionStr);
    }
    return kResultOk;
}

}  // namespace iozelvark::protocol
