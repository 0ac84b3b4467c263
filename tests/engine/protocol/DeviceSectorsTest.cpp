/*
 * Runs the sector transfers against the simulated instrument: the header region of a partition,
 * and the site block with its four names. Header tests need the status record first, because its
 * site count bounds the partition, while site tests start from the plain fixture. Replies are
 * judged by marker, count and length before anything is copied, so the refusal tests compare the
 * image or the names with their earlier state. Wire events show which requests went out and in
 * what order.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>

namespace iozelvark::protocol::testing {
namespace {

using Events = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::span<const std::uint8_t> span)
{
    return Bytes(span.begin(), span.end());
}

// Exchanges the pairs with its own loop rather than swapTextPairs, so the expected text does not
// depend on the function that may have produced the image.
std::string wordSwapped(std::string text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
    return text;
}

shared::NameData names(const char* site, const char* alias, const char* group, const char* code)
{
    using shared::NameData;
    return NameData{NameData::makeText(site), NameData::makeText(alias), NameData::makeText(group),
                    NameData::makeText(code)};
}

class HeaderSector : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base set-up must run first, since readStatus needs its link and simulator.
        LinkFixture::SetUp();
        readStatus();
    }
};

TEST_F(HeaderSector, TheRegionLandsAt0x4000WithTheControlsModel)
{
    link_->setModel(192);
    EXPECT_EQ(readHeaderSector(*link_, state_, 2), kResultOk);
    EXPECT_EQ(events(), Events{"rx frame 14,2"});

    Bytes expected = sim().headerRegion(kNode, 2);
    ASSERT_EQ(expected.size(), 0x8000u);
    // The model set on the link replaces the one the instrument sent, as a low byte and a high
    // byte at region offset 0x19A, which is 0x419A in the image.
    expected[0x19A] = 192;
    expected[0x19B] = 0;
    EXPECT_EQ(bytesOf(state_.header.region()), expected);
    EXPECT_TRUE(state_.header.carriesIdentityMarker());
    // The pause has to be balanced: one resume for the one pause around the transfer.
    EXPECT_EQ(pause_.pauses, 1);
    EXPECT_EQ(pause_.resumes, 1);
}

TEST_F(HeaderSector, ACountTheImageCannotHoldIsRefusedAndTheInputDrained)
{
    // 0x0140 is 320, but its low byte alone is 64, just under the refused 65, so this case fails
    // if the upper byte of the count is ignored.
    for (const int count : {0, 65, 0x0140}) {
        SCOPED_TRACE(count);
        sim().setFault(kNode, ZV_FAULT_SECTOR_COUNT, count, false);
        EXPECT_EQ(readHeaderSector(*link_, state_, 0), kResultWrongReply);
        EXPECT_EQ(queued(), 0u);
        EXPECT_FALSE(events({"purge rx"}).empty());
        const auto region = state_.header.region();
        EXPECT_TRUE(std::all_of(region.begin(), region.end(), [](std::uint8_t b) { return b == 0; }));
        // Without this, the purge logged for one count would satisfy the check for the next.
        clearLog();
    }
}

TEST_F(HeaderSector, OnlyTheLowByteOfTheSiteCountBoundsThePartition)
{
    // The low byte of 0x0304 is 4. Partition 4 is still accepted and 5 is not, so the bound is
    // inclusive; the high byte 3 plays no part.
    sim().setStatusWord(kNode, 15, 0x0304);
    readStatus();
    EXPECT_EQ(readHeaderSector(*link_, state_, 5), kResultOutOfRange);
    EXPECT_EQ(readHeaderSector(*link_, state_, -1), kResultOutOfRange);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
    EXPECT_EQ(pause_.pauses, 0);
    EXPECT_EQ(readHeaderSector(*link_, state_, 4), kResultOk);
}

TEST_F(HeaderSector, APartitionBeyondTwoDigitsIsOutOfRange)
{
    // Set directly in the state to lift the site bound to 255, so that 100 can be refused only by
    // the two-digit limit.
    state_.statusBlock.words[15] = 0x00FF;
    EXPECT_EQ(readHeaderSector(*link_, state_, 100), kResultOutOfRange);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
}

TEST_F(HeaderSector, ARegionWithoutTheMarkerGivesTheDefaultHeader)
{
    link_->setModel(192);
    sim().setFault(kNode, ZV_FAULT_HEADER_UNMARKED, 0, false);
    // A missing marker is not an error: the read reports success and the default header takes the
    // place of the region.
    EXPECT_EQ(readHeaderSector(*link_, state_, 0), kResultOk);

    const auto image = state_.header.bytes();
    const Bytes identity = bytesOf(image.subspan(0x4000, 32));
    EXPECT_EQ(std::string(identity.begin(), identity.end()), wordSwapped("BELMARIK S.p.A. ZELVARK MANAGER."));
    // 64 in W32 form, high word first: 0x0000, then 0x0040 stored as 40 00.
    EXPECT_EQ(bytesOf(image.subspan(0x4194, 4)), (Bytes{0x00, 0x00, 0x40, 0x00}));
    EXPECT_EQ(state_.header.siteTitle(), "SITE NAME & DATA      ");
    EXPECT_EQ(state_.header.model(), 192);
}

TEST_F(HeaderSector, WithoutAHandleNothingGoesOut)
{
    link_->setHandle(nullptr);
    EXPECT_EQ(readHeaderSector(*link_, state_, 0), kResultNoHandle);
    EXPECT_TRUE(sim().wireEvents(kNode).empty());
}

class SiteSector : public LinkFixture {};

TEST_F(SiteSector, IsRequestedAsATransferOfSector36)
{
    EXPECT_EQ(readSiteSector(*link_, state_, 3), kResultOk);
    // The bytes 00 00 24 00 are sector 36, or 0x24, in W32 form. The two frames before the packet
    // and the closing 13,3, which carries the partition, must keep this order.
    EXPECT_EQ(events(), (Events{"rx frame 7,1", "rx frame 8,0", "rx packet 0D 0A 03 00 00 00 24 00 01 0D 0A",
                                "rx frame 13,3"}));
}

TEST_F(SiteSector, TheTitleDecidesBetweenTheBlockAndTheDefaults)
{
    const struct {
        const char* name;
        bool untitled;
        shared::NameData expected;
    } cases[] = {
        {"titled", false, names("SITE 1", "ZELVARK 1", "001 1", "01-01-2000")},
        {"untitled", true, names("SITE NAME", "COUNTRY NAME", "001 1", "01-01-2000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.untitled)
            sim().setFault(kNode, ZV_FAULT_SITE_UNTITLED, 0, false);
        // Blanked for each case, so names left from the previous read cannot pass for a fresh
        // result.
        state_.nameData = names("", "", "", "");
        EXPECT_EQ(readSiteSector(*link_, state_, 0), kResultOk);
        EXPECT_EQ(state_.nameData, c.expected);
    }
}

TEST_F(SiteSector, AReplyOfOtherThanOneSectorLeavesTheNamesAlone)
{
    const shared::NameData before = names("KEEP", "ME", "AS", "I AM");
    for (const int count : {0, 2}) {
        SCOPED_TRACE(count);
        state_.nameData = before;
        sim().setFault(kNode, ZV_FAULT_SECTOR_COUNT, count, false);
        EXPECT_EQ(readSiteSector(*link_, state_, 0), kResultWrongReply);
        EXPECT_EQ(state_.nameData, before);
        EXPECT_EQ(queued(), 0u);
    }
    // The marker is two characters, with X in the low byte and Y in the high byte. A wrong marker
    // is refused like a wrong count.
    sim().setFault(kNode, ZV_FAULT_SECTOR_MARKER, 'X' | 'Y' << 8, false);
    EXPECT_EQ(readSiteSector(*link_, state_, 0), kResultWrongReply);
    EXPECT_EQ(state_.nameData, before);
}

TEST_F(SiteSector, AShortBlockCopiesNothing)
{
    const shared::NameData before = names("KEEP", "ME", "AS", "I AM");
    state_.nameData = before;
    // The reply starts correctly and breaks off 300 bytes after its first 4, so the result is a
    // short reply rather than a wrong one.
    sim().truncateNextReply(kNode, 4 + 300);
    EXPECT_EQ(readSiteSector(*link_, state_, 0), kResultShortReply);
    EXPECT_EQ(state_.nameData, before);
}

TEST_F(SiteSector, WrittenTextsGoAsTheyAreAndReadBack)
{
    state_.nameData = names("MONTE BIANCO", "QM3-1001", "002 7", "2014-03-05 17.04.09");
    EXPECT_EQ(writeSiteSector(*link_, state_), kResultOk);
    // Each text is padded with spaces to 22 characters and sent in reading order, without the pair
    // exchange of the header texts. Frame 30,4 comes before the four packets and 29,1 after them.
    EXPECT_EQ(events(), (Events{"rx frame 30,4",
                                "rx packet 0D 0A 0B 4D 4F 4E 54 45 20 42 49 41 4E 43 4F 20 20 20 20 20 20 20 20 20 20 0D 0A",
                                "rx packet 0D 0A 0B 51 4D 33 2D 31 30 30 31 20 20 20 20 20 20 20 20 20 20 20 20 20 20 0D 0A",
                                "rx packet 0D 0A 0B 30 30 32 20 37 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 0D 0A",
                                "rx packet 0D 0A 0B 32 30 31 34 2D 30 33 2D 30 35 20 31 37 2E 30 34 2E 30 39 20 20 20 0D 0A",
                                "rx frame 29,1"}));
    const shared::NameData written = state_.nameData;
    // Emptied so that the comparison below can succeed only with names that came back from the
    // instrument.
    state_.nameData = names("", "", "", "");
    EXPECT_EQ(readSiteSector(*link_, state_, 0), kResultOk);
    EXPECT_EQ(state_.nameData, written);
}

}  // namespace
}  // namespace iozelvark::protocol::testing
