/*
 * Builds the packets sent to the instrument, each framed by 0D 0A and a kind byte in front and 0D
 * 0A behind, and checks the sum of word replies.
 */
#include "iozelvark/protocol/WireRecords.h"

#include "iozelvark/protocol/ByteOrder.h"

#include <span>

namespace iozelvark::protocol {

namespace {

constexpr std::array<std::uint8_t, 2> kLineEnd{0x0D, 0x0A};

std::array<std::uint8_t, 3> packetHead(std::uint8_t kind)
{
    return {0x0D, 0x0A, kind};
}

std::uint8_t lowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

bool WordSumRecord::sumMatches() const
{
    return checkSum(std::span(words).first(kSumWord), words[kSumWord]);
}

ParameterPacket makeParameterPacket(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8)
{
    // Three parameters share one byte: p5 = 3, p7 = 1 and p8 = 1 give 3 + 64 + 128 = 195. A p5
    // above 63 would spill into the bits of p7 and p8.
    const int addressing = p5 + 64 * p7 + 128 * p8;
    return ParameterPacket{packetHead(0x03),
                           {lowByte(p6), lowByte(addressing), lowByte(p2), lowByte(p1), lowByte(p4), lowByte(p3)},
                           kLineEnd};
}

AddressPacket makeAddressPacket(std::uint32_t address, std::uint16_t count)
{
    // The count goes out high byte first: 0x0102 becomes 01 02.
    AddressPacket packet{packetHead(0x03), {}, {static_cast<std::uint8_t>(count >> 8), lowByte(count)}, kLineEnd};
    writeU32Be(packet.address.data(), address);
    return packet;
}

RangePacket rangePacketTemplate()
{
    return RangePacket{packetHead(0x04), {}, {}, kLineEnd};
}

TextPacket makeTextPacket(std::string_view text)
{
    TextPacket packet{packetHead(0x0B), {}, kLineEnd};
    for (std::size_t i = 0; i < packet.text.size(); ++i)
        packet.text[i] = i < text.size() ? text[i] : ' ';
    return packet;
}

}  // namespace iozelvark::protocol
