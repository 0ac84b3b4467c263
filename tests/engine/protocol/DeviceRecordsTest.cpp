/*
 * Reads the word-sum records and the channel table from the simulated instrument and checks what
 * ends up in the caller's memory. A test first arms a fault or sets a version, then calls the
 * reader, then compares the result code with the stored data and the logged wire events. The rule
 * throughout is that a refused or short reply leaves its destination as it was.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>

namespace iozelvark::protocol::testing {
namespace {

using Events = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

class DeviceRecords : public LinkFixture {
protected:
    // Words 1-22 of both records at 0xF000, so that their sum wraps past 65,535 many times.
    void fillWordsThatWrap() const
    {
        // Word 0 keeps the simulator's own value. The 22 filled words alone add up to 22 x 61440 =
        // 1351680, which passes 65536 twenty times.
        for (int word = 1; word < 23; ++word) {
            sim().setInfoWord(kNode, word, 0xF000);
            sim().setStatusWord(kNode, word, 0xF000);
        }
    }
};

TEST_F(DeviceRecords, WordSumRecordsAreCheckedBeforeTheyAreKept)
{
    // The order matters: the wrapping case arms nothing and expects success, so it also shows that
    // a sum fault armed with false does not outlast the reply it spoiled.
    const struct {
        const char* name;
        void (*arm)(const zvtest::Simulator&);
        int result;
    } cases[] = {
        {"sum one above", [](const zvtest::Simulator& sim) { sim.setFault(kNode, ZV_FAULT_WORD_SUM, 1, false); },
         kResultWrongReply},
        {"sum one below", [](const zvtest::Simulator& sim) { sim.setFault(kNode, ZV_FAULT_WORD_SUM, -1, false); },
         kResultWrongReply},
        {"sum wraps", [](const zvtest::Simulator&) {}, kResultOk},
        {"47 bytes", [](const zvtest::Simulator& sim) { sim.truncateNextReply(kNode, 47); }, kResultShortReply},
    };
    fillWordsThatWrap();
    // Command and argument of the two requests: 1,0 fetches the info record and 20,2 the status
    // record, both run through the same cases.
    for (const auto& record : {std::pair{1, 0}, std::pair{20, 2}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(record.first));
            WordSumRecord kept{};
            c.arm(sim());
            EXPECT_EQ(readWordSumRecord(*link_, record.first, record.second, kept), c.result);
            // Word 5 was filled with 0xF000 and the destination starts zeroed, so this one word
            // tells a kept record from a refused one.
            EXPECT_EQ(kept.words[5], c.result == kResultOk ? 0xF000 : 0);
            // Clears whatever a refused reply left queued, so that the next case starts at the
            // first byte of its own reply.
            link_->drainInput();
        }
    }
}

TEST_F(DeviceRecords, InfoBlockCarriesTheModel)
{
    EXPECT_EQ(readInfoBlock(*link_, state_), kResultOk);
    EXPECT_EQ(state_.infoBlock.words[22], 194);
    EXPECT_EQ(events(), Events{"rx frame 1,0"});
}

TEST_F(DeviceRecords, ChannelTableNeedsFirmwareFrom20131014)
{
    // The version is a date written as one number, year first, so a plain integer comparison
    // orders it. One day below the limit, the request is refused before a frame goes out.
    state_.versionDevice = 20131013;
    EXPECT_EQ(readChannelBlock(*link_, state_), kResultNoChannelTable);
    EXPECT_TRUE(events().empty());

    state_.versionDevice = 20131014;
    EXPECT_EQ(readChannelBlock(*link_, state_), kResultOk);
    EXPECT_EQ(events(), Events{"rx frame 31,1"});
    const auto table = state_.header.channelTable();
    EXPECT_EQ(Bytes(table.begin(), table.end()), sim().channelTable(kNode));
    EXPECT_FALSE(channelTableEmpty(state_));
}

TEST_F(DeviceRecords, AShortChannelTableLeavesTheImageAlone)
{
    state_.versionDevice = 20131014;
    // The cut comes after 1000 bytes have arrived, so storing the table piece by piece would leave
    // nonzero bytes in the image.
    sim().truncateNextReply(kNode, 1000);
    EXPECT_EQ(readChannelBlock(*link_, state_), kResultShortReply);
    const auto table = state_.header.channelTable();
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(DeviceRecords, AnInstrumentWithoutDescriptorsSendsAnEmptyTable)
{
    state_.versionDevice = 20131014;
    sim().setFault(kNode, ZV_FAULT_CHANNELS_EMPTY, 0, false);
    // An empty table is a successful read; callers have to ask channelTableEmpty to tell it from a
    // filled one.
    EXPECT_EQ(readChannelBlock(*link_, state_), kResultOk);
    EXPECT_TRUE(channelTableEmpty(state_));
}

}  // namespace
}  // namespace iozelvark::protocol::testing
