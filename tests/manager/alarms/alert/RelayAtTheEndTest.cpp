// The relay box when the program ends: a relay that the program switched on is switched off
// before the port closes, and a box that does not answer holds the end only for its reply time.
#include "tests/manager/alarms/alert/AlertFixture.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using alerttest::AlertFixture;

class RelayAtTheEndTest : public AlertFixture {
protected:
    void endProgram() { main().close(); }
    bool ended() { return eventually([this] { return main().shutDown(); }); }
};

TEST_F(RelayAtTheEndTest, ARelaySwitchedOnIsSwitchedOffBeforeThePortCloses)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));

    endProgram();

    ASSERT_TRUE(ended());
    EXPECT_TRUE(boxGot("10", 2)) << box_.peer().receivedText();
    EXPECT_EQ(box_.peer().opens(), 2);
    EXPECT_FALSE(alert_.relay().link().portOpen());
}

// The operator may have switched the box off in the options since the alarm: it is still the
// program's relay to switch off.
TEST_F(RelayAtTheEndTest, TheBoxDisabledSinceTheAlarmIsSwitchedOffAllTheSame)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    settings().alertBoxEnabled = 0;

    endProgram();

    ASSERT_TRUE(ended());
    EXPECT_TRUE(boxGot("10", 2)) << box_.peer().receivedText();
}

// "ALERT" and at once the end: the "1" still waiting for the line to settle gives way to "0".
TEST_F(RelayAtTheEndTest, AnEndDuringTheOpeningWaitSendsOffInstead)
{
    pressAlertTool();
    ASSERT_TRUE(alert_.relay().exchanging());

    endProgram();

    ASSERT_TRUE(ended());
    EXPECT_TRUE(boxGot("0")) << box_.peer().receivedText();
    EXPECT_EQ(box_.peer().opens(), 1);
}

TEST_F(RelayAtTheEndTest, ARelaySwitchedOffAlreadyIsLeftAlone)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    QTest::mouseClick(&alert_.commandStop(), Qt::LeftButton);
    ASSERT_TRUE(boxGot("10", 2));

    endProgram();

    ASSERT_TRUE(ended());
    EXPECT_EQ(box_.peer().receivedText(), "10");
    EXPECT_EQ(box_.peer().opens(), 2);
}

// A silent box: the end waits for the reply time of the "0", no longer, and then goes on.
TEST_F(RelayAtTheEndTest, ASilentBoxHoldsTheEndOnlyForItsReplyTime)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    box_.setSilent();

    endProgram();

    ASSERT_TRUE(eventually([&] { return box_.peer().receivedText() == "10"; }));
    ASSERT_TRUE(alert_.relay().timerTimeOut().isActive());
    EXPECT_FALSE(main().shutDown());
    timerClock_.advance(2000ms);
    ASSERT_TRUE(ended());
    EXPECT_TRUE(boxGot("10", 2));
}

// Once the end has switched the relay off, an alarm that comes late switches nothing on.
TEST_F(RelayAtTheEndTest, NothingSwitchesTheRelayOnAfterTheEnd)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    ASSERT_TRUE(alert_.switchRelayOffForEnd());
    ASSERT_TRUE(boxGot("10", 2));

    EXPECT_FALSE(alert_.setRelay(true));
    alert_.setAlert(true);

    EXPECT_FALSE(alert_.relay().exchanging());
    EXPECT_EQ(box_.peer().receivedText(), "10");
}

}  // namespace
