/*
 * Clicks the buttons of the alert box test panel and checks its label, its captions and the bytes
 * that reach the scripted box. The box gets "d" for its name, "v" for its version, "1" to switch
 * on and "0" to switch off. Tests move time on with advance(), which also takes the condition to
 * be met, and use eventually() where only the condition matters. The fixture's own panel starts
 * with its tests enabled.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/alarms/alert/AlertBoxTestPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using alerttest::AlertFixture;

class AlertBoxTestPanelTest : public AlertFixture {
protected:
    AlertBoxTestPanelTest()
    {
        panel_.setTestsEnabled(true);
        panel_.show();
    }
    ~AlertBoxTestPanelTest() override { panel_.hide(); }

    QString label() { return panel_.labelTestUSBAlarm().text(); }
    QString versionCaption() { return panel_.commandTestUSBAlarm().text(); }
    void click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    bool labelReads(const QString& text)
    {
        return eventually([&] { return label() == text; });
    }

    // As a member of the derived class the panel is destroyed before the fixture's relay and
    // timers, which it is built on.
    alarms::AlertBoxTestPanel panel_{alert_.relay(), timers_, context().timing()};
};

// The box pulled out while the test waits for its name: the test ends with the line's reason.
TEST_F(AlertBoxTestPanelTest, AnUnpluggedBoxEndsTheTestWithItsReason)
{
    box_.setSilent();
    click(panel_.commandTestUSBAlarm());
    // The request must have reached the box before the unplugging, so that the failure falls into
    // the wait for the name.
    ASSERT_TRUE(advance(100ms, [&] { return box_.peer().receivedText() == "d"; }));
    box_.peer().unplug();
    const QString error = QStringLiteral("Error: ");
    // Only the prefix and the presence of some text after it are checked, not the wording of the
    // reason.
    ASSERT_TRUE(eventually([&] { return label().startsWith(error) && label().size() > error.size(); }))
        << label().toStdString();
    EXPECT_FALSE(alert_.relay().link().portOpen());
    EXPECT_EQ(versionCaption(), QStringLiteral("Get version"));
    EXPECT_TRUE(panel_.runningTag().isEmpty());
}

TEST_F(AlertBoxTestPanelTest, TheTestsWaitForTheOptionsDialog)
{
    // A second panel is needed because the fixture's constructor has already enabled the tests of
    // panel_.
    alarms::AlertBoxTestPanel fresh(alert_.relay(), timers_, context().timing());
    EXPECT_FALSE(fresh.commandTestUSBAlarm().isEnabled());
    EXPECT_FALSE(fresh.commandOn().isEnabled());
    EXPECT_FALSE(fresh.commandOff().isEnabled());
    EXPECT_EQ(fresh.labelTestUSBAlarm().text(), QStringLiteral("Press to test COM"));
}

TEST_F(AlertBoxTestPanelTest, GetVersionShowsTheNameThenTheVersion)
{
    click(panel_.commandTestUSBAlarm());
    EXPECT_EQ(label(), QStringLiteral("waiting.."));
    ASSERT_TRUE(advance(100ms, [&] { return label() == QStringLiteral("AlertBox USB Interface"); }));
    EXPECT_EQ(versionCaption(), QStringLiteral("Version"));
    EXPECT_EQ(box_.peer().receivedText(), "d");
    // The version is asked for 500 ms after the name: at 499 ms the box must still have only "d",
    // and the last millisecond brings the "v". The condition that is true at once makes this step
    // a pure passing of time.
    ASSERT_TRUE(advance(499ms, [&] { return true; }));
    EXPECT_EQ(box_.peer().receivedText(), "d");
    ASSERT_TRUE(advance(1ms, [&] { return label() == QStringLiteral("ver. 1.0"); }));
    EXPECT_TRUE(boxGot("dv"));
    EXPECT_EQ(versionCaption(), QStringLiteral("Get version"));
    EXPECT_TRUE(panel_.runningTag().isEmpty());
}

TEST_F(AlertBoxTestPanelTest, AClickDuringTheNameWaitEndsItAndTheVersionFollows)
{
    box_.setShortIdentity();
    click(panel_.commandTestUSBAlarm());
    ASSERT_TRUE(advance(100ms, [&] { return box_.peer().receivedText() == "d"; }));
    // The 8 bytes are "AlertBox", less than the full name, so the wait goes on and the button
    // offers STOP. They must all be in before the second click, which ends the wait and shows what
    // has arrived.
    ASSERT_TRUE(eventually([&] { return alert_.relay().link().inBufferCount() == 8; }));
    EXPECT_EQ(versionCaption(), QStringLiteral("STOP"));
    EXPECT_EQ(panel_.runningTag(), QStringLiteral("Loop"));
    click(panel_.commandTestUSBAlarm());
    EXPECT_EQ(label(), QStringLiteral("AlertBox"));
    ASSERT_TRUE(advance(500ms, [&] { return label() == QStringLiteral("ver. 1.0"); }));
    EXPECT_TRUE(boxGot("dv"));
}

TEST_F(AlertBoxTestPanelTest, WithoutANameTheTestEndsWhenTheReplyTimeRunsOut)
{
    box_.setSilent();
    click(panel_.commandTestUSBAlarm());
    ASSERT_TRUE(advance(100ms, [&] { return box_.peer().receivedText() == "d"; }));
    // The request arrived but no reply follows, so the test gives up within these 2000 ms, and no
    // "v" is sent after the "d".
    ASSERT_TRUE(advance(2000ms, [&] { return label() == QStringLiteral("USB closed"); }));
    EXPECT_EQ(versionCaption(), QStringLiteral("Get version"));
    EXPECT_TRUE(boxGot("d"));
}

TEST_F(AlertBoxTestPanelTest, TheSwitchingTestsShowTheBoxsAnswer)
{
    struct Case {
        const char* name;
        bool on;
        char reply;
        QString label;
    };
    // The two buttons read replies by their own rules: an unknown reply to "on" is shown with its
    // character, one to "off" without it. The reply '3' still counts as on, with the box reported
    // as un-plugged.
    const Case cases[] = {
        {"on", true, '1', QStringLiteral("Acustic alert ON")},
        {"on, unplugged", true, '3', QStringLiteral("Acustic alert ON (Alert Box un-plugged)")},
        {"on, garbage", true, 'x', QStringLiteral("Unknown response (x)")},
        {"off", false, '0', QStringLiteral("Acustic alert OFF")},
        {"off, garbage", false, '2', QStringLiteral("Unknown response")},
    };
    // The box's received text is not cleared between cases, so the expected text grows with each:
    // "1", "11", "111", "1110", "11100".
    std::string sent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_.setReply(c.reply);
        click(c.on ? panel_.commandOn() : panel_.commandOff());
        // Checked before any time is advanced: the click itself has to replace the previous case's
        // answer, or the wait below could be met by an old label.
        EXPECT_EQ(label(), QStringLiteral("waiting.."));
        sent += c.on ? '1' : '0';
        ASSERT_TRUE(advance(50ms, [&] { return label() == c.label; }));
        EXPECT_TRUE(boxGot(sent));
    }
}

TEST_F(AlertBoxTestPanelTest, ASilentBoxClosesTheLine)
{
    box_.setSilent();
    click(panel_.commandOff());
    ASSERT_TRUE(advance(50ms, [&] { return box_.peer().receivedText() == "0"; }));
    // The switching tests have the same 2000 ms limit as the wait for the name, and running out of
    // it must also leave the port closed.
    ASSERT_TRUE(advance(2000ms, [&] { return label() == QStringLiteral("USB closed"); }));
    EXPECT_FALSE(alert_.relay().link().portOpen());
}

TEST_F(AlertBoxTestPanelTest, EveryFailureShowsItsReason)
{
    settings().alertBoxPort = 0;
    click(panel_.commandOff());
    ASSERT_TRUE(advance(50ms, [&] { return label().startsWith(QStringLiteral("Error: No AlertBox found")); }))
        << label().toStdString();
    // Points the box's port at a device path that does not exist, so this time a port is set but
    // opening it fails. The open count of 0 at the end shows that neither failure got as far as
    // the box.
    ports_.setOverride(kBoxPort, "/nonexistent/ttyACM97");
    settings().alertBoxPort = kBoxPort;
    click(panel_.commandOn());
    const QString error = QStringLiteral("Error: ");
    ASSERT_TRUE(advance(50ms, [&] { return label().startsWith(error) && label().size() > error.size(); }));
    EXPECT_EQ(box_.peer().opens(), 0);
}

}  // namespace
