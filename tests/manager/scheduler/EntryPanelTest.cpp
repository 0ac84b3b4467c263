// The add panel: the entry it builds from its fields, the fields it refuses in red, the rules
// between its options and its slide.

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "manager/scheduler/panel/PanelAnimation.h"
#include "manager/shell/windows/Twips.h"
#include "tests/manager/scheduler/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using scheduler::FrameAddSchedule;
using scheduletest::WindowFixture;

// Indices of the two grid columns that must both show "X" once an entry with export and import is
// added.
constexpr int kEtColumn = 10;
constexpr int kItColumn = 8;

// A start one day ahead of the fixture's frozen clock. A start that has passed or is too near is
// refused or shown as expired, so the tests use this one when the start must not be the reason for
// a result.
QDateTime tomorrow()
{
    return scheduletest::frozenNow().addDays(1);
}

// One choice of options and the flags it must give. The name becomes part of the test's name
// through the generator at the end of the instantiation, so it must be unique and made of letters
// and digits.
struct FlagsCase {
    const char* name;
    std::function<void(FrameAddSchedule&)> options;
    std::uint32_t flags;
};

// Each case runs as a test of its own with a new fixture, so its options start from the panel's
// defaults and not from the case before.
class EntryFlagsTest : public WindowFixture, public ::testing::WithParamInterface<FlagsCase> {};

// The flags are read twice, from the bridge's registered entry and from the manager's own
// schedule, since an add that changed them on the way would leave the two sides running different
// plans.
TEST_P(EntryFlagsTest, OptionsGiveTheFlagsOfTheRegisteredEntry)
{
    GetParam().options(panel());
    chooseSerial(1);
    setStart(tomorrow());
    pressAdd();
    ASSERT_EQ(bridgeScheduler.scheduleCount(), 1u);
    EXPECT_EQ(bridgeScheduler.entry(0).flags, GetParam().flags);
    EXPECT_EQ(port.schedules()[0].flags, GetParam().flags);
}

