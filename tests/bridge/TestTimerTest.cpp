/*
 * Checks the messages that the bridge's test timer posts while it runs, and that none follow once
 * it is switched off or the bridge is destroyed. SetUp configures the test without starting it,
 * and each test starts it itself. The helpers pump events while they gather from the sink, since
 * ticks arrive only as the loop runs.
 */
#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "tests/bridge/BridgeFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zvtest::MessageSink;

// The bridge's test timer on the platform's timers, at its shortest period (10 ms).
class TestTimerTest : public zvtest::BridgeFixture {
protected:
    static constexpr std::int16_t kIndex = 3;
    // Bounds a timer that never fires; the tests count ticks, they do not time them.
    static constexpr std::chrono::milliseconds kPatience = 10s;
    static constexpr std::chrono::milliseconds kQuietSpell = 100ms;

    void SetUp() override
    {
        zvtest::BridgeFixture::SetUp();
        bridge().setTest(kIndex, 0, 10, 1, 0, 0, 0);
    }

    // May return more than count messages, because a whole batch is taken from the sink before the
    // size is tested; on a timeout it returns what has come so far.
    std::vector<MessageSink::Message> collect(std::size_t count)
    {
        std::vector<MessageSink::Message> messages;
        platform::pumpUntil(
            [&] {
                for (const MessageSink::Message& m : sink().take())
                    messages.push_back(m);
                return messages.size() >= count;
            },
            kPatience);
        return messages;
    }

    std::vector<MessageSink::Message> postedDuringQuietSpell()
    {
        // Messages posted before the spell are thrown away, so only later ones count; 100 ms
        // leaves room for about ten periods of 10 ms.
        sink().take();
        platform::pumpUntil([] { return false; }, kQuietSpell);
        return sink().take();
    }

    static void expectPairs(const std::vector<MessageSink::Message>& messages, std::size_t pairs)
    {
        // Guards the indexing below; messages beyond the asked pairs are ignored.
        ASSERT_GE(messages.size(), 2 * pairs);
        for (std::size_t i = 0; i < 2 * pairs; ++i) {
            const std::uint32_t expected = i % 2 == 0 ? shared::WEPM_TEST_PERIOD : shared::WEPM_TEST_PERIOD_DONE;
            EXPECT_EQ(messages[i], (MessageSink::Message{expected, kIndex, 1})) << i;
        }
    }
};

TEST_F(TestTimerTest, TicksUntilSwitchedOff)
{
    EXPECT_NE(bridge().setStartTest(1), 0);
    expectPairs(collect(6), 3);
    EXPECT_EQ(bridge().setStartTest(0), 1);
    EXPECT_TRUE(postedDuringQuietSpell().empty());
}

TEST_F(TestTimerTest, NothingIsPostedAfterDestroy)
{
    bridge().setStartTest(1);
    expectPairs(collect(2), 1);
    bridge().destroyDLL();
    EXPECT_TRUE(postedDuringQuietSpell().empty());
}

}  // namespace
