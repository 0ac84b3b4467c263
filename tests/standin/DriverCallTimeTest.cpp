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

}  // namespace