// The values are best read as differences from the default 0x20362. Keeping the entry adds 0x4,
// clearing the file takes away 0x200, clearing the clock takes away 0x20000, closing at the end
// adds 0x10 and exporting adds 0x1000.
INSTANTIATE_TEST_SUITE_P(Options, EntryFlagsTest,
    ::testing::Values(FlagsCase{"Defaults", [](FrameAddSchedule&) {}, 0x20362},
        FlagsCase{"Kept", [](FrameAddSchedule& p) { p.CheckDeleteSchedule.setChecked(false); }, 0x20366},
        FlagsCase{"InstrumentOnly", [](FrameAddSchedule& p) { p.CheckSavingOnFile.setChecked(false); }, 0x20162},
        FlagsCase{"NoClock", [](FrameAddSchedule& p) { p.CheckSetLocalTime.setChecked(false); }, 0x362},
        FlagsCase{"CloseWhileRecording",
            [](FrameAddSchedule& p) {
                // Ticking this box clears the saving on file, so 0x200 is missing from the
                // expected value. What is left, 0x20162, gains 0x10000 for the closing and 0x4000
                // for the import, which makes 0x34162.
                p.CheckAfterSaving.setChecked(true);
                p.CheckImportTraceFile.setChecked(true);
            },
            0x34162},
        FlagsCase{"CloseWhenDone", [](FrameAddSchedule& p) { p.CheckCloseWithEnd.setChecked(true); }, 0x20372},
        FlagsCase{"ExportWithFile",
            [](FrameAddSchedule& p) { p.CheckExportTraceFile.setChecked(true); }, 0x21362},
        FlagsCase{"ExportFromInstrument",
            [](FrameAddSchedule& p) {
                // The case never ticks the import, yet its flag is expected: 0x20162 without the
                // file, plus 0x1000 for the export and 0x4000 for the import that comes with it,
                // makes 0x25162.
                p.CheckSavingOnFile.setChecked(false);
                p.CheckExportTraceFile.setChecked(true);
            },
            0x25162}),
    [](const ::testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

class EntryPanelTest : public WindowFixture {};

// With no recording on file, an export needs the traces imported first. The panel's tick and the
// row's two marks must agree with the flag that the ExportFromInstrument case checks.
TEST_F(EntryPanelTest, ExportFromTheInstrumentTicksTheImportAndShowsBoth)
{
    panel().CheckSavingOnFile.setChecked(false);
    panel().CheckExportTraceFile.setChecked(true);
    chooseSerial(1);
    setStart(tomorrow());
    pressAdd();
    EXPECT_TRUE(panel().CheckImportTraceFile.isChecked());
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(text(1, kEtColumn), QStringLiteral("X"));
    EXPECT_EQ(text(1, kItColumn), QStringLiteral("X"));
}

// Day, month and time are padded to two digits and the year to four, and an empty box counts as
// zero. The year is taken as typed: "14" becomes "0014", not 2014.
TEST_F(EntryPanelTest, StartBoxesAreRewrittenWithTheirDigits)
{
    chooseSerial(1);
    setStartBoxes({QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("14"), QStringLiteral("9"),
        QStringLiteral("5"), QString()});
    pressAdd();
    EXPECT_EQ(startBoxTexts(), (QStringList{QStringLiteral("07"), QStringLiteral("03"), QStringLiteral("0014"),
                                   QStringLiteral("09"), QStringLiteral("05"), QStringLiteral("00")}));
}

TEST_F(EntryPanelTest, ImpossibleDatesAreRefusedInRed)
{
    chooseSerial(1);
    const QDateTime start = tomorrow();
    // A year after the frozen one, so that a refusal can only come from the impossible value and
    // not from a start that has passed.
    const QString year = QString::number(start.date().year() + 1);
    // Day, month, hour, minute, second.
    const std::vector<std::array<const char*, 5>> impossible{{"31", "4", "10", "0", "0"}, {"1", "13", "10", "0", "0"},
        {"30", "2", "10", "0", "0"}, {"1", "5", "-1", "0", "0"}, {"1", "5", "24", "0", "0"}, {"1", "5", "10", "-5", "0"},
        {"1", "5", "10", "60", "0"}, {"1", "5", "10", "0", "-1"}};
    // Values just outside their range must not roll over: hour 24 is not the next day's midnight,
    // and minute 60 is not the next hour.
    for (const auto& [day, month, hour, minute, second] : impossible) {
        SCOPED_TRACE(std::string(day) + '/' + month + ' ' + hour + ':' + minute + ':' + second);
        setStartBoxes({QString::fromLatin1(day), QString::fromLatin1(month), year, QString::fromLatin1(hour),
            QString::fromLatin1(minute), QString::fromLatin1(second)});
        pressAdd();
        // The date and time are judged as one value, so all the boxes turn red and not just the
        // one at fault.
        for (const QLineEdit* box : panel().startBoxes())
            EXPECT_TRUE(isRed(*box)) << box->objectName().toStdString();
        EXPECT_EQ(bridgeScheduler.scheduleCount(), 0u);
        EXPECT_TRUE(files().isEmpty());
    }
    // A good start after all the refusals clears the red and is added with the serial chosen at
    // the top, so a refusal leaves nothing behind that blocks the next add.
    setStart(start);
    pressAdd();
    EXPECT_FALSE(isRed(panel().TextStartDay));
    EXPECT_EQ(bridgeScheduler.scheduleCount(), 1u);
}

// An entry's serial is 16 characters long. Shorter text is filled with blanks, as "XYZ" with 13
// and "QM3/1001" with 8, and the 18 letters of the long case are cut to the first 16.
TEST_F(EntryPanelTest, SerialIsAListedKeyWholeOrTheTypedText)
{
    struct Case {
        const char* name;
        std::function<void()> choose;
        // Empty: refused.
        QString serial;
    };
    const QString blanks13(13, u' ');
    const std::vector<Case> cases{
        {"prompt", [this] { chooseSerial(0); }, {}},
        {"blanks", [this] { typeSerial(QStringLiteral("   ")); }, {}},
        {"typed", [this] { typeSerial(QStringLiteral("XYZ")); }, QStringLiteral("XYZ") + blanks13},
        {"long", [this] { typeSerial(QStringLiteral("ABCDEFGHIJKLMNOPQR")); }, QStringLiteral("ABCDEFGHIJKLMNOP")},
        {"listed", [this] { chooseSerial(2); }, serials[1]},
        // A path, which no instrument answers to; a "/" inside a serial is an instrument's.
        {"path", [this] { typeSerial(QStringLiteral("../x")); }, {}},
        {"rooted", [this] { typeSerial(QStringLiteral("/x")); }, {}},
        {"slash", [this] { typeSerial(QStringLiteral("QM3/1001")); }, QStringLiteral("QM3/1001") + QString(8, u' ')},
    };
    // One start serves all the cases because the accepted serials differ; the same instrument
    // twice at one second would be refused.
    setStart(tomorrow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count before the add is also the index of the entry the add appends, and it is used
        // so below.
        const std::uint32_t before = bridgeScheduler.scheduleCount();
        c.choose();
        // Checked before the add: a new choice must already have cleared the red left by a refused
        // case before it.
        EXPECT_FALSE(isRed(panel().ComboSerialNumber));
        pressAdd();
        EXPECT_EQ(isRed(panel().ComboSerialNumber), c.serial.isEmpty());
        if (c.serial.isEmpty()) {
            EXPECT_EQ(bridgeScheduler.scheduleCount(), before);
            continue;
        }
        ASSERT_EQ(bridgeScheduler.scheduleCount(), before + 1);
        EXPECT_EQ(port.schedules()[before].serial, c.serial);
    }
    // Neither the typed texts nor the adds may change the list. Index 2 is the second serial,
    // since the prompt takes index 0.
    EXPECT_EQ(panel().ComboSerialNumber.itemText(2), QStringLiteral("ZV000202"));
    const auto notAdded = [](const char* serial) {
        return QStringLiteral("\r\nSchedule not added: serial \"") + QString::fromLatin1(serial) +
            QStringLiteral("\" is a path, not an instrument's serial.\r\n");
    };
    // Only the two paths raise a message, in the order of the cases. The prompt and the blanks are
    // refused by the red field alone.
    EXPECT_EQ(alerts, (QStringList{notAdded("../x"), notAdded("/x")})) << alerts.join(u'|').toStdString();
}

// The field takes hours, with a comma or a point, and the entry holds seconds: "1,5" is shown as
// "1.5" and stored as 5400. A repeat may equal the duration but not be shorter, so "Every Hour"
// passes with 01:00 and fails with 02:00, where both fields turn red.
TEST_F(EntryPanelTest, RepeatIsReadInHoursAndHeldToItsLongest)
{
    struct Case {
        const char* typed;
        const char* duration;
        // The repeat of the registered entry; negative: refused.
        double repeat;
        const char* shown;
        bool durationRed;
    };
    // The text shown after a refusal can itself be added: "1177" is replaced by "1176 hs max.",
    // and that text is read as 1176 hours. "Every Month" stands for 30 days, 30 * 86400 = 2592000
    // seconds.
    const std::vector<Case> cases{
        {"1,5", "00:02", 5400.0, "1.5", false},
        {"1177", "00:02", -1.0, "1176 hs max.", false},
        {"-1", "00:02", -1.0, "-1", false},
        {"-0,5", "00:02", -1.0, "-0.5", false},
        {"1176", "00:02", 1176.0 * 3600.0, "1176", false},
        {"0", "00:02", 0.0, "0", false},
        {"1176 hs max.", "00:02", 1176.0 * 3600.0, "1176 hs max.", false},
        {"Every Hour", "02:00", -1.0, "Every Hour", true},
        {"Every Hour", "01:00", 3600.0, "Every Hour", false},
        {"Every Month", "20:00", 2592000.0, "Every Month", false},
    };
    chooseSerial(1);
    // A second apart: one instrument's entries never start together.
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setStart(tomorrow().addSecs(second++));
        const std::uint32_t before = bridgeScheduler.scheduleCount();
        // The duration must be spelled as in the list: findText gives -1 for an unknown text,
        // which would leave the box with no choice.
        panel().ComboDuration.setCurrentIndex(panel().ComboDuration.findText(QString::fromLatin1(c.duration)));
        typeRepeat(QString::fromLatin1(c.typed));
        pressAdd();
        EXPECT_EQ(panel().ComboRepeat.currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(isRed(panel().ComboRepeat), c.repeat < 0);
        EXPECT_EQ(isRed(panel().ComboDuration), c.durationRed);
        if (c.repeat < 0) {
            EXPECT_EQ(bridgeScheduler.scheduleCount(), before);
            continue;
        }
        ASSERT_EQ(bridgeScheduler.scheduleCount(), before + 1);
        EXPECT_EQ(port.schedules()[before].repeat, c.repeat);
    }
}

// The steps build on each other's state, so their order matters. Closing the window while
// recording and saving on file exclude each other, and the import is offered only without the
// file.
TEST_F(EntryPanelTest, OptionsFollowEachOther)
{
    FrameAddSchedule& p = panel();
    p.CheckAfterSaving.setChecked(true);
    EXPECT_FALSE(p.CheckSavingOnFile.isChecked());
    EXPECT_TRUE(p.CheckImportTraceFile.isEnabled());
    p.CheckImportTraceFile.setChecked(true);

    // The way back: ticking the file clears both the closing and the import, and disables the
    // import so that it cannot be ticked beside a file.
    p.CheckSavingOnFile.setChecked(true);
    EXPECT_FALSE(p.CheckAfterSaving.isChecked());
    EXPECT_FALSE(p.CheckImportTraceFile.isChecked());
    EXPECT_FALSE(p.CheckImportTraceFile.isEnabled());

    // The recording must go somewhere: on the instrument when not on file.
    p.CheckSavingOnZelvark.setChecked(false);
    EXPECT_FALSE(p.CheckSavingOnZelvark.isChecked());
    // Clearing the file does not tick the instrument box. The rule acts when that box is itself
    // unticked while the file is off: it then ticks itself again.
    p.CheckSavingOnFile.setChecked(false);
    EXPECT_FALSE(p.CheckSavingOnZelvark.isChecked());
    p.CheckSavingOnZelvark.setChecked(true);
    p.CheckSavingOnZelvark.setChecked(false);
    EXPECT_TRUE(p.CheckSavingOnZelvark.isChecked());
}

// A repeating entry must outlast its first run, so any period unticks the deletion and locks it,
// and "Never" ticks and unlocks it. The cases share one panel and alternate, so each must really
// change the box, by list index as well as by typed text.
TEST_F(EntryPanelTest, RepeatPeriodKeepsTheEntry)
{
    struct Case {
        std::function<void(QComboBox&)> choose;
        bool deleteTicked;
    };
    const std::vector<Case> cases{
        {[](QComboBox& list) { list.setCurrentIndex(2); }, false},
        {[](QComboBox& list) { list.setCurrentIndex(0); }, true},
        {[](QComboBox& list) { list.setEditText(QStringLiteral("5")); }, false},
        {[](QComboBox& list) { list.setEditText(QStringLiteral("Never")); }, true},
        {[](QComboBox& list) { list.setCurrentIndex(4); }, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].choose(panel().ComboRepeat);
        EXPECT_EQ(panel().CheckDeleteSchedule.isChecked(), cases[i].deleteTicked);
        EXPECT_EQ(panel().CheckDeleteSchedule.isEnabled(), cases[i].deleteTicked);
    }
}

// The slide moves only when the test ticks it, so each stage can be checked exactly. The grid
// keeps 400 twips below the frame's height: 650 against 250 when closed, 2792 against 2392 when
// open.
TEST_F(EntryPanelTest, PanelSlidesOpenAndClosedIgnoringRequestsOnTheWay)
{
    scheduler::PanelAnimation& animation = form().panel().animation();
    FrameAddSchedule& frame = panel();
    const auto gridTop = [this] { return grid().y(); };
    EXPECT_EQ(frame.height(), shell::twipsToPixels(250));
    EXPECT_EQ(frame.title(), QStringLiteral("Add schedule - (Double click to open frame)"));
    EXPECT_TRUE(frame.isFlat());
    EXPECT_EQ(gridTop(), shell::twipsToPixels(650));

    QTest::mouseDClick(&frame, Qt::LeftButton, {}, QPoint(frame.width() / 2, 5));
    EXPECT_EQ(animation.panelState(), scheduler::PanelAnimation::kOpening);
    EXPECT_EQ(frame.title(), QStringLiteral("Add schedule"));
    EXPECT_FALSE(frame.isFlat());
    for (int tick = 1; tick < 15; ++tick) {
        tickPanel();
        // Requests in mid-slide, one to open and one to close, must change nothing. Had either
        // restarted or reversed the slide, the height after 14 ticks would not be the full one.
        if (tick == 5) {
            QTest::mouseDClick(&frame, Qt::LeftButton, {}, QPoint(frame.width() / 2, 5));
            frame.CommandUp.click();
            EXPECT_EQ(animation.panelState(), scheduler::PanelAnimation::kOpening);
        }
    }
    // The full height is reached on the 14th tick with the state still opening; the 15th completes
    // the slide and stops the timer.
    EXPECT_EQ(animation.height(), 2392);
    tickPanel();
    EXPECT_EQ(animation.panelState(), scheduler::PanelAnimation::kOpen);
    EXPECT_EQ(frame.height(), shell::twipsToPixels(2392));
    EXPECT_EQ(gridTop(), shell::twipsToPixels(2792));
    EXPECT_FALSE(animation.TimerAddSchedule().isActive());

    frame.CommandUp.click();
    EXPECT_EQ(animation.panelState(), scheduler::PanelAnimation::kClosing);
    // Closing takes the same 15 ticks and must bring back the height, title and flat look the test
    // began with.
    for (int tick = 0; tick < 15; ++tick)
        tickPanel();
    EXPECT_EQ(animation.panelState(), scheduler::PanelAnimation::kClosed);
    EXPECT_EQ(frame.height(), shell::twipsToPixels(250));
    EXPECT_EQ(frame.title(), QStringLiteral("Add schedule - (Double click to open frame)"));
    EXPECT_TRUE(frame.isFlat());
}

}  // namespace
