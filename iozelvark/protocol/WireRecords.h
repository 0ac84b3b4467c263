#pragma once
// Packets the engine sends after some commands and the fixed-size replies it reads.
// Multi-byte words are little-endian; the engine only runs on little-endian hosts.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace iozelvark::protocol {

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
    bool sumMatches() const;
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

// The eight argument bytes of a parameter write placed as the instrument expects them.
ParameterPacket makeParameterPacket(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8);
AddressPacket makeAddressPacket(std::uint32_t address, std::uint16_t count);
RangePacket rangePacketTemplate();
// The text goes as it is, blank-padded or cut to 22 bytes.
TextPacket makeTextPacket(std::string_view text);

}  // namespace iozelvark::protocol
