// The tab "Alert": its enabling rules and the numbers it stores.
#include "tests/manager/alarms/options/OptionsHarness.h"

#include "manager/alarms/options/BackColor.h"

#include <QLocale>

namespace optionstest {
namespace {

struct AlertSwitches {
    bool alert;
    bool window;
    bool box;
    bool multiple;
};

class AlertRulesTest : public OptionsTest, public ::testing::WithParamInterface<int> {
protected:
    // Each bit of the parameter is one switch, so 0 to 15 covers each combination once. For
    // example 5 (binary 0101) gives alert and box on, window and multiple off.
    AlertSwitches switches() const
    {
        const int bits = GetParam();
        return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    }
};

TEST_P(AlertRulesTest, EnabledStatesFollowTheRules)
{
    const AlertSwitches s = switches();
    QWidget panel;
    options_.setAlertBoxPanel(&panel);
    // Stored switches hold -1 for on and 0 for off, not 1.
    settings().alertEnabled = s.alert ? -1 : 0;
    settings().alertWindowEnabled = s.window ? -1 : 0;
    settings().alertBoxEnabled = s.box ? -1 : 0;
    settings().multipleAlarmsEnabled = s.multiple ? -1 : 0;

    options_.restore();

    // The stored multiple switch is shown unchecked in one situation only: the alert is on but has
    // neither window nor box. Parameter 9 (alert and multiple) therefore ends unchecked, while 8
    // (multiple alone) stays checked because the alert itself is off.
    const bool multipleChecked = s.multiple && !(s.alert && !s.window && !s.box);
    for (QWidget* control : std::initializer_list<QWidget*>{&alert().CheckEnableAlertMsg, &alert().CheckEnableAlertBox,
             &alert().OptionUnitSeconds, &alert().OptionUnitMinutes, &alert().TextAutomaticTime,
             &alert().LabelAutomaticStop, &alert().LabelUnitTimeAlert, &alert().LabelMaxTime})
        EXPECT_EQ(control->isEnabled(), s.alert) << control->objectName().toStdString();
    EXPECT_EQ(alert().CheckEnableAlertMultiple.isEnabled(), s.alert && (s.window || s.box));
    EXPECT_EQ(alert().CheckEnableAlertMultiple.isChecked(), multipleChecked);
    // Being checked is not enough here: with parameter 8 the multiple box is checked, yet its text
    // and labels stay disabled because the alert is off.
    for (QWidget* control : std::initializer_list<QWidget*>{&alert().LabelTitleMultiple, &alert().TextMultipleAlarm,
             &alert().LabelMultipleAlarm})
        EXPECT_EQ(control->isEnabled(), s.alert && multipleChecked) << control->objectName().toStdString();
    EXPECT_EQ(panel.isEnabled(), s.alert && s.box);
    EXPECT_EQ(shell_.main().tool(QStringLiteral("ID_Alert")).isVisible(), s.alert);
    // The panel is a local of this test while the options live on in the fixture until TearDown,
    // so the pointer is withdrawn before the panel is destroyed.
    options_.setAlertBoxPanel(nullptr);
}

// The test name spells the switches, upper case for on: parameter 5 becomes "AwBm".
INSTANTIATE_TEST_SUITE_P(AllSixteen, AlertRulesTest, ::testing::Range(0, 16), [](const auto& info) {
    const int bits = info.param;
    return std::string((bits & 1) ? "A" : "a") + ((bits & 2) ? "W" : "w") + ((bits & 4) ? "B" : "b")
        + ((bits & 8) ? "M" : "m");
});

// The unit and text are what is entered before Apply; the stored value is in seconds whichever
// unit was chosen, and the shown values are what the tab holds afterwards.
struct StopCase {
    const char* name;
    bool minutes;
    const char* text;
    std::int32_t stored;
    bool shownMinutes;
    const char* shownText;
};

class AutomaticStopTest : public OptionsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AutomaticStopTest, AppliesAndShowsTheCorrection)
{
    const StopCase& row = GetParam();
    (row.minutes ? alert().OptionUnitMinutes : alert().OptionUnitSeconds).setChecked(true);
    alert().TextAutomaticTime.setText(QString::fromUtf8(row.text));

    clickApply();

