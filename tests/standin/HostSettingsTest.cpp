/*
 * Changes settings from the host side and checks that the instrument reports them back. Parameters
 * travel as framed packets that must be acknowledged; their effect is then read from the status
 * record or from the simulator's clock and log. The tests share the handle opened by the setup,
 * except that the configuration test replaces it after setting the node up anew.
 */
#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The instrument's side of the settings a host changes: parameter effects on the StatusBlock,
// the clock, the radio, the memory size, and the record words and memory of the configuration.
class HostSettingsTest : public zvtest::SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_TRUE(sim().setTimeScale(1000));
        handle_ = openNode(0, 50);
        ASSERT_NE(handle_, nullptr);
    }

    // The packet is built from a character list, so its zero bytes survive. The id sits at byte 6,
    // between b5 and b7.
    void writeParameter(int id, int b5, int b7, int b8) const
    {
        const std::string packet{'\r', '\n', '\x03', 0, 0, static_cast<char>(b5), static_cast<char>(id),
                                 static_cast<char>(b7), static_cast<char>(b8), '\r', '\n'};
        EXPECT_EQ(exchange(handle_, frame(24, 1) + packet + frame(23, 1), 8).size(), 8u);
    }

    // Words arrive low byte first. A reply of the wrong length gives 0xFFFF, which matches no
    // value expected here.
    std::uint16_t statusWord(std::size_t word) const
    {
        const Bytes record = exchange(handle_, frame(20, 2), 48);
        return record.size() == 48 ? static_cast<std::uint16_t>(record[2 * word] | record[2 * word + 1] << 8) : 0xFFFF;
    }

    FT_HANDLE handle_ = nullptr;
};

}  // namespace

TEST_F(HostSettingsTest, ParametersChangeTheStatusTheInstrumentReports)
{
    writeParameter(12, 1, 0x04, 0xB0);
    EXPECT_EQ(statusWord(16), 1200);

    // 0x0D is binary 1101: bits 0, 2 and 3 are set, and words 5, 7 and 8 read 1 while word 6 reads
    // 0.
    writeParameter(17, 5, 0x0D, 0);
    EXPECT_EQ(statusWord(2), 1024);
    EXPECT_EQ(statusWord(1), 3 + 3 + 1);
    for (const auto& [word, present] : {std::pair{5, 1}, {6, 0}, {7, 1}, {8, 1}, {19, 0}, {9, 0}})
        EXPECT_EQ(statusWord(static_cast<std::size_t>(word)), present) << "word " << word;

    writeParameter(18, 0, 0, 3);
    EXPECT_EQ(statusWord(14), 3);

    exchange(handle_, frame(22, 1), 0);
    EXPECT_EQ(statusWord(10), 1);
    exchange(handle_, frame(22, 0), 0);
    EXPECT_EQ(statusWord(10), 0);
}

TEST_F(HostSettingsTest, ClockTakesTheStagedDateAndTimeOnlyWhenCommitted)
{
    // Day 31, year 13, month 12, then second 58, hour 23, minute 59. Both packets are only staged,
    // so the clock still reads empty until parameter 15.
    writeParameter(13, 31, 13, 12);
    writeParameter(14, 58, 23, 59);
    EXPECT_EQ(sim().clock(0), "");

    writeParameter(15, 0, 0, 0);

    EXPECT_EQ(sim().clock(0), "2013-12-31 23:59:58");
    const std::string log = sim().wireLog(0);
    EXPECT_NE(log.find("clock set to 2013-12-31 23:59:58 at host 20"), std::string::npos) << log;
}

TEST_F(HostSettingsTest, MemoryReplyCarriesTheSizeHighWordFirst)
{
    // The high word 0x1234 goes out as 34 12, then the low word 0x5678 as 78 56.
    ASSERT_TRUE(sim().setMemorySectors(0, 0x12345678u));
    EXPECT_EQ(exchange(handle_, frame(18, 2), 10), (Bytes{0x55, 0xAA, 0, 0, 0, 0, 0x34, 0x12, 0x78, 0x56}));
}

TEST_F(HostSettingsTest, ConfigurationSetsRecordWordsAndMemory)
{
    ASSERT_EQ(sim().configure("nodes = 1\nnode.0.info.16 = 1\nnode.0.status.13 = 65\nnode.0.memory = 4294967295\n"
                              "time_scale = 1000\n"),
              0);
    handle_ = openNode(0, 50);
    const Bytes info = exchange(handle_, frame(1, 0), 48);
    ASSERT_EQ(info.size(), 48u);
    EXPECT_EQ(info[32], 1);
    EXPECT_EQ(statusWord(13), 65);
    EXPECT_EQ(exchange(handle_, frame(18, 2), 10), (Bytes{0x55, 0xAA, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Word 23 is the record's sum and 70000 does not fit 16 bits, so the second line of each text
    // is refused with 2, where success gives 0.
    EXPECT_EQ(sim().configure("nodes = 1\nnode.0.status.23 = 1\n"), 2);
    EXPECT_EQ(sim().configure("nodes = 1\nnode.0.info.3 = 70000\n"), 2);
}
