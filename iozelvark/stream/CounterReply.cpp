/*
 * Reads the instrument's fixed-size reply and takes the stream counter from it, keeping a failed
 * transfer apart from bytes that are no reply.
 */
#include "iozelvark/stream/CounterReply.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

#include <array>

namespace iozelvark {

namespace {

constexpr std::uint16_t kMarker = 0xAA55;

std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t word)
{
    return static_cast<std::uint16_t>(bytes[2 * word] | bytes[2 * word + 1] << 8);
}

}  // namespace

static_assert(sizeof(protocol::StreamReply) == CounterReply::kBytes);

CounterReply CounterReply::read(protocol::Link& link)
{
    std::array<std::uint8_t, kBytes> bytes{};
    const protocol::Transfer received = link.read(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (received.failed()) {
        CounterReply reply;
        reply.result_ = received.code();
        reply.failedTransfer_ = true;
        return reply;
    }
    // Only the bytes received are passed on, so a short read fails the size test instead of having
    // the array's zeros read as data.
    return decode(std::span(bytes).first(received.bytes));
}

CounterReply CounterReply::decode(std::span<const std::uint8_t> bytes)
{
    CounterReply reply;
    if (bytes.size() < kBytes || wordAt(bytes, 0) != kMarker) {
        reply.result_ = protocol::kResultWrongReply;
        return reply;
    }
    // Bytes within a word come low first, but the high word precedes the low one: words 1 and 2
    // give 65538.
    reply.counter_ = static_cast<std::int32_t>(std::uint32_t{wordAt(bytes, 1)} << 16 | wordAt(bytes, 2));
    return reply;
}

}  // namespace iozelvark
