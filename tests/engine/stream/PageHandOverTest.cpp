/*
 * Checks the order in which a page's channels reach the host, and that calls posted from a handler
 * do not break into a page. Both tests stream at least twelve pages of three channels to a
 * PageHost; the first acknowledges inside the handler, the second from a queued call.
 */
#include "tests/engine/stream/StreamFixture.h"

#include "standin/exports/SimControl.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

using zvtest::PageHost;
using zvtest::pumpFor;
using zvtest::Watchdog;

constexpr int kChannels = 3;
constexpr int kPages = 12;
// Negative, so it cannot be mistaken for a channel number in the recorded order.
constexpr qint32 kMarker = -1;

class PageHandOverTest : public zvtest::StreamFixture {
protected:
    // Opens three channels at 128 Hz and starts acquisition with its pages going to host.
    void streamTo(PageHost& host)
    {
        ASSERT_TRUE(sim().setStreamOptions(0, true, 200));
        control().setKindOfChannels(1);
        control().setFrequency(128);
        ASSERT_EQ(control().channels(), kChannels);
        ASSERT_TRUE(startAcquiring());
        control().setTransmittingToDisplay(true);
        // The last channel is counted, since its twelfth arrival means that channels 0 and 1 of
        // that page have been handed over too.
        ASSERT_TRUE(pumpFor([&] { return host.pages(kChannels - 1) >= kPages; }));
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    }

    // Queued even when called on the control's own thread, so the call runs from the event loop
    // and not inside the handler that posts it.
    void post(std::function<void()> call) { QMetaObject::invokeMethod(&control(), std::move(call), Qt::QueuedConnection); }
};

TEST_F(PageHandOverTest, WhatTheHostPostsAtAPageFirstChannelRunsRightAfterItsLastChannel)
{
    const Watchdog watchdog;
    openInstrument();
    PageHost host(control());
    std::vector<int> order;
    host.onPage = [&] {
        // PageHost records the channel before it runs onPage, so the last entry is the one being
        // handled.
        order.push_back(host.channelsInOrder().back());
        if (order.back() == 0)
            post([&order] { order.push_back(kMarker); });
    };
    streamTo(host);
    // Runs markers that are still queued, so that the last page's is counted.
    QCoreApplication::processEvents();

    ASSERT_GE(std::count(order.begin(), order.end(), kMarker), kPages);
    for (std::size_t i = 1; i < order.size(); ++i) {
        // A good order reads 0, 1, 2, -1, 0, 1, 2, -1. Index 0 needs no check, as a marker is
        // posted only after a channel 0 entry.
        if (order[i] == kMarker) {
            ASSERT_EQ(order[i - 1], kChannels - 1) << "at " << i;
        }
    }
}

TEST_F(PageHandOverTest, AHostAcknowledgingFromALaterCallGetsEveryChannelOfEveryPage)
{
    const Watchdog watchdog;
    openInstrument();
    PageHost host(control(), false);
    host.onPage = [this] { post([this] { control().endPlotTraces(); }); };
    streamTo(host);

    const std::vector<int>& order = host.channelsInOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % kChannels)) << i;
    auto raw = host.raw();
    raw.resize(kChannels);
    EXPECT_EQ(zvtest::patternFault(raw), "");
}

}  // namespace
