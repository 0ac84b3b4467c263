/*
 * These tests replay windows of a recorded file whose sample values follow from their position, so
 * a page can be checked without a stored reference. plotTraceFrame starts a replay, traceReady
 * announces each page, and ReplayHost copies the page and, if told to, acknowledges it with
 * endPlotTraces, which lets the next one come. While a replay runs, sizeSlot holds the size of the
 * current page; its return to the value noted in SetUp is the tests' sign that the replay has
 * ended. The later tests disturb this exchange by closing, by asking for another window and by
 * acknowledging too early.
 */
#include "tests/engine/export/ExportFixture.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using zvtest::ExportFixture;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kPlotFileStatus;
using zvtest::kStatusChange;
constexpr qint32 kTraceReady = 3;

namespace {

using Pairs = std::vector<std::pair<qint32, qint32>>;

constexpr int kRate = 512;
constexpr int kChannels = 3;
constexpr std::int64_t kSeconds = 14;
constexpr double kReplayVelocity192 = 4.3687200000000004e-08;

// The fixture's pattern: sample i of the file is 32,768 + i mod 2,000 - 1,000.
float expectedValue(std::int64_t frame, int channel)
{
    // Frame 1024, channel 1 is sample 3073; 3073 mod 2000 - 1000 = 73, so the expected velocity is
    // 73 times the scale.
    const std::int64_t i = frame * kChannels + channel;
    return static_cast<float>(static_cast<double>(i % 2000 - 1000) * kReplayVelocity192);
}

// Takes every replayed page as a host does: reads sizeSlot and the values, then acknowledges.
class ReplayHost : public QObject {
public:
    struct Page {
        qint32 channel;
        qint32 sizeSlot;
        std::vector<float> values;
        // Holds what getSamples returned; false means the page was refused and the values are not
        // replay data.
        bool copied;
    };

    ReplayHost(iozelvark::IOZelvark& control, bool acknowledge) : control_(control), acknowledge_(acknowledge)
    {
        // The host is the context object of the connection, so no page reaches the lambda once the
        // host is destroyed.
        connect(&control, &iozelvark::IOZelvark::traceReady, this, [this](qint32 channel, qint32 point) {
            // The hook runs before sizeSlot is read and before the page is stored, so a test can
            // change the replay between a page's arrival and its copying.
            if (beforeCopy)
                beforeCopy(pages.size());
            Page page{channel, control_.sizeSlot(), std::vector<float>(static_cast<std::size_t>(control_.sizeSlot())), false};
            page.copied = control_.getSamples(channel, point, page.values.data(), page.sizeSlot);
            pages.push_back(std::move(page));
            // A host that does not acknowledge leaves its page outstanding, which holds the replay
            // at that page.
            if (acknowledge_)
                control_.endPlotTraces();
        });
    }

    std::vector<Page> pages;
    // Runs as a page arrives, with the number of pages that came before it.
    std::function<void(std::size_t)> beforeCopy;

private:
    iozelvark::IOZelvark& control_;
    const bool acknowledge_;
};

class ReplayTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        const QString path = writePattern("replay.trc", kChannels, kRate, kSeconds * kRate);
        ASSERT_EQ(control().Open(path, 0), 0);
        // Noted after opening and before any replay, since replays change it. The events of the
        // opening are then cleared so that the tests see only their own.
        sizeSlotBefore_ = control().sizeSlot();
        clearFired();
    }

    // Replays the window with an acknowledging host until sizeSlot is back.
    std::vector<ReplayHost::Page> replay(double start, double length, int pages)
    {
        ReplayHost host(control(), true);
        control().plotTraceFrame(start, length);
        EXPECT_TRUE(zvtest::pumpFor([&] { return static_cast<int>(host.pages.size()) >= pages; }));
        // Having the expected pages is not the end of the replay; waiting for the old size also
        // keeps the host alive for pages beyond the expected number.
        EXPECT_TRUE(zvtest::pumpFor([&] { return control().sizeSlot() == sizeSlotBefore_; }));
        for (const ReplayHost::Page& page : host.pages)
            EXPECT_TRUE(page.copied);
        return host.pages;
    }

    // Waits, without handling events, until the replay has offered a page the host has not yet
    // seen.
    bool pageOffered()
    {
        const auto deadline = std::chrono::steady_clock::now() + zvtest::kGenerous;
        // No events are handled in this loop, so the host cannot receive and acknowledge the page
        // before the test does something with it.
        while (!control().handshake().pageOutstanding()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // The replay's events in the order the host saw them, as (DISPID, first argument).
    std::vector<std::pair<qint32, qint32>> replayEvents()
    {
        std::vector<std::pair<qint32, qint32>> events;
        for (const auto& event : recorder().fired()) {
            if (event.dispid == kPlotFileStatus || event.dispid == kStatusChange || event.dispid == kTraceReady)
                events.emplace_back(event.dispid, event.args.at(0).toInt());
        }
        return events;
    }

    qint32 sizeSlotBefore_ = 0;
};

}  // namespace

