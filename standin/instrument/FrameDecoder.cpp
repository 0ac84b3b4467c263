/*
 * Turns the raw bytes from the host into frames, packets and garbage runs, in the order they
 * arrived. append only buffers; next searches from the front for a place where a frame or packet
 * starts or may still start, and removes just the bytes it reports. Callers repeat next until it
 * returns nothing. Packets are recognised only while the expected count is above zero, so
 * expectPackets has to be called before they are decoded.
 */
#include "standin/instrument/FrameDecoder.h"

#include <algorithm>

namespace standin {

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kFrameHead[] = {kCr, kLf, 'E', 'X', 'C', 'M'};
constexpr std::size_t kDigitsAt = 6;
constexpr std::size_t kDigitCount = 6;

bool isDigit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

// Data words of each packet marker: parameter and address packets, range packet, text packet.
bool isPacketMarker(std::uint8_t byte)
{
    return byte == 3 || byte == 4 || byte == 11;
}

// Expects bytes already checked by isDigit; matchFrame does that for frames. '0', '2', '2' gives
// 22.
int threeDigits(const std::uint8_t* digits)
{
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

}  // namespace

void FrameDecoder::append(std::span<const std::uint8_t> bytes)
{
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<WireEvent> FrameDecoder::next()
{
    std::size_t skipped = 0;
    for (; skipped < pending_.size(); ++skipped) {
        std::size_t length = 0;
        // A partial match ends the search, as later bytes may complete it. For "xx\r\nEX" the
        // first call reports 2 garbage bytes, and the next returns nothing and keeps the other 4.
        const Match match = matchAt(skipped, length);
        if (match == Match::Partial)
            break;
        if (match == Match::Complete) {
            // Garbage goes out first; the match stays buffered and is found again at position 0 by
            // the next call.
            if (skipped > 0)
                return takeGarbage(skipped);
            // Packets are 11, 13 or 27 bytes long, so the length tells them from frames.
            return length == kFrameSize ? takeFrame() : takePacket(length);
        }
    }
    if (skipped > 0)
        return takeGarbage(skipped);
    return std::nullopt;
}

void FrameDecoder::expectPackets(int count)
{
    expectedPackets_ = std::max(count, 0);
}

int FrameDecoder::expectedPackets() const
{
    return expectedPackets_;
}

FrameDecoder::Match FrameDecoder::matchAt(std::size_t at, std::size_t& length) const
{
    // Frames are tried first. Both kinds begin with CR LF, but the third byte separates them: 'E'
    // for a frame, 3, 4 or 11 for a packet.
    const Match frame = matchFrame(at);
    if (frame != Match::None) {
        length = kFrameSize;
        return frame;
    }
    return expectedPackets_ > 0 ? matchPacket(at, length) : Match::None;
}

FrameDecoder::Match FrameDecoder::matchFrame(std::size_t at) const
{
    const std::size_t available = std::min(pending_.size() - at, kFrameSize);
    for (std::size_t i = 0; i < available; ++i) {
        const std::uint8_t byte = pending_[at + i];
        bool expected = false;
        if (i < sizeof kFrameHead)
            expected = byte == kFrameHead[i];
        else if (i < kDigitsAt + kDigitCount)
            expected = isDigit(byte);
        else
            expected = byte == (i == kFrameSize - 2 ? kCr : kLf);
        if (!expected)
            return Match::None;
    }
    return available == kFrameSize ? Match::Complete : Match::Partial;
}

FrameDecoder::Match FrameDecoder::matchPacket(std::size_t at, std::size_t& length) const
{
    const std::size_t available = pending_.size() - at;
    const std::uint8_t* bytes = pending_.data() + at;
    if (bytes[0] != kCr || (available > 1 && bytes[1] != kLf))
        return Match::None;
    if (available < 3)
        return Match::Partial;
    if (!isPacketMarker(bytes[2]))
        return Match::None;
    // Two bytes CR LF, the marker, 2n data bytes and CR LF again: 3 gives 11, 4 gives 13 and 11
    // gives 27. The closing bytes are tested as soon as they arrive, so a false start is dropped
    // early.
    length = 5 + 2 * std::size_t{bytes[2]};
    if (available >= length - 1 && bytes[length - 2] != kCr)
        return Match::None;
    if (available >= length && bytes[length - 1] != kLf)
        return Match::None;
    return available >= length ? Match::Complete : Match::Partial;
}

WireEvent FrameDecoder::takeFrame()
{
    WireEvent event;
    event.kind = WireEvent::Kind::Frame;
    event.command = threeDigits(pending_.data() + kDigitsAt);
    event.argument = threeDigits(pending_.data() + kDigitsAt + 3);
    pending_.erase(pending_.begin(), pending_.begin() + kFrameSize);
    return event;
}

WireEvent FrameDecoder::takePacket(std::size_t length)
{
    WireEvent event;
    event.kind = WireEvent::Kind::Packet;
    event.packet.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
    // Once this reaches 0, further packet bytes are reported as garbage.
    --expectedPackets_;
    return event;
}

WireEvent FrameDecoder::takeGarbage(std::size_t count)
{
    WireEvent event;
    event.kind = WireEvent::Kind::Garbage;
    event.garbageBytes = count;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return event;
}

}  // namespace standin
