#include "tests/support/SimFixture.h"

#include <ctime>

namespace {

using namespace platform::d2xx;

double threadSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Work of the caller's own, outside any driver call.
void burnOwnTime(double seconds)
{
    const double end = threadSeconds() + seconds;
    volatile unsigned spin = 0;
    while (threadSeconds() < end)
        spin = spin + 1;
}

class DriverCallTimeTest : public zvtest::SimFixture {};

// The instruments run inside the host's calls: their time is counted, the host's own is not.
TEST_F(DriverCallTimeTest, CountsTheTimeInsideTheCallsOnly)
{
    const FT_HANDLE handle = openNode(0);
    ASSERT_NE(handle, nullptr);
    constexpr double kOwnWork = 0.2;

    const double beforeOwn = sim().driverCpuSeconds();
    burnOwnTime(kOwnWork);
    EXPECT_LT(sim().driverCpuSeconds() - beforeOwn, kOwnWork / 10) << "the host's own work";

    const double beforeCalls = sim().driverCpuSeconds();
    const double callsStart = threadSeconds();
    for (int exchange = 0; exchange < 50; ++exchange)
        ASSERT_FALSE(this->exchange(handle, frame(2, 2), 16).empty()) << exchange;
    const double inCalls = sim().driverCpuSeconds() - beforeCalls;
    EXPECT_GT(inCalls, 0.0) << "the replies were made inside the calls";
    EXPECT_LE(inCalls, threadSeconds() - callsStart) << "no more than the caller spent";
    d2xx().close(handle);
}

// A read that blocks until its bytes have come over the link sleeps and wakes as in a real
// driver: that time is told apart from the simulation's own work, and only then is there any.
TEST_F(DriverCallTimeTest, TellsTheWaitsForTheLinkApart)
{
    struct Case {
        const char* name;
        double linkRate;
        bool waits;
    };
    const Case cases[] = {
        {"replies arrive whole", 0.0, false},
        {"replies paced at 2,000 bytes/s", 2000.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FT_HANDLE handle = openNode(0);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(sim().setLinkRate(0, c.linkRate));
        const double callsBefore = sim().driverCpuSeconds();
        const double waitsBefore = sim().driverWaitCpuSeconds();
        for (int exchange = 0; exchange < 20; ++exchange)
            ASSERT_EQ(this->exchange(handle, frame(2, 2), 16).size(), 16U) << exchange;
        const double waits = sim().driverWaitCpuSeconds() - waitsBefore;
        const double calls = sim().driverCpuSeconds() - callsBefore;
        if (c.waits)
            EXPECT_GT(waits, 0.0);
        else
            EXPECT_EQ(waits, 0.0);
        EXPECT_LT(waits, calls) << "the waits are a part of the calls, beside the simulation's work";
        d2xx().close(handle);
    }
}

}  // namespace
