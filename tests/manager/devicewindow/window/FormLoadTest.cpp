/*
 * Checks the state of a device window right after the harness has loaded its form, before any
 * device is bound to it. The tests read the hidden window's initial state, tools, timers and
 * banner, then try two calls that a free window must treat differently: setting the banner text
 * and unloading.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

TEST(FormLoadTest, LoadsHiddenAndFree)
{
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    const devicewindow::WindowState& state = form.state();
    EXPECT_TRUE(form.subWindow().isHidden());
    EXPECT_EQ(state.indexPlot, -1);
    EXPECT_EQ(state.indexDeviceConfig, -1);
    EXPECT_FALSE(state.resizable);
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, 1.0F);
    EXPECT_TRUE(state.enableKeys);
    EXPECT_TRUE(state.keyReady);
    // Six groups of three, each ordered Down, combo, Up. Index 7 is the middle of the third group,
    // 2 * 3 + 1, so a combo sits there.
    EXPECT_EQ(state.gainComboTriples.size(), 18);
    EXPECT_EQ(state.gainComboTriples.first(), QStringLiteral("ID_SecondDown"));
    EXPECT_EQ(state.gainComboTriples.at(7), QStringLiteral("ID_Grid"));
    EXPECT_EQ(state.gainComboTriples.last(), QStringLiteral("ID_FirstChannelUp"));
    EXPECT_EQ(form.banner().infoLabelText, QStringLiteral("Please wait"));
    EXPECT_EQ(form.banner().infoLabelSeconds, 5);
    EXPECT_EQ(harness.engine().calls, QStringList{QStringLiteral("setVersion(3, 4, 5, 0)")});
    EXPECT_NE(form.windowHandle(), 0U);
}

TEST(FormLoadTest, LoadSetsTheToolsOfTheForm)
{
    DeviceWindowHarness harness;
    shell::ToolSet& tools = harness.form().tools();
    EXPECT_TRUE(tools.tool(QStringLiteral("ID_Lock")).isVisible());
    EXPECT_FALSE(tools.tool(QStringLiteral("ID_Threshold")).isEnabled());
    for (const char* key : {"ID_BandH", "ID_BandV", "ID_TriggerLine", "ID_Notch", "ID_HighPass01", "ID_BandPass",
             "ID_LowPass", "ID_BaseLine", "ID_Wiggle", "ID_Normalize"})
        EXPECT_FALSE(tools.tool(QString::fromLatin1(key)).isVisible()) << key;
}

TEST(FormLoadTest, TimersHaveTheirIntervalsAndAreStopped)
{
    DeviceWindowHarness harness;
    devicewindow::WindowTimers& timers = harness.form().timers();
    EXPECT_EQ(timers.TimerSeconds.interval(), 1000);
    EXPECT_EQ(timers.TimerInfoAlarm.interval(), 2000);
    // This interval is a chrono duration rather than an int, so the timer is not a QTimer and
    // cannot join the pointer list below; its activity is checked on its own.
    EXPECT_EQ(timers.TimerTimeOutEvents.interval(), std::chrono::milliseconds(65000));
    EXPECT_TRUE(timers.TimerTimeOutEvents.isSingleShot());
    EXPECT_EQ(timers.TimerTimeOutKeyPress.interval(), 500);
    for (const QTimer* timer : {&timers.TimerSeconds, &timers.TimerInfoLabel, &timers.TimerInfoAlarm,
             &timers.TimerTimeOutKeyPress})
        EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(timers.TimerTimeOutEvents.isActive());
}

TEST(FormLoadTest, BannerBeforeTheFirstBindingIsNotRemembered)
{
    DeviceWindowHarness harness;
    // Before a binding the text and the seconds are both dropped, so the banner still holds what
    // the load put there.
    harness.form().setInfoLabel(QStringLiteral("early"), 255, 3);
    EXPECT_EQ(harness.form().banner().infoLabelText, QStringLiteral("Please wait"));
    EXPECT_EQ(harness.form().banner().infoLabelSeconds, 5);
}

TEST(FormLoadTest, CloseOfAFreeHiddenWindowByCodeNeitherWaitsNorReleases)
{
    DeviceWindowHarness harness;
    // Set so high that an unload waiting for the engine would not finish at once. A true result
    // shows that a free, hidden window skips the wait, and the empty call list that it releases
    // nothing.
    harness.engine().notReadyToExit = 1000000;
    EXPECT_TRUE(harness.form().unload(1));
    EXPECT_TRUE(harness.windows.calls.isEmpty());
}

}  // namespace
}  // namespace devicewindowtest
