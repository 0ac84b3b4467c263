/*
 * Checks how a log writer places texts in a fixed-size ring and announces them by posted messages.
 * The tests write through writer_, read the bytes back with ringBytes() and collect the
 * announcements from sink_, where wParam is the start of a text and lParam its length. SetUp()
 * links the parts, pointing the notifier at the sink's handle and the writer at the ring; one test
 * undoes each link in turn to see what the writer still does.
 */
#include "shared/BridgeMessages.h"
#include "shared/LogRing.h"
#include "tests/bridge/MessageSink.h"
#include "tests/support/TestApplication.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using shared::LogRing;
using shared::WEPM_LOG;
using zvtest::MessageSink;

class LogRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        notifier_.setWindow(sink_.handle());
        writer_.setRing(&ring_);
    }

    std::string ringBytes(std::size_t from, std::size_t count) const
    {
        return std::string(ring_.bytes.data() + from, count);
    }

    std::recursive_mutex logLock_;
    bridge::Notifier notifier_;
    bridge::LogWriter writer_{logLock_, notifier_};
    LogRing ring_{};
    MessageSink sink_;
};

TEST_F(LogRingTest, SecondTextWrapsAroundTheEndOfTheRing)
{
    // The ring holds 2048 bytes, so after these 2000 the second text has 48 bytes left before the
    // end and its other 52 go to the start.
    const std::string first(2000, 'a');
    std::string second;
    for (int i = 0; i < 100; ++i)
        second += static_cast<char>('A' + i % 26);

    writer_.write(first);
    writer_.write(second);

    const std::vector<MessageSink::Message> expected{{WEPM_LOG, 0, 2000}, {WEPM_LOG, 2000, 100}};
    EXPECT_EQ(sink_.take(), expected);
    EXPECT_EQ(ringBytes(2000, 48), second.substr(0, 48));
    EXPECT_EQ(ringBytes(0, 52), second.substr(48));
    EXPECT_EQ(ringBytes(52, 1948), first.substr(52)) << "the rest of the first text is untouched";
    EXPECT_EQ(writer_.index(), 2100u) << "the index is never wrapped";
}

TEST_F(LogRingTest, EightThreadsLoggingAtOnceGetDisjointContiguousRanges)
{
    constexpr int kThreads = 8;
    constexpr int kTexts = 6;
    // Texts of distinct lengths, each made of its thread's letter, 8 x 6 x at most 40 bytes:
    // the whole run fits the ring, so every text can be checked where it landed.
    const auto textOf = [](int thread, int number) {
        // Thread 2 and number 3 give 10 + 18 + 2 = 30 letters 'C'. The 48 texts add up to 1296
        // bytes, so no offset wraps.
        return std::string(static_cast<std::size_t>(10 + 6 * number + thread % 6), static_cast<char>('A' + thread));
    };
    {
        // Leaving the inner scope destroys this vector and joins the threads, so the messages are
        // taken after the last write.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int n = 0; n < kTexts; ++n)
                    writer_.write(textOf(t, n));
            });
    }

    std::vector<MessageSink::Message> messages = sink_.take(WEPM_LOG);
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kTexts));
    std::sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.wParam < b.wParam; });
    std::map<char, std::vector<std::int64_t>> lengthsByThread;
    std::int64_t next = 0;
    for (const MessageSink::Message& message : messages) {
        EXPECT_EQ(message.wParam, next) << "ranges follow one another without gaps or overlaps";
        next = message.wParam + message.lParam;
        const std::string text = ringBytes(static_cast<std::size_t>(message.wParam), static_cast<std::size_t>(message.lParam));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(std::count(text.begin(), text.end(), text.front()), message.lParam) << "one thread's text, whole";
        lengthsByThread[text.front()].push_back(message.lParam);
    }
    for (int t = 0; t < kThreads; ++t) {
        std::vector<std::int64_t> expected;
        for (int n = 0; n < kTexts; ++n)
            expected.push_back(static_cast<std::int64_t>(textOf(t, n).size()));
        // A thread without messages gets an empty list here and fails the comparison. The expected
        // lengths grow by 6 with n, hence the sort.
        std::vector<std::int64_t> logged = lengthsByThread[static_cast<char>('A' + t)];
        std::sort(logged.begin(), logged.end());
        EXPECT_EQ(logged, expected) << "thread " << t;
    }
}

TEST_F(LogRingTest, WithoutWindowNothingIsPostedAndWithoutRingNothingIsCopied)
{
    notifier_.setWindow(0);
    writer_.write("quiet");
    EXPECT_TRUE(sink_.take().empty());
    EXPECT_EQ(ringBytes(0, 5), "quiet");

    notifier_.setWindow(sink_.handle());
    writer_.setRing(nullptr);
    writer_.write("lost");
    // The index moved by 5 for "quiet" although no window was set, so "lost" is announced at 5.
    // Without a ring, bytes 5 to 8 keep their initial zeros.
    const std::vector<MessageSink::Message> expected{{WEPM_LOG, 5, 4}};
    EXPECT_EQ(sink_.take(), expected);
    EXPECT_EQ(ringBytes(5, 4), std::string(4, '\0'));
}

TEST_F(LogRingTest, TextOfTheRingSizeIsCutSoItNeverOverwritesItself)
{
    std::string text(LogRing::kSize + 10, 'x');
    text[0] = 'S';
    writer_.write(text);
    const std::vector<MessageSink::Message> expected{{WEPM_LOG, 0, 2047}};
    EXPECT_EQ(sink_.take(), expected);
    // A copy of the whole 2058 bytes would have wrapped and overwritten the 'S'; cut to 2047, the
    // text also leaves the last ring byte zero.
    EXPECT_EQ(ring_.bytes[0], 'S');
    EXPECT_EQ(ring_.bytes[2047], '\0');
}

}  // namespace