TEST_F(ReplayTest, OneSecondFromTheStartIsOnePagePerChannel)
{
    // If the size were 512 already, its return at the end would prove nothing.
    ASSERT_NE(sizeSlotBefore_, 512);
    const auto pages = replay(0, 1, kChannels);

    // The status events must come before the first page, and the pages in channel order.
    const std::vector<std::pair<qint32, qint32>> expected{
        {kPlotFileStatus, 4}, {kStatusChange, 13}, {kTraceReady, 0}, {kTraceReady, 1}, {kTraceReady, 2}};
    EXPECT_EQ(replayEvents(), expected);
    EXPECT_EQ(pairs(kStatusChange), (Pairs{{13, 0}}));
    ASSERT_EQ(pages.size(), 3u);
    for (int c = 0; c < kChannels; ++c) {
        const ReplayHost::Page& page = pages[static_cast<std::size_t>(c)];
        EXPECT_EQ(page.channel, c);
        EXPECT_EQ(page.sizeSlot, 512);
        for (std::size_t t = 0; t < page.values.size(); ++t)
            ASSERT_EQ(page.values[t], expectedValue(static_cast<std::int64_t>(t), c)) << c << " " << t;
    }
    EXPECT_EQ(control().sizeSlot(), sizeSlotBefore_);
}

TEST_F(ReplayTest, AWindowIsCutIntoPiecesOf512Frames)
{
    const auto pages = replay(0, 2.5, 3 * kChannels);

    ASSERT_EQ(pages.size(), 9u);
    // 2.5 seconds are 1280 frames, cut into 512, 512 and 256, with each piece sent for all three
    // channels before the next begins.
    const std::vector<qint32> sizes{512, 512, 512, 512, 512, 512, 256, 256, 256};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].sizeSlot, sizes[i]) << i;
        EXPECT_EQ(pages[i].channel, static_cast<qint32>(i % kChannels)) << i;
    }
    // Page 7 is channel 1 of the third piece (7 = 2 * 3 + 1), which covers frames 1024 to 1279.
    EXPECT_EQ(pages[7].values.front(), expectedValue(1024, 1));
    EXPECT_EQ(pages[7].values.back(), expectedValue(1024 + 255, 1));
}

TEST_F(ReplayTest, AReplayFromTenSecondsCountsTheSamplesItHandsOut)
{
    replay(10, 2, 2 * kChannels);

    // The figure is the window's end in frames from the start of the file: (10 + 2) * 512 = 6144.
    EXPECT_EQ(control().currentSamples(), 6144);
    EXPECT_TRUE(pairs(kPlotFileStatus).empty());
}

TEST_F(ReplayTest, AWindowPastTheEndStopsThereAndSaysSo)
{
    const auto pages = replay(kSeconds - 0.5, 5, kChannels);

    ASSERT_EQ(pages.size(), 3u);
    // From 13.5 seconds only half a second is left, 256 frames of the 2560 asked for.
    EXPECT_EQ(pages[0].sizeSlot, 256);
    ASSERT_TRUE(zvtest::pumpFor([this] { return !pairs(kPlotFileStatus).empty(); }));
    EXPECT_EQ(pairs(kPlotFileStatus), (Pairs{{6, 0}}));
}

TEST_F(ReplayTest, WindowsWithNothingToReplayAreRefused)
{
    // A start of exactly 14 seconds is already outside: it would be frame 7168, and the last one
    // is 7167.
    for (const double start : {static_cast<double>(kSeconds), kSeconds + 3.0}) {
        clearFired();
        control().plotTraceFrame(start, 1);
        ASSERT_TRUE(zvtest::pumpFor([this] { return !pairs(kMessage).empty(); })) << start;
        EXPECT_EQ(pairs(kInfoError), (Pairs{{50, 0}})) << start;
        EXPECT_EQ(pairs(kMessage), (Pairs{{15, 0}})) << start;
        EXPECT_TRUE(fired(kTraceReady).empty()) << start;
    }
}

