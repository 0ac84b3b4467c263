/*
 * Changes words and replies of the simulated instrument, then reads its status or memory size and
 * checks what the control takes over. Both read helpers run the status reader as a job through
 * runSynchronous and return the job's result. Link state and errors are reported as events, which
 * have to be pumped before they are checked.
 */
#include "tests/engine/link/ControlOnSimFixture.h"

#include "iozelvark/protocol/DeviceRecords.h"
#include "standin/exports/SimControl.h"

#include <algorithm>
#include <map>

using iozelvark::IOZelvark;
using zvtest::ControlOnSimFixture;
using zvtest::kInfoError;
using zvtest::kStatusChange;

namespace {

class StatusTest : public ControlOnSimFixture {
protected:
    void SetUp() override
    {
        ControlOnSimFixture::SetUp();
        openSecondInstrument();
    }

    int readStatusBlock()
    {
        return control().runSynchronous([this] {
            return IOZelvark::JobOutcome{control().statusReader().readStatusBlock(), {}};
        }).result;
    }

    // The result is a number of seconds here, not an error code, so a failed read shows only as 0
    // and an event.
    qint32 readMemoryDuration()
    {
        return control().runSynchronous([this] {
            return IOZelvark::JobOutcome{control().statusReader().readMemoryDuration(), {}};
        }).result;
    }
};

}  // namespace

TEST_F(StatusTest, StatusBlockIsCorrectedBeforeTheControlTakesIt)
{
    struct Case {
        const char* name;
        std::map<int, int> words;
        qint32 moduleLinked;
        qint32 activeModules;
        qint32 channels;
        qint16 kinds;
    };
    // A linked module outside 1 to 64 becomes 1, and word 12 counts only with the radio on and
    // module 1 linked. The channel count is worked out from the groups: mask 27 is 1 + 2 + 8 + 16,
    // two groups of three and two single channels, so 99 becomes 8. Without any group the result
    // is three channels of kind 1.
    const Case cases[] = {
        {"no linked module", {{13, 0}}, 1, 1, 3, 1},
        {"linked module beyond 64", {{13, 65}}, 1, 1, 3, 1},
        {"radio off", {{10, 0}, {12, 9}}, 1, 1, 3, 1},
        {"radio on, linked to module 1", {{10, 1}, {12, 9}}, 1, 9, 3, 1},
        {"radio on, linked to module 5", {{10, 1}, {12, 9}, {13, 5}}, 5, 1, 3, 1},
        {"wrong channel count", {{1, 99}, {6, 1}, {8, 1}, {19, 1}}, 1, 1, 8, 27},
        {"no groups at all", {{1, 12}, {5, 0}}, 1, 1, 3, 1},
        {"every group", {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {19, 1}}, 1, 1, 12, 63},
    };
    for (const Case& c : cases) {
        // A new bus each round keeps one case's words from reaching the next.
        configure(kTwoIdle192);
        ASSERT_EQ(control().Open("QMA/0002", 1), 0);
        for (const auto& [word, value] : c.words)
            ASSERT_TRUE(sim().setStatusWord(1, word, value));

        EXPECT_EQ(readStatusBlock(), 0) << c.name;

        EXPECT_EQ(control().moduleLinked(), c.moduleLinked) << c.name;
        EXPECT_EQ(control().activeModules(), c.activeModules) << c.name;
        EXPECT_EQ(control().channels(), c.channels) << c.name;
        EXPECT_EQ(control().kindOfChannels(), c.kinds) << c.name;
    }
}

TEST_F(StatusTest, AcquisitionWordsDecideTheLinkState)
{
    struct Case {
        const char* name;
        int acquiring;
        int intoMemory;
        QVariantList status;
        bool acquiringAfter;
    };
    const Case cases[] = {
        {"recording into memory", 1, 1, {7, 1}, true},
        {"acquiring only", 1, 0, {5, 1}, true},
        {"idle", 0, 0, {2, 1}, false},
    };
    // The idle case comes last on the same control, so it also shows that acquiring() falls back
    // to false.
    for (const Case& c : cases) {
        ASSERT_TRUE(sim().setStatusWord(1, 3, c.acquiring));
        ASSERT_TRUE(sim().setStatusWord(1, 4, c.intoMemory));
        ASSERT_TRUE(sim().setStatusWord(1, 17, 1));
        ASSERT_TRUE(sim().setStatusWord(1, 18, 2));
        clearFired();

        ASSERT_EQ(readStatusBlock(), 0) << c.name;

        ASSERT_TRUE(zvtest::pumpFor([this] { return fired(kStatusChange).size() >= 2; })) << c.name;
        EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{c.status, {20, 0}})) << c.name;
        EXPECT_EQ(control().acquiring(), c.acquiringAfter) << c.name;
        if (c.acquiring) {
            // Word 17 is the high half and word 18 the low: 1 * 65536 + 2 = 65538.
            EXPECT_EQ(control().currentSamples(), 65538) << c.name;
        }
    }
}

TEST_F(StatusTest, TheAnswerToTheRepeatedQueryIsNotTakenForTheNextReply)
{
    ASSERT_EQ(readStatusBlock(), 0);
    // One status read sends 20,2 twice. If the second answer were left waiting, this read would
    // take it for the info block.
    const int infoRead = control().runSynchronous([this] {
        return IOZelvark::JobOutcome{iozelvark::protocol::readInfoBlock(control().link(), control().state().instrument), {}};
    }).result;

    EXPECT_EQ(infoRead, 0);
    EXPECT_EQ(control().state().instrument.infoBlock.words[22], 192);
    const auto frames = wireFramesAndPackets(1);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "20,2"), 2);
}

TEST_F(StatusTest, BadStatusRecordsAreRefused)
{
    ASSERT_TRUE(sim().setFault(1, ZV_FAULT_STATUS_SUM, 1, false));
    EXPECT_EQ(readStatusBlock(), 35);
    ASSERT_TRUE(sim().cutReply(1, 20, 2, 20));
    EXPECT_EQ(readStatusBlock(), 31);
    // Neither fault may leave bytes behind that would spoil the next read.
    EXPECT_EQ(readStatusBlock(), 0);
}

TEST_F(StatusTest, MemoryDurationUsesWideArithmeticAndTheGranularity)
{
    struct Case {
        std::uint32_t sectors;
        qint32 seconds;
    };
    // 3 channels at 128 Hz, samples from 0xC000, granularity 12 s.
    for (const Case& c : {Case{1u << 24, 11184744}, Case{0xFFFFFFFFu, 2147483640 / 12 * 12}, Case{96, 0},
                          Case{10, 0}, Case{96 + 9, 0}, Case{96 + 18, 12}}) {
        ASSERT_TRUE(sim().setMemorySectors(1, c.sectors));
        EXPECT_EQ(readMemoryDuration(), c.seconds) << c.sectors;
    }
}

TEST_F(StatusTest, ShortMemoryReplyReportsATimeOut)
{
    ASSERT_TRUE(sim().cutReply(1, 18, 2, 6));

    // A full memory would also give 0, so the event with 31 is what marks the failure.
    EXPECT_EQ(readMemoryDuration(), 0);

    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kInfoError).empty(); }));
    EXPECT_EQ(fired(kInfoError).front(), (QVariantList{31, 0}));
}
