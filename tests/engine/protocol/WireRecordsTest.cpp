/*
 * Compares the packets byte by byte with what goes over the wire, with no link or simulator
 * involved. The packets open with 0D 0A and a kind byte and close with 0D 0A, while the
 * acknowledgement has a frame of its own.
 */
#include "iozelvark/protocol/WireRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace iozelvark::protocol {
namespace {

// Copies the whole object, so padding added by the compiler would show up as extra bytes in the
// comparisons.
template <typename Record>
std::vector<std::uint8_t> bytesOf(const Record& record)
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

using Bytes = std::vector<std::uint8_t>;

TEST(WireRecords, ParameterPacketPlacesTheArgumentsWhereTheInstrumentReadsThem)
{
    EXPECT_EQ(bytesOf(makeParameterPacket(13, 24, 12, 13, 0, 0, 0, 0)),
              (Bytes{0x0D, 0x0A, 0x03, 0x00, 0x00, 0x18, 0x0D, 0x0D, 0x0C, 0x0D, 0x0A}));
    // b4 = p5 + 64 p7 + 128 p8 modulo 256; b3 = p6; every argument by its low byte.
    EXPECT_EQ(bytesOf(makeParameterPacket(0x120, 2, 3, 4, 5, 6, 1, 1)),
              (Bytes{0x0D, 0x0A, 0x03, 0x06, 0xC5, 0x02, 0x20, 0x04, 0x03, 0x0D, 0x0A}));
    // The sum wraps instead of saturating: 255 + 128 = 383, and 383 - 256 = 127, which is 7F.
    EXPECT_EQ(bytesOf(makeParameterPacket(1, 0, 0, 0, 255, 0, 0, 1)),
              (Bytes{0x0D, 0x0A, 0x03, 0x00, 0x7F, 0x00, 0x01, 0x00, 0x00, 0x0D, 0x0A}));
}

TEST(WireRecords, AddressAndRangePacketsAreMostSignificantByteFirst)
{
    EXPECT_EQ(bytesOf(makeAddressPacket(36, 1)), (Bytes{0x0D, 0x0A, 0x03, 0, 0, 0, 0x24, 0, 0x01, 0x0D, 0x0A}));
    // Different values in each byte reveal the order: four address bytes, then two for the second
    // argument.
    EXPECT_EQ(bytesOf(makeAddressPacket(0x01020304, 0x0506)),
              (Bytes{0x0D, 0x0A, 0x03, 1, 2, 3, 4, 5, 6, 0x0D, 0x0A}));
    EXPECT_EQ(bytesOf(rangePacketTemplate()), (Bytes{0x0D, 0x0A, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0x0A}));
}

TEST(WireRecords, TextPacketCarriesTheTextAsItIsPaddedTo22)
{
    const Bytes bytes = bytesOf(makeTextPacket("SITE"));
    // 3 bytes in front, 22 of text and 2 at the end make 27.
    ASSERT_EQ(bytes.size(), 27u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0x0D, 0x0A, 0x0B}));
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 25), "SITE                  ");
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0x0D, 0x0A}));
}

TEST(WireRecords, ParameterAckIsFramedBy55AAandAA55)
{
    // Both ends must match in their own order; swapping the two bytes at either end is enough to
    // be refused.
    const struct {
        Bytes bytes;
        bool framed;
    } cases[] = {
        {{0x55, 0xAA, 7, 0, 0, 0, 0xAA, 0x55}, true},
        {{0x55, 0xAA, 7, 0, 0, 0, 0x55, 0xAA}, false},
        {{0xAA, 0x55, 7, 0, 0, 0, 0xAA, 0x55}, false},
    };
    for (const auto& c : cases) {
        ParameterAck ack{};
        std::memcpy(&ack, c.bytes.data(), sizeof ack);
        EXPECT_EQ(ack.framed(), c.framed);
    }
}

}  // namespace
}  // namespace iozelvark::protocol
