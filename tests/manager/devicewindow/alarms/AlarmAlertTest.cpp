/*
 * Runs a table of alarm situations against one alarm pane and checks the counters, time line
 * boxes, banner, alert calls and main frame. For each case the loop puts state, settings and
 * recorders back, lets setUp change what the case needs, has alarms send its alarms from the
 * engine, and hands over to check. Before check, the loop also compares the alarms acknowledged
 * with the alarms fired.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include <QGroupBox>
#include <QLabel>

#include <functional>

namespace devicewindowtest {

namespace {

// Red sits in the lowest byte here, the reverse of the order in a QRgb.
constexpr std::int32_t kRed = 0x0000FF;

// The helpers are public because the lambdas in the table reach them through an AlarmAlertTest
// reference, which protected access would refuse even inside the test body.
class AlarmAlertTest : public AlarmPaneFixture {
public:
    QString total() { return pane().legend().row(0).total->text(); }
    void live(double start = 10) { engine.fireAlarm(0, 0, start, 1, 0.5); }
    void replayed(double start = 10)
    {
        // The signal is emitted directly, so the count is raised by hand; without it the loop's
        // comparison of acknowledged and fired alarms would fail.
        ++engine.alarmsFired;
        emit engine.alarmReady(-1, 0, 0, start, 60, 1, 0.5);
    }
};

// Only setUp may be null, since the loop tests it before the call; alarms and check are called
// unconditionally, and an empty std::function would throw.
struct AlertCase {
    const char* name;
    std::function<void(AlarmAlertTest&)> setUp;
    std::function<void(AlarmAlertTest&)> alarms;
    std::function<void(AlarmAlertTest&)> check;
};

}  // namespace

TEST_F(AlarmAlertTest, AlarmsCountAndAlertAsTheSettingsSay)
{
    using T = AlarmAlertTest;
    const AlertCase cases[] = {
        {"replayed alarms are not counted", nullptr, [](T& t) {
                t.replayed(10);
                t.replayed(200);
            },
            [](T& t) {
                // Both replayed alarms get their box, so the zeros show that only the counting is
                // left out.
                EXPECT_EQ(t.state.countAlm, 0);
                EXPECT_EQ(t.total(), QStringLiteral("0"));
                EXPECT_EQ(t.timeLine().boxes().size(), 2U);
            }},
        {"live alarms are counted", nullptr, [](T& t) {
                t.live(10);
                t.live(200);
            },
            [](T& t) {
                EXPECT_EQ(t.state.countAlm, 2);
                EXPECT_EQ(t.total(), QStringLiteral("2"));
                EXPECT_EQ(t.state.countAlmReady, 0);
            }},
        {"ready for mail at the events per mail", [](T& t) { t.harness.settings.eventsPerMail = 2; },
            [](T& t) {
                t.live(10);
                // The second alarm reaches the limit of 2 set for this case; in the case before,
                // the same two alarms leave countAlmReady at 0 under the loop's limit of 100.
                t.live(200);
            }, [](T& t) { EXPECT_NE(t.state.countAlmReady, 0); }},
        {"downloading draws and alerts but does not count",
            [](T& t) {
                t.state.downloading = true;
                // These settings use -1 for on and 0 for off, and the loop switches them off
                // before each case.
                t.harness.settings.alertEnabled = -1;
            },
            [](T& t) { t.live(); },
            [](T& t) {
                EXPECT_EQ(t.state.countAlm, 0);
                EXPECT_EQ(t.timeLine().boxes().size(), 1U);
                EXPECT_EQ(t.form.banner().infoLabelText, QStringLiteral("ALERT!"));
            }},
        {"alert off: box and counters only", nullptr, [](T& t) { t.live(); },
            [](T& t) {
                EXPECT_EQ(t.timeLine().boxes().size(), 1U);
                EXPECT_NE(t.form.banner().infoLabelText, QStringLiteral("ALERT!"));
                EXPECT_TRUE(t.harness.alert.calls.isEmpty());
            }},
        {"alert alone: banner and name, no alert",
            [](T& t) {
                t.harness.settings.alertEnabled = -1;
                t.engine.aliasText = QStringLiteral("Alias ");
                // The key is padded to 16 characters, yet the name expected below holds plain
                // "(SN1)": the padding is dropped, while the alias keeps its own trailing blank,
                // which gives the two blanks in "Alias  (SN1)".
                t.state.windowKey = QStringLiteral("SN1").leftJustified(16);
            },
            [](T& t) { t.live(); },
            [](T& t) {
                EXPECT_EQ(t.form.banner().infoLabelText, QStringLiteral("ALERT!"));
                EXPECT_EQ(t.form.banner().infoLabelColor, kRed);
                EXPECT_EQ(t.harness.alert.calls, QStringList{QStringLiteral("setAlertName(Alias  (SN1))")});
                EXPECT_TRUE(t.harness.mainFrame.alertButtonChanges.empty());
                EXPECT_EQ(t.harness.alert.multipleCount, 0);
            }},
        {"first window of a multiple alarm",
            [](T& t) {
                t.harness.settings.alertEnabled = -1;
                t.harness.settings.multipleAlarmsEnabled = -1;
                t.harness.settings.multipleAlarmsCount = 2;
                t.harness.fleet.alarmingWindows = 2;
            },
            [](T& t) {
                t.live(10);
                t.live(200);
            },
            [](T& t) {
                // Both alarms come from the same window, so the second neither starts the timer
                // again nor raises multipleCount past 1, and the alert itself stays off while the
                // required 2 are not reached.
                EXPECT_EQ(t.harness.alert.calls.count(QStringLiteral("startTimerMultipleAlarm()")), 1);
                EXPECT_EQ(t.harness.alert.multipleAlarmTimeTemp, 2);
                EXPECT_EQ(t.harness.mainFrame.statusText, QStringLiteral("Multiple alert within 2 sec."));
                EXPECT_EQ(t.harness.alert.multipleCount, 1);
                EXPECT_FALSE(t.harness.alert.calls.contains(QStringLiteral("setAlert(true)")));
            }},
        {"second window completes the multiple alarm",
            [](T& t) {
                t.harness.settings.alertEnabled = -1;
                t.harness.settings.multipleAlarmsEnabled = -1;
                t.harness.settings.multipleAlarmsCount = 2;
                t.harness.fleet.alarmingWindows = 2;
                // Stands for another window that has already alarmed. This window's alarm raises
                // the count from 1 to 2, which meets multipleAlarmsCount, so the alert goes out
                // without a timer being started.
                t.harness.alert.multipleCount = 1;
            },
            [](T& t) { t.live(); },
            [](T& t) {
                EXPECT_FALSE(t.harness.alert.calls.contains(QStringLiteral("startTimerMultipleAlarm()")));
                EXPECT_EQ(t.harness.alert.multipleCount, 2);
                EXPECT_EQ(t.harness.mainFrame.alertButtonChanges, std::vector<bool>{true});
                EXPECT_EQ(t.harness.alert.calls.last(), QStringLiteral("setAlert(true)"));
            }},
        {"the relay alerts at once",
            [](T& t) {
                t.harness.settings.alertEnabled = -1;
                t.harness.settings.alertBoxEnabled = -1;
                t.harness.mainFrame.pressedTools.append(QStringLiteral("ID_Alert"));
            },
            [](T& t) { t.live(); },
            [](T& t) {
                // ID_Alert is already listed as pressed and no button change is recorded, unlike
                // the case before, where the button is switched on together with the alert.
                EXPECT_TRUE(t.harness.mainFrame.alertButtonChanges.empty());
                EXPECT_EQ(t.harness.alert.calls.last(), QStringLiteral("setAlert(true)"));
            }},
        {"the banner's limit leaves the stop seconds alone",
            [](T& t) {
                t.harness.settings.alertEnabled = -1;
                t.harness.settings.alertStopSeconds = 600;
            },
            [](T& t) { t.live(); },
            [](T& t) {
                EXPECT_EQ(t.harness.settings.alertStopSeconds, 600);
                EXPECT_EQ(t.form.banner().infoLabelText, QStringLiteral("ALERT!"));
            }},
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmAlertTest& t = *this;
        pane().unloadAllAlarms();
        pane().legend().zeroCounters();
        // One fixture serves the whole table, so what a case changes has to be put back here.
        // Fields not reset, such as multipleAlarmsCount and alertStopSeconds, keep the value an
        // earlier case gave them; a case that depends on one sets it itself.
        state.countAlm = 0;
        state.countAlmReady = 0;
        state.downloading = false;
        state.activeMultipleAlarm = false;
        harness.settings.alertEnabled = 0;
        harness.settings.alertBoxEnabled = 0;
        harness.settings.multipleAlarmsEnabled = 0;
        harness.settings.eventsPerMail = 100;
        harness.alert.calls.clear();
        harness.alert.multipleCount = 0;
        harness.mainFrame.alertButtonChanges.clear();
        harness.mainFrame.pressedTools.clear();
        harness.fleet.alarmingWindows = 1;
        // Emptied so that an "ALERT!" from an earlier case cannot decide the banner checks of this
        // one.
        form.banner().infoLabelText.clear();
        if (c.setUp)
            c.setUp(t);
        // Both counters run on through the whole table, so only their growth during this case is
        // compared.
        const int acknowledged = engine.alarmsAcknowledged;
        const int fired = engine.alarmsFired;
        c.alarms(t);
        EXPECT_EQ(engine.alarmsAcknowledged - acknowledged, engine.alarmsFired - fired);
        c.check(t);
    }
}

}  // namespace devicewindowtest