TEST_F(ReplayTest, ANegativeStartReplaysFromTheFirstFrame)
{
    // The length counts from the first frame and not from the negative start, which would put the
    // window's end before the file. So 0.25 seconds still give 128 frames.
    const auto pages = replay(-3, 0.25, kChannels);

    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].sizeSlot, 128);
    EXPECT_EQ(pages[2].values.front(), expectedValue(0, 2));
    EXPECT_EQ(control().currentSamples(), 128);
}

TEST_F(ReplayTest, AControlWithoutARecordingHasNothingToReplay)
{
    remakeControl(std::chrono::milliseconds(0));
    control().plotTraceFrame(0, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(pairs(kMessage), (Pairs{{15, 0}}));
    // With no recording open the message comes alone, unlike a window past the end, which also
    // brings an information event.
    EXPECT_TRUE(pairs(kInfoError).empty());
}

TEST_F(ReplayTest, CloseEndsAReplayThatWaitsForTheHost)
{
    const zvtest::Watchdog watchdog;
    // This host never acknowledges, so the replay of five seconds stops at its first page and
    // Close has to end that wait.
    ReplayHost host(control(), false);
    control().plotTraceFrame(0, 5);
    ASSERT_TRUE(zvtest::pumpFor([&] { return !host.pages.empty(); }));

    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(zvtest::pumpFor([this] { return control().readyToClose(); }));

    // Delivers whatever is still queued, so that a page sent after the close would be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.pages.size(), 1u);
    EXPECT_EQ(control().sizeSlot(), sizeSlotBefore_);
}

// A host that asks for another window while a page of the running replay is on its way, as an
// operator paging faster than the replays do: the page is refused, the replay ends there and the
// later window comes whole.
TEST_F(ReplayTest, ALaterRequestEndsTheRunningReplayAndRefusesItsPage)
{
    const zvtest::Watchdog watchdog;
    ReplayHost host(control(), true);
    host.beforeCopy = [this](std::size_t before) {
        // One page has been stored, so this is the arrival of the second. The new request
        // overtakes it before it is copied, which makes the copy fail.
        if (before == 1) {
            control().plotTraceFrame(10, 1);
            control().endPlotTraces();
        }
    };
    control().plotTraceFrame(0, 2.5);
    // Five pages are expected: one copied, one refused and the three of the later window.
    ASSERT_TRUE(zvtest::pumpFor([&] { return host.pages.size() >= 2 + kChannels; }));
    ASSERT_TRUE(zvtest::pumpFor([&] { return control().sizeSlot() == sizeSlotBefore_; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(host.pages.size(), 2u + kChannels);
    EXPECT_TRUE(host.pages[0].copied);
    EXPECT_FALSE(host.pages[1].copied);
    EXPECT_EQ(host.pages[1].channel, 1);
    for (int c = 0; c < kChannels; ++c) {
        const ReplayHost::Page& page = host.pages[static_cast<std::size_t>(2 + c)];
        EXPECT_TRUE(page.copied) << c;
        EXPECT_EQ(page.channel, c);
        EXPECT_EQ(page.sizeSlot, 512);
        EXPECT_EQ(page.values.front(), expectedValue(10 * kRate, c)) << c;
    }
}

// The host acknowledges right after asking for a window, before the replay's first page has
// reached it: that does not release the page, so every later acknowledgement still answers the
// page it was made for.
TEST_F(ReplayTest, AnAcknowledgementBeforeThePageArrivesDoesNotAnswerIt)
{
    const zvtest::Watchdog watchdog;
    ReplayHost host(control(), true);
    control().plotTraceFrame(0, 2.5);
    ASSERT_TRUE(pageOffered());
    control().endPlotTraces();
    // The page has been offered but not yet delivered to the host, so this early acknowledgement
    // must leave it outstanding.
    EXPECT_TRUE(control().handshake().pageOutstanding());

    ASSERT_TRUE(zvtest::pumpFor([&] { return host.pages.size() >= 3 * kChannels; }));
    ASSERT_TRUE(zvtest::pumpFor([&] { return control().sizeSlot() == sizeSlotBefore_; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(host.pages.size(), 3u * kChannels);
    for (std::size_t i = 0; i < host.pages.size(); ++i) {
        EXPECT_EQ(host.pages[i].sizeSlot, i < 2 * kChannels ? 512 : 256) << i;
        // The last value shows that no page was skipped or shifted: page 8 ends at frame 2 * 512 +
        // 256 - 1 = 1279 of channel 2.
        EXPECT_EQ(host.pages[i].values.back(), expectedValue(static_cast<std::int64_t>(i / kChannels * 512) + host.pages[i].sizeSlot - 1,
                                                   static_cast<int>(i % kChannels)))
            << i;
    }
}
