/*
 * Exercises the receive queue behind the simulated driver's read, status and purge calls. Bytes
 * enter it either by injection into an open node or as the instrument's answer to a written query,
 * and a read takes them out in order, waiting for missing ones until its time-out, a close or a
 * reset. Waits are measured on the simulated clock, which the tests can speed up. Tests with a
 * blocked read run it on a second thread and join that thread before looking at its results.
 */
#include "tests/support/SimFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::d2xx;

// Long enough that a read which wrongly waits for its time-out can't be mistaken for one that
// returns at once.
constexpr ULONG kTenMinutesMs = 10 * 60 * 1000;

class ReceiveQueueTest : public zvtest::SimFixture {
protected:
    // The bytes run from 0x30 to 0x39, all different, so a lost or reordered byte shows in the
    // comparison.
    std::vector<std::uint8_t> tenBytes() const
    {
        std::vector<std::uint8_t> bytes(10);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x30});
        return bytes;
    }

    DWORD queued(FT_HANDLE handle) const
    {
        DWORD count = 0;
        EXPECT_EQ(d2xx().getQueueStatus(handle, &count), FT_OK);
        return count;
    }
};

TEST_F(ReceiveQueueTest, ShortReadReturnsWhatArrivedOnceTheTimeOutPasses)
{
    struct Case {
        const char* name;
        // Without a value the handle keeps the time-out it was opened with, which the second case
        // expects to be 300 ms.
        std::optional<ULONG> readTimeoutMs;
        double expectedWaitMs;
    };
    const Case cases[] = {
        {"set time-out", 1000, 1000},
        {"default time-out", std::nullopt, 300},
    };
    // At this scale the 1000 ms wait takes about 50 ms of real time.
    ASSERT_TRUE(sim().setTimeScale(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FT_HANDLE handle = nullptr;
        // Opened directly, because openNode would set a time-out and hide the default.
        ASSERT_EQ(d2xx().open(0, &handle), FT_OK);
        if (c.readTimeoutMs) {
            ASSERT_EQ(d2xx().setTimeouts(handle, *c.readTimeoutMs, *c.readTimeoutMs), FT_OK);
        }
        const auto sent = tenBytes();
        ASSERT_TRUE(sim().injectRx(0, sent));
        EXPECT_EQ(queued(handle), 10u);

        // Six bytes larger than what was injected, so the read can't be satisfied and has to run
        // into its time-out.
        std::array<std::uint8_t, 16> buffer{};
        DWORD received = 0;
        const double started = sim().now();
        // Running out of time is not an error here: the status stays FT_OK, and the count of 10
        // tells the caller that the read was short.
        EXPECT_EQ(d2xx().read(handle, buffer.data(), 16, &received), FT_OK);
        EXPECT_GE(sim().now() - started, c.expectedWaitMs);
        ASSERT_EQ(received, 10u);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), buffer.begin()));
        EXPECT_EQ(queued(handle), 0u);
        ASSERT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(ReceiveQueueTest, ReadTakesBytesInOrderWithoutWaitingWhenEnoughHaveArrived)
{
    FT_HANDLE handle = openNode(0, kTenMinutesMs);
    const auto sent = tenBytes();
    ASSERT_TRUE(sim().injectRx(0, sent));

    std::array<std::uint8_t, 10> buffer{};
    DWORD first = 0;
    DWORD second = 0;
    const double started = sim().now();
    // The two reads split the ten bytes 4 and 6; the second must go on where the first stopped for
    // the joined buffer to match.
    ASSERT_EQ(d2xx().read(handle, buffer.data(), 4, &first), FT_OK);
    ASSERT_EQ(d2xx().read(handle, buffer.data() + 4, 6, &second), FT_OK);
    EXPECT_LT(sim().now() - started, kTenMinutesMs) << "neither read waited for its time-out";
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(second, 6u);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), buffer.begin()));
}

TEST_F(ReceiveQueueTest, PurgeOfTheReceiveSideEmptiesTheQueue)
{
    struct Case {
        ULONG mask;
        DWORD left;
        const char* logged;
    };
    // The mask is a set of bits: the queue is emptied whenever the receive bit is in it, and
    // purging the transmit side alone leaves the ten bytes.
    const Case cases[] = {
        {kPurgeRx, 0, "purge rx 10 bytes"},
        {kPurgeRx | kPurgeTx, 0, "purge rx 10 bytes"},
        {kPurgeTx, 10, "purge tx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        FT_HANDLE handle = openNode(0, 50);
        ASSERT_TRUE(sim().injectRx(0, tenBytes()));
        EXPECT_EQ(d2xx().purge(handle, c.mask), FT_OK);
        EXPECT_EQ(queued(handle), c.left);
        const auto events = sim().wireEvents(0);
        EXPECT_NE(std::find(events.begin(), events.end(), c.logged), events.end());
        ASSERT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(ReceiveQueueTest, BlockedReadReturnsWhenAnotherThreadMakesTheInstrumentAnswer)
{
    FT_HANDLE handle = openNode(0, kTenMinutesMs);
    std::array<std::uint8_t, 48> buffer{};
    DWORD received = 0;
    // Starts as an error, so the FT_OK checked at the end can come from the read alone.
    FT_STATUS status = FT_OTHER_ERROR;
    std::thread reader([&] { status = d2xx().read(handle, buffer.data(), 48, &received); });

    FT_DEVICE_LIST_INFO_NODE nodes[3]{};
    DWORD count = 0;
    // Until the join the checks are EXPECTs: an ASSERT would leave the function with the thread
    // still joinable, and its destructor would end the program.
    EXPECT_EQ(d2xx().getDeviceInfoList(nodes, &count), FT_OK) << "the list answers while a read waits";
    EXPECT_EQ(nodes[0].ftHandle, handle);
    const std::string query = frame(1, 0);
    DWORD written = 0;
    // The instrument answers this query with 48 bytes, exactly what the reader waits for, so the
    // read ends long before its ten minutes.
    EXPECT_EQ(d2xx().write(handle, query.data(), 14, &written), FT_OK);
    // The reader writes status, received and buffer through references, so they may be looked at
    // only after this.
    reader.join();

    EXPECT_EQ(status, FT_OK);
    EXPECT_EQ(received, 48u);
}

TEST_F(ReceiveQueueTest, ClosingOrResettingEndsABlockedRead)
{
    // The reset ignores the handle it is given, since it ends the read by resetting the whole
    // simulation.
    const std::vector<std::pair<const char*, std::function<void(FT_HANDLE)>>> endings = {
        {"close", [&](FT_HANDLE handle) { EXPECT_EQ(d2xx().close(handle), FT_OK); }},
        {"reset", [&](FT_HANDLE) { sim().reset(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        FT_HANDLE handle = openNode(0, 0);  // 0: no time-out, the read waits for its bytes
        std::uint8_t byte = 0;
        // Both results start with values the test does not expect, 7 and FT_OK, so the read itself
        // has to write the zero and the error.
        DWORD received = 7;
        FT_STATUS status = FT_OK;
        std::thread reader([&] { status = d2xx().read(handle, &byte, 1, &received); });
        // Nothing waits for the reader to be blocked, so the ending may come first; the same
        // results are expected in either order.
        end(handle);
        reader.join();
        EXPECT_EQ(status, FT_INVALID_HANDLE);
        EXPECT_EQ(received, 0u);
    }
}

}  // namespace
