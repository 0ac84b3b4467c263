// The e-mail side of a window's alarm start: a device whose record does not mail while the
// options do says so, with how to switch it on.

#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

namespace devicewindowtest {

namespace {

const QString kHowTo = QStringLiteral("To switch it on: Setup > Options, \"Send e-Mail\", check \"Apply to open devices\", "
                                      "then \"Apply\" with no window acquiring");

class AlarmMailStartTest : public AlarmPaneFixture {
public:
    AlarmMailStartTest() { harness.messages.setDefaultLanguage(); }

    QStringList noticesLogged() const { return harness.log.lines.filter(QStringLiteral("Alarm e-mail is off")); }
};

TEST_F(AlarmMailStartTest, AnUnmailedDeviceSaysSoOnceInTheLogAndAtEachStartShortlyInTheStatusBar)
{
    harness.settings.mailEnabled = -1;
    block3().mailEnabled = 0;
    ASSERT_TRUE(pane().startAlarms());
    ASSERT_TRUE(pane().startAlarms());

    const QString notice = QStringLiteral("Alarm e-mail is off for SN1 although it is on in the options. ") + kHowTo;
    // The status bar's form is short enough for it, and leads to the log.
    EXPECT_EQ(harness.mainFrame.statusText,
        QStringLiteral("Alarm e-mail is off for SN1 although it is on in the options (the log says how to switch it on)"));
    ASSERT_EQ(noticesLogged().size(), 1) << harness.log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(noticesLogged().first().endsWith(notice)) << noticesLogged().first().toStdString();
    EXPECT_EQ(harness.mainFrame.mailRunsStarted, 0);
}

// Mail on for the device starts the run; mail off in the options leaves nothing to tell.
TEST_F(AlarmMailStartTest, NothingIsToldWhenTheDeviceMailsOrTheOptionsDoNot)
{
    const struct {
        std::int16_t options;
        std::int16_t device;
        int runs;
    } cases[] = {{-1, -1, 1}, {0, -1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        harness.settings.mailEnabled = c.options;
        block3().mailEnabled = c.device;
        harness.mainFrame.mailRunsStarted = 0;
        ASSERT_TRUE(pane().startAlarms());
        EXPECT_EQ(harness.mainFrame.mailRunsStarted, c.runs) << c.options << ' ' << c.device;
        EXPECT_TRUE(harness.mainFrame.statusText.isEmpty()) << harness.mainFrame.statusText.toStdString();
    }
    EXPECT_TRUE(noticesLogged().isEmpty());
}

}  // namespace

}  // namespace devicewindowtest
