/*
 * Checks what the operator sees of the alert window: its flags, its caption colour, the list of
 * alarms, the ways to dismiss it and the place it stores. A press of the main tool shows the
 * window; the stop button or the close box hides it, and both must release the tool as well. The
 * relay box is disabled here, so these tests wait for no serial exchange.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/alarms/alert/AlertList.h"
#include "tests/manager/shell/support/LocalClock.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using alerttest::AlertFixture;

class AlertWindowTest : public AlertFixture {
protected:
    // Runs after the fixture's constructor, which turns the box on, and so overrides it before a
    // test presses the tool.
    AlertWindowTest() { settings().alertBoxEnabled = 0; }
};

TEST_F(AlertWindowTest, IsAFixedToolWindowThatStaysOnTopWhileShown)
{
    EXPECT_FALSE(alert_.isVisible());
    pressAlertTool();
    ASSERT_TRUE(alert_.isVisible());
    const Qt::WindowFlags flags = alert_.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(alert_.windowTitle(), QStringLiteral("Zelvark Manager - Alert message -"));
    // Equal limits leave no size to drag the window to.
    EXPECT_EQ(alert_.minimumSize(), alert_.maximumSize());
    EXPECT_EQ(alertTool().caption(), QStringLiteral("STOP  "));
}

TEST_F(AlertWindowTest, TheCaptionTakesTheAlertColourEachTimeItShows)
{
    // Colours hold red in the low byte, then green, then blue, so 0xFF0000 below shows as blue.
    // Changing the setting between two presses proves that the colour is read at each showing and
    // not just at load.
    settings().display.part2.alertColour = 0x00FF00;
    pressAlertTool();
    EXPECT_EQ(alert_.labelAlertMessage().palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QTest::mouseClick(&alert_.commandStop(), Qt::LeftButton);
    settings().display.part2.alertColour = 0xFF0000;
    pressAlertTool();
    EXPECT_EQ(alert_.labelAlertMessage().palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(AlertWindowTest, AnAlarmIsLoggedAndListedInSight)
{
    harness_->clock.setSystemNow(shelltest::fixedNow());
    pressAlertTool();
    // Thirty lines are meant to overfill the list, so that the next one is in sight only if the
    // list scrolls down by itself.
    for (int i = 0; i < 30; ++i)
        alert_.setAlertName(QStringLiteral("Earlier %1").arg(i));
    alert_.setAlertName(QStringLiteral("Site A  (SN1)"));
    EXPECT_TRUE(logged(QStringLiteral("Alert: Site A  (SN1)")));
    const alarms::AlertList& list = alert_.list();
    ASSERT_EQ(list.lines().size(), 31);
    EXPECT_EQ(list.lines().last(), QStringLiteral("14:02:09  Site A  (SN1)"));
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    EXPECT_TRUE(list.viewport()->rect().contains(last.topLeft()));
    // A value above zero proves that the list did scroll; in a window tall enough for 31 lines the
    // check above would pass without it.
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

TEST_F(AlertWindowTest, StopReleasesTheToolAndHidesTheWindow)
{
    pressAlertTool();
    alert_.setAlertName(QStringLiteral("Site A  (SN1)"));
    QTest::mouseClick(&alert_.commandStop(), Qt::LeftButton);
    EXPECT_FALSE(alert_.isVisible());
    EXPECT_FALSE(alertTool().isPressed());
    EXPECT_EQ(alertTool().caption(), QStringLiteral("ALERT"));
    EXPECT_TRUE(logged(QStringLiteral("Press \"ALERT\" button (off)")));
    EXPECT_EQ(alert_.list().count(), 0);
}

TEST_F(AlertWindowTest, TheCloseBoxHidesTheWindowAndReleasesTheTool)
{
    pressAlertTool();
    // The result is false because the window refuses to close and only hides, which is why the
    // same object can be shown again below.
    EXPECT_FALSE(alert_.close());
    EXPECT_FALSE(alert_.isVisible());
    EXPECT_FALSE(alertTool().isPressed());
    EXPECT_TRUE(logged(QStringLiteral("Press \"ALERT\" button (off)")));
    pressAlertTool();
    EXPECT_TRUE(alert_.isVisible());
}

TEST_F(AlertWindowTest, ThePlaceIsKeptAtUnload)
{
    alert_.move(210, 130);
    alert_.unload();
    const shell::FormGeometry& kept = settings().alertWindow;
    // Copies: the stored record is packed.
    EXPECT_EQ(std::int32_t{kept.left}, 210 * 15);
    // The place is stored at 15 units to the pixel, so 130 becomes 1950.
    EXPECT_EQ(std::int32_t{kept.top}, 130 * 15);
    EXPECT_EQ(std::int32_t{kept.width}, alert_.width() * 15);
    EXPECT_EQ(std::int32_t{kept.height}, alert_.height() * 15);
    EXPECT_EQ(std::int16_t{kept.state}, 0);
}

}  // namespace
