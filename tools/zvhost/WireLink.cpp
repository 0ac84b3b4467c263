/*
 * Talks to a D2XX node in text frames and returns the raw reply bytes. A WireLink exists outside
 * open only with an open handle and its timeouts set, and it owns that handle. query writes one
 * frame and reads the reply at once, with an empty result for a failure.
 */
#include "tools/zvhost/WireLink.h"

#include <string>
#include <utility>

namespace zvhost {

namespace {

constexpr ULONG kTimeoutMs = 1000;

// "\r\nEXCM", command and argument as three digits each, "\r\n".
std::string commandFrame(int command, int argument)
{
    std::string frame = "\r\nEXCM";
    for (const int value : {command, argument}) {
        // Brings any value to 0 to 999, negative ones included: 7 gives "007", 1234 gives "234"
        // and -1 gives "999".
        const int digits = (value % 1000 + 1000) % 1000;
        frame += {static_cast<char>('0' + digits / 100), static_cast<char>('0' + digits / 10 % 10),
                  static_cast<char>('0' + digits % 10)};
    }
    return frame + "\r\n";
}

}  // namespace

std::optional<WireLink> WireLink::open(const platform::d2xx::D2xxLibrary& library, int index)
{
    FT_HANDLE handle = nullptr;
    if (library.open(index, &handle) != platform::d2xx::FT_OK || !handle)
        return std::nullopt;
    // The link owns the handle from here, so the failed return below closes it too.
    WireLink link(library, handle);
    if (library.setTimeouts(handle, kTimeoutMs, kTimeoutMs) != platform::d2xx::FT_OK)
        return std::nullopt;
    return link;
}

WireLink::WireLink(const platform::d2xx::D2xxLibrary& library, FT_HANDLE handle)
    : library_(library), handle_(handle)
{
}

// Leaves null in the source, whose destructor then closes nothing.
WireLink::WireLink(WireLink&& other) noexcept
    : library_(other.library_), handle_(std::exchange(other.handle_, nullptr))
{
}

WireLink::~WireLink()
{
    if (handle_)
        library_.close(handle_);
}

std::vector<std::uint8_t> WireLink::query(int command, int argument, std::size_t replyLength) const
{
    const std::string frame = commandFrame(command, argument);
    DWORD written = 0;
    if (library_.write(handle_, frame.data(), static_cast<DWORD>(frame.size()), &written) != platform::d2xx::FT_OK
        || written != frame.size())
        return {};
    std::vector<std::uint8_t> reply(replyLength);
    DWORD received = 0;
    if (library_.read(handle_, reply.data(), static_cast<DWORD>(reply.size()), &received) != platform::d2xx::FT_OK)
        return {};
    // Cut to what arrived, so a short reply has no zero padding.
    reply.resize(received);
    return reply;
}

}  // namespace zvhost