    EXPECT_EQ(settings().alertStopSeconds, row.stored);
    EXPECT_EQ(alert().OptionUnitMinutes.isChecked(), row.shownMinutes);
    EXPECT_EQ(alert().TextAutomaticTime.text(), QString::fromUtf8(row.shownText));
    EXPECT_EQ(alert().LabelUnitTimeAlert.text(), row.shownMinutes ? QStringLiteral("min.") : QStringLiteral("sec."));
}

// The stored time is held between 10 and 1800 seconds. 45 minutes would be 2700 seconds, so 1800
// is stored and the box is corrected to 30; 1.5 minutes is 90 seconds, lies within the limits and
// keeps its text, with point or comma.
INSTANTIATE_TEST_SUITE_P(Values, AutomaticStopTest,
    ::testing::Values(StopCase{"ZeroSeconds", false, "0", 10, false, "10"},
        StopCase{"Empty", false, "", 10, false, "10"},
        StopCase{"BelowTheShortest", false, "5", 10, false, "10"},
        StopCase{"Negative", false, "-5", 10, false, "10"},
        StopCase{"FortyFiveMinutes", true, "45", 1800, true, "30"},
        StopCase{"TooManyForAnInteger", true, "99999999999", 1800, true, "30"},
        StopCase{"OneAndAHalfMinutes", true, "1.5", 90, true, "1.5"},
        StopCase{"OneAndAHalfMinutesWithAComma", true, "1,5", 90, true, "1,5"},
        StopCase{"Seconds", false, "45", 45, false, "45"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RestoreCase {
    const char* name;
    std::int32_t seconds;
    bool minutes;
    const char* text;
};

class AutomaticStopRestoreTest : public OptionsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(AutomaticStopRestoreTest, ShowsSecondsOrMinutesWithAPointUnderAnyLocale)
{
    const RestoreCase& row = GetParam();
    // A default-constructed QLocale takes the current default, which is put back before the
    // checks. German writes decimals with a comma, so 90 seconds shown as "1.5" proves that the
    // text does not follow the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    settings().alertStopSeconds = row.seconds;

    options_.restore();
    // Applying right after the restore makes the round trip: the text just shown must be read back
    // as the same number of seconds.
    clickApply();
    QLocale::setDefault(previous);

    EXPECT_EQ(alert().OptionUnitMinutes.isChecked(), row.minutes);
    EXPECT_EQ(alert().TextAutomaticTime.text(), QString::fromUtf8(row.text));
    EXPECT_EQ(settings().alertStopSeconds, row.seconds);
}

// 59 and 60 sit on either side of the change of unit: from 60 seconds on the time is shown in
// minutes, so 90 becomes 90 / 60 = 1.5.
INSTANTIATE_TEST_SUITE_P(Values, AutomaticStopRestoreTest,
    ::testing::Values(RestoreCase{"FiftyNine", 59, false, "59"}, RestoreCase{"Sixty", 60, true, "1"},
        RestoreCase{"Ninety", 90, true, "1.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, MultipleAlarmSecondsRoundHalvesToEvenWithinTheirLimits)
{
    struct MultipleCase {
        const char* text;
        std::int32_t seconds;
        const char* shown;
    };
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and the result is kept within 2 to
    // 1800. A text within the limits stays as typed even when the stored number is rounded; one
    // outside them is replaced by the limit, as "0,4" by "2".
    const MultipleCase table[] = {{"", 2, "2"}, {"0", 2, "2"}, {"2.5", 2, "2.5"}, {"3.5", 4, "3.5"}, {"3,5", 4, "3,5"},
        {"-3", 2, "2"}, {"0,4", 2, "2"}, {"99999999999", 1800, "1800"}, {"1800", 1800, "1800"}};
    for (const MultipleCase& c : table) {
        alert().TextMultipleAlarm.setText(QString::fromUtf8(c.text));
        clickApply();
        EXPECT_EQ(settings().multipleAlarmsCount, c.seconds) << c.text;
        EXPECT_EQ(alert().TextMultipleAlarm.text(), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST_F(OptionsTest, ATimeThatIsNoNumberIsMarkedAndNothingIsStored)
{
    settings().alertStopSeconds = 120;
    settings().multipleAlarmsCount = 5;
    settings().alertEnabled = 0;
    options_.restore();
    // "1e2" is in the list because a plain conversion to double would accept it as 100.
    const std::pair<QLineEdit*, const char*> refused[] = {{&alert().TextAutomaticTime, "20 s"},
        {&alert().TextAutomaticTime, "1e2"}, {&alert().TextMultipleAlarm, "soon"}, {&alert().TextMultipleAlarm, "1.2.3"}};
    for (const auto& [box, text] : refused) {
        SCOPED_TRACE(text);
        // Restoring in each round puts the stored numbers back, so just one box holds a bad text
        // at a time.
        options_.restore();
        // This valid change is the probe: alertEnabled must still be 0 afterwards, which shows
        // that one bad box holds back the other values too.
        alert().CheckEnableAlert.setChecked(true);
        box->setText(QString::fromUtf8(text));

        // OK would hide the dialog after a successful apply, so a dialog that is still shown
        // proves the refusal.
        dialog().CommandOk.click();

        EXPECT_EQ(settings().alertStopSeconds, 120);
        EXPECT_EQ(settings().multipleAlarmsCount, 5);
        EXPECT_EQ(settings().alertEnabled, 0);
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
        EXPECT_EQ(alarms::BackColor::of(*box), alarms::BackColor::kRed);
        EXPECT_TRUE(dialog().isShown());
        // Editing the box is enough to take the red away, without another Apply.
        box->setText(QStringLiteral("3"));
        EXPECT_NE(alarms::BackColor::of(*box), alarms::BackColor::kRed);
    }
}

}  // namespace
}  // namespace optionstest
