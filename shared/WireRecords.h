#pragma once
// Packets sent after some commands and the fixed-size replies of the instrument, shared by the
// engine and the bridge. Multi-byte words are little-endian; both only run on little-endian hosts.

#include "shared/ByteOrder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace shared {

static_assert(std::endian::native == std::endian::little, "wire records are read in place");

inline constexpr std::size_t kSectorSize = 512;

#pragma pack(push, 1)

struct ParameterPacket {
    std::array<std::uint8_t, 3> head;
    std::array<std::uint8_t, 6> body;  // b3 ... b8
    std::array<std::uint8_t, 2> tail;
};
static_assert(sizeof(ParameterPacket) == 11);

struct AddressPacket {
    std::array<std::uint8_t, 3> head;
    std::array<std::uint8_t, 4> address;  // most significant byte first
    std::array<std::uint8_t, 2> count;    // most significant byte first
    std::array<std::uint8_t, 2> tail;
};
static_assert(sizeof(AddressPacket) == 11);

struct RangePacket {
    std::array<std::uint8_t, 3> head;
    std::array<std::uint8_t, 4> first;  // most significant byte first
    std::array<std::uint8_t, 4> last;   // most significant byte first
    std::array<std::uint8_t, 2> tail;
};
static_assert(sizeof(RangePacket) == 13);

struct TextPacket {
    std::array<std::uint8_t, 3> head;
    std::array<char, 22> text;
    std::array<std::uint8_t, 2> tail;
};
static_assert(sizeof(TextPacket) == 27);

struct ParameterAck {
    static constexpr std::uint16_t kHead = 0xAA55;
    static constexpr std::uint16_t kTail = 0x55AA;
    std::uint16_t head;
    std::array<std::uint8_t, 4> data;
    std::uint16_t tail;
    bool framed() const { return head == kHead && tail == kTail; }
};
static_assert(sizeof(ParameterAck) == 8);

// InfoBlock and StatusBlock: 23 data words and their word sum in word 23.
struct WordSumRecord {
    static constexpr std::size_t kWords = 24;
    static constexpr std::size_t kSumWord = 23;
    std::array<std::uint16_t, kWords> words;
    bool sumMatches() const { return checkSum(std::span(words).first(kSumWord), words[kSumWord]); }
};
static_assert(sizeof(WordSumRecord) == 48);

struct StreamReply {
    std::uint16_t marker;
    std::uint16_t counterHigh;
    std::uint16_t counterLow;
    std::array<std::uint8_t, 10> unused;
};
static_assert(sizeof(StreamReply) == 16);

struct MemoryReply {
    std::array<std::uint8_t, 6> unused;
    std::uint16_t sectorsHigh;
    std::uint16_t sectorsLow;
};
static_assert(sizeof(MemoryReply) == 10);

// The head of every sector reply: "SC" and the number of 512-byte sectors that follow.
struct SectorReplyHead {
    std::array<char, 2> marker;
    std::uint16_t count;
    bool marked() const { return marker[0] == 'S' && marker[1] == 'C'; }
};
static_assert(sizeof(SectorReplyHead) == 4);

using VersionText = std::array<char, 40>;
using SerialText = std::array<char, 16>;
using ChannelTable = std::array<std::uint8_t, 1024>;
static_assert(sizeof(VersionText) == 40 && sizeof(SerialText) == 16 && sizeof(ChannelTable) == 1024);

#pragma pack(pop)

namespace wire_detail {

inline constexpr std::array<std::uint8_t, 2> kLineEnd{0x0D, 0x0A};

constexpr std::array<std::uint8_t, 3> packetHead(std::uint8_t kind)
{
    return {0x0D, 0x0A, kind};
}

constexpr std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace wire_detail

// The eight argument bytes of a parameter write placed as the instrument expects them.
constexpr ParameterPacket makeParameterPacket(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8)
{
    using namespace wire_detail;
    const int addressing = p5 + 64 * p7 + 128 * p8;
    return ParameterPacket{packetHead(0x03),
                           {lowByte(p6), lowByte(addressing), lowByte(p2), lowByte(p1), lowByte(p4), lowByte(p3)},
                           kLineEnd};
}

constexpr AddressPacket makeAddressPacket(std::uint32_t address, std::uint16_t count)
{
    using namespace wire_detail;
    AddressPacket packet{packetHead(0x03), {}, {static_cast<std::uint8_t>(count >> 8), lowByte(count)}, kLineEnd};
    writeU32Be(packet.address.data(), address);
    return packet;
}

constexpr RangePacket rangePacketTemplate()
{
    using namespace wire_detail;
    return RangePacket{packetHead(0x04), {}, {}, kLineEnd};
}

// The text goes as it is, blank-padded or cut to 22 bytes.
constexpr TextPacket makeTextPacket(std::string_view text)
{
    using namespace wire_detail;
    TextPacket packet{packetHead(0x0B), {}, kLineEnd};
    for (std::size_t i = 0; i < packet.text.size(); ++i)
        packet.text[i] = i < text.size() ? text[i] : ' ';
    return packet;
}

}  // namespace shared
