/*
 * Offers pages of channel slots from the link thread and watches traceReady on the control's side.
 * Each channel must be acknowledged with endPlotTraces before the next one fires, and the offer's
 * result tells whether the whole page went through. A page ends early when it is no longer wanted,
 * the control closes or the link drops. The last test shows that a page acknowledged in the
 * handler is delivered within a single event.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include <QCoreApplication>

#include <atomic>
#include <vector>

using iozelvark::ChannelSlot;
using iozelvark::IOZelvark;
using zvtest::ControlTest;

namespace {

// What the host does in one channel's traceReady, besides acknowledging it.
enum class HostStep { None, StopWanting, Close, DropLink };

struct PageCase {
    const char* name;
    bool acknowledgeLater;
    // The channel at which the step is taken; -1 matches none.
    int stepAt;
    HostStep step;
    std::vector<int> channelsSeen;
    bool offered;
};

void PrintTo(const PageCase& pageCase, std::ostream* out)
{
    *out << pageCase.name;
}

class PageOfferTest : public ControlTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void takeStep(HostStep step)
    {
        switch (step) {
        case HostStep::None:
            break;
        case HostStep::StopWanting:
            wanted_ = false;
            break;
        case HostStep::Close:
            EXPECT_TRUE(control().Close());
            break;
        case HostStep::DropLink:
            control().handshake().setLinkDropped(true);
            break;
        }
    }

    // Cleared in the traceReady handler and read by the predicate passed from the link thread's
    // job, hence atomic.
    std::atomic<bool> wanted_{true};
};

TEST_P(PageOfferTest, ChannelsOfAPageReachTheHostInOrderEachAfterTheOneBeforeWasAcknowledged)
{
    const PageCase& pageCase = GetParam();
    IOZelvark* const c = &control();
    // The final wait needs readyToClose in every case. Only the closing case clears it first, so
    // that there the wait lasts until the close is done.
    if (pageCase.step == HostStep::Close)
        c->state().readyToClose = false;
    std::vector<int> seen;
    bool outstanding = false;
    QObject::connect(c, &IOZelvark::traceReady, c, [&](qint32 channel, qint32 point) {
        EXPECT_FALSE(outstanding) << "channel " << channel << " fired before the one before was acknowledged";
        // The point must travel with its own channel: slot {2, 200} has to arrive as channel 2,
        // point 200.
        EXPECT_EQ(point, 100 * channel);
        seen.push_back(channel);
        // The step comes before the acknowledgement, so the channel it happens at is still seen: a
        // step at 1 leaves 0 and 1 and keeps back 2.
        if (channel == pageCase.stepAt)
            takeStep(pageCase.step);
        if (!pageCase.acknowledgeLater) {
            c->endPlotTraces();
            return;
        }
        outstanding = true;
        // Queued, so the acknowledgement comes from a later turn of the event loop. Until then
        // outstanding stays true, and a channel fired too early fails the check at the top of the
        // handler.
        QMetaObject::invokeMethod(
            c,
            [c, &outstanding] {
                outstanding = false;
                c->endPlotTraces();
            },
            Qt::QueuedConnection);
    });
    // -1 until the offer has returned, then 1 for a page delivered whole and 0 for one cut short.
    std::atomic<int> offered{-1};
    ASSERT_TRUE(c->linkThread().enqueue([c, &offered, this] {
        const std::vector<ChannelSlot> page{{0, 0}, {1, 100}, {2, 200}};
        offered = c->handshake().offerPage(page, [this] { return wanted_.load(); }) ? 1 : 0;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return offered != -1 && c->readyToClose(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, pageCase.channelsSeen);
    EXPECT_EQ(offered == 1, pageCase.offered);
    EXPECT_FALSE(c->handshake().pageOutstanding());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PageOfferTest,
    ::testing::Values(PageCase{"AcknowledgedInTheHandler", false, -1, HostStep::None, {0, 1, 2}, true},
                      PageCase{"AcknowledgedFromALaterCall", true, -1, HostStep::None, {0, 1, 2}, true},
                      PageCase{"NoLongerWantedAfterTheFirst", false, 0, HostStep::StopWanting, {0}, false},
                      PageCase{"NoLongerWantedWhileAcknowledgingLater", true, 1, HostStep::StopWanting, {0, 1}, false},
                      PageCase{"ClosedAtTheSecond", false, 1, HostStep::Close, {0, 1}, false},
                      PageCase{"LinkDroppedAtTheSecond", false, 1, HostStep::DropLink, {0, 1}, false}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(ControlTest, APageIsFiredFromOneCallOfTheEventLoop)
{
    IOZelvark* const c = &control();
    std::vector<int> order;
    QObject::connect(c, &IOZelvark::traceReady, c, [&](qint32 channel) {
        order.push_back(channel);
        // Each channel queues a marker behind the event being handled. Were the channels fired
        // from separate events, a -1 could fall between them, as in 0, -1, 1; from one event all
        // markers follow the channels.
        QMetaObject::invokeMethod(c, [&order] { order.push_back(-1); }, Qt::QueuedConnection);
        c->endPlotTraces();
    });
    std::atomic<bool> offered{false};
    ASSERT_TRUE(c->linkThread().enqueue([c, &offered] {
        const std::vector<ChannelSlot> page{{0, 0}, {1, 100}, {2, 200}};
        offered = c->handshake().offerPage(page, [] { return true; });
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return offered.load() && order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, -1, -1, -1}));
}
