/*
 * Opens node 0 of the simulated bus and builds a link on it with no waiting times, model 194 and
 * the linked flag set, ready for a test to use. Both SetUp and configure end in openLink, which
 * clears the wire log last so that a test sees only its own traffic.
 */
#include "tests/engine/protocol/LinkFixture.h"

#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark::protocol::testing {

EngineTiming LinkFixture::fastTiming()
{
    EngineTiming timing;
    timing.afterCommand = std::chrono::milliseconds(0);
    timing.drainPass = std::chrono::milliseconds(0);
    timing.drainPassLimit = 3;
    return timing;
}

void LinkFixture::SetUp()
{
    SimFixture::SetUp();
    ASSERT_TRUE(sim().setTimeScale(1000));
    openLink();
}

void LinkFixture::TearDown()
{
    // The handle is still null when opening the node failed, and then there is nothing to close.
    if (handle_)
        d2xx().close(handle_);
}

void LinkFixture::openLink()
{
    handle_ = openNode(kNode, kReadTimeoutMs);
    ASSERT_NE(handle_, nullptr);
    link_ = std::make_unique<Link>(d2xx(), reporter_, pause_, fastTiming());
    link_->setHandle(handle_);
    link_->setModel(194);
    link_->setLinked(true);
    clearLog();
}

void LinkFixture::configure(const std::string& text)
{
    // The time scale is repeated here so that a newly configured bus runs as fast as the one from
    // SetUp.
    ASSERT_EQ(sim().configure("time_scale = 1000\n" + text), 0);
    openLink();
}

void LinkFixture::clearLog() const
{
    sim().clearWireLog(kNode);
}

std::vector<std::string> LinkFixture::events(const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> selected;
    for (const std::string& event : sim().wireEvents(kNode)) {
        for (const std::string& prefix : prefixes) {
            if (event.starts_with(prefix)) {
                selected.push_back(event);
                // An event that matches several prefixes is still listed once, and in wire order.
                break;
            }
        }
    }
    return selected;
}

DWORD LinkFixture::queued() const
{
    DWORD count = 0;
    EXPECT_EQ(d2xx().getQueueStatus(handle_, &count), platform::d2xx::FT_OK);
    return count;
}

void LinkFixture::readStatus()
{
    ASSERT_EQ(readWordSumRecord(*link_, 20, 2, state_.statusBlock), kResultOk);
    // Keeps the frames of this preparatory read out of the events a test compares.
    clearLog();
}

}  // namespace iozelvark::protocol::testing
