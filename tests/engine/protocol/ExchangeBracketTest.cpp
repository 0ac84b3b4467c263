/*
 * Runs header reads, site reads and site writes against a simulated instrument that has been told
 * to misbehave, and checks that each failed exchange still pauses and resumes the stream exactly
 * once. The fixture's counting pause does the bookkeeping while the simulator supplies short
 * replies, bad counts and failing driver calls. A second test swaps in the idle pause, which keeps
 * a nesting depth and empties the input on resume.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/IdleStreamPause.h"
#include "iozelvark/protocol/ResultCode.h"

#include <functional>

namespace iozelvark::protocol::testing {
namespace {

using Arm = std::function<void(const zvtest::Simulator&)>;

class ExchangeBracket : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // Has to follow the base SetUp, which opens the link this read goes through; the sector
        // routines then find the partition count in state_.
        readStatus();
    }
};

TEST_F(ExchangeBracket, EveryFailureOfASectorExchangeResumesAsOftenAsItPaused)
{
    using platform::d2xx::FT_IO_ERROR;
    const std::function<int(Link&, DeviceState&)> readHeader = [](Link& link, DeviceState& state) {
        return readHeaderSector(link, state, 0);
    };
    const std::function<int(Link&, DeviceState&)> readSite = [](Link& link, DeviceState& state) {
        return readSiteSector(link, state, 0);
    };
    const std::function<int(Link&, DeviceState&)> writeSite = [](Link& link, DeviceState& state) {
        return writeSiteSector(link, state);
    };
    // The same kind of fault may end in different results: a sector cut short gives
    // kResultWrongReply for the header but kResultShortReply for the site. The marker value is 'D'
    // shifted up one byte with 'S' below it, 0x4453, because the shift binds tighter than the or.
    const struct {
        const char* name;
        std::function<int(Link&, DeviceState&)> exchange;
        Arm arm;
        int result;
    } cases[] = {
        {"header, short SC", readHeader, [](auto& sim) { sim.truncateNextReply(kNode, 3); }, kResultWrongReply},
        {"header, bad count", readHeader, [](auto& sim) { sim.setFault(kNode, ZV_FAULT_SECTOR_COUNT, 65, false); },
         kResultWrongReply},
        {"header, other marker", readHeader,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_SECTOR_MARKER, 'S' | 'D' << 8, false); }, kResultWrongReply},
        {"header, short sector", readHeader, [](auto& sim) { sim.truncateNextReply(kNode, 4 + 512 * 63); },
         kResultWrongReply},
        {"header, failing write", readHeader,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_WRITE_STATUS, FT_IO_ERROR, false); }, FT_IO_ERROR},
        {"header, failing read", readHeader,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_READ_STATUS, FT_IO_ERROR, false); }, FT_IO_ERROR},
        {"site, short SC", readSite, [](auto& sim) { sim.truncateNextReply(kNode, 2); }, kResultWrongReply},
        {"site, bad count", readSite, [](auto& sim) { sim.setFault(kNode, ZV_FAULT_SECTOR_COUNT, 0, false); },
         kResultWrongReply},
        {"site, short sector", readSite, [](auto& sim) { sim.truncateNextReply(kNode, 4 + 511); }, kResultShortReply},
        {"site, failing write", readSite,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_WRITE_STATUS, FT_IO_ERROR, false); }, FT_IO_ERROR},
        {"site, failing read", readSite,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_READ_STATUS, FT_IO_ERROR, false); }, FT_IO_ERROR},
        {"site write, failing write", writeSite,
         [](auto& sim) { sim.setFault(kNode, ZV_FAULT_WRITE_STATUS, FT_IO_ERROR, false); }, FT_IO_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one pause object, so without this reset the second case would already
        // count 2.
        pause_.pauses = pause_.resumes = 0;
        c.arm(sim());
        EXPECT_EQ(c.exchange(*link_, state_), c.result);
        EXPECT_EQ(pause_.pauses, 1);
        EXPECT_EQ(pause_.resumes, 1);
        // A fault or unread bytes left behind by this case would otherwise decide the result of
        // the next one.
        sim().clearFaults(kNode);
        link_->drainInput();
    }
}

TEST_F(ExchangeBracket, TheIdleBracketCountsAndLeavesTheInputEmpty)
{
    IdleStreamPause idle;
    // A second link on the same handle, since link_ is tied to the recording pause, which never
    // touches the input.
    Link link(d2xx(), reporter_, idle, fastTiming());
    link.setHandle(handle_);
    link.setModel(194);
    EXPECT_EQ(idle.pauseStream(link), kResultOk);
    EXPECT_EQ(idle.pauseStream(link), kResultOk);
    EXPECT_EQ(idle.nesting(), 2);

    ASSERT_TRUE(sim().injectRx(kNode, std::vector<std::uint8_t>(64, 7)));
    // This inner resume only takes the nesting from 2 to 1, yet the 64 injected bytes must already
    // be gone.
    EXPECT_EQ(idle.resumeStream(link), kResultOk);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(idle.resumeStream(link), kResultOk);
    EXPECT_EQ(idle.nesting(), 0);

    // A refused sector count makes the read fail midway; the depth must come back to 0, or the
    // stream would count as paused from then on.
    sim().setFault(kNode, ZV_FAULT_SECTOR_COUNT, 0, false);
    EXPECT_EQ(readSiteSector(link, state_, 0), kResultWrongReply);
    EXPECT_EQ(idle.nesting(), 0);
}

}  // namespace
}  // namespace iozelvark::protocol::testing
