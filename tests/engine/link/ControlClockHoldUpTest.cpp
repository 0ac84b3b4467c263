#include "tests/engine/link/ControlOnSimFixture.h"

#include <chrono>
#include <thread>

using zvtest::ControlOnSimFixture;
using zvtest::kLog;
using zvtest::kStatusChange;

namespace {

using namespace std::chrono_literals;

// The instrument's clock against the machine's, with the GUI thread held up between the staging
// and the commit as a stopped process is. Each hold-up runs in a process of its own.
class ControlClockHoldUpTest : public ControlOnSimFixture {
protected:
    void SetUp() override
    {
        machineClock_ = true;
        ControlOnSimFixture::SetUp();
        openSecondInstrument();
    }

    void setClockHeldUp(std::chrono::seconds holdUp)
    {
        control().setLocalTime();
        std::this_thread::sleep_for(holdUp);
        ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
        EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}}));
    }

    bool logSaysLate()
    {
        for (const QVariantList& line : fired(kLog)) {
            if (line.at(0).toString().contains(QStringLiteral("late")))
                return true;
        }
        return false;
    }

    void expectClockWithinASecond()
    {
        const std::optional<std::chrono::milliseconds> lag = sim().clockLag(1);
        ASSERT_TRUE(lag.has_value()) << "no commit";
        EXPECT_GE(*lag, 0ms);
        EXPECT_LT(*lag, 1000ms);
    }
};

TEST_F(ControlClockHoldUpTest, CommitHeldUpFiveSecondsSetsTheMachinesTime)
{
    setClockHeldUp(5s);
    expectClockWithinASecond();
    EXPECT_TRUE(logSaysLate());
}

TEST_F(ControlClockHoldUpTest, CommitHeldUpFortySecondsSetsTheMachinesTime)
{
    setClockHeldUp(40s);
    expectClockWithinASecond();
    EXPECT_TRUE(logSaysLate());
}

}  // namespace
