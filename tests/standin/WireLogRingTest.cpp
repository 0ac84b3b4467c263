// A node's wire log keeps only its last lines, so that a long run does not grow with it, and
// all of them once a test asks for the whole log.

#include "tests/support/SimFixture.h"

#include <string>

namespace {

constexpr int kRingLines = 2000;

class WireLogRingTest : public zvtest::SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        handle_ = openNode(0);
        ASSERT_NE(handle_, nullptr);
    }
    // As the test support leaves it for the other suites.
    void TearDown() override { sim().keepWholeWireLog(true); }
    // One wire-log line each.
    void askQueueStatus(int times) const
    {
        DWORD queuedBytes = 0;
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(d2xx().getQueueStatus(handle_, &queuedBytes), platform::d2xx::FT_OK);
    }

    FT_HANDLE handle_ = nullptr;
};

TEST_F(WireLogRingTest, TheLogKeepsItsLastLinesUnlessTheWholeIsAskedFor)
{
    sim().keepWholeWireLog(false);
    ASSERT_TRUE(sim().clearWireLog(0));
    askQueueStatus(kRingLines + 500);
    std::vector<std::string> events = sim().wireEvents(0);
    EXPECT_EQ(events.size(), static_cast<std::size_t>(kRingLines));
    EXPECT_EQ(events.back(), "queue status 0 bytes");

    sim().keepWholeWireLog(true);
    askQueueStatus(1000);
    events = sim().wireEvents(0);
    EXPECT_EQ(events.size(), static_cast<std::size_t>(kRingLines + 1000));
}

}  // namespace
