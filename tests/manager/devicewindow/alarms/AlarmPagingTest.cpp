/*
 * Checks how the alarm pane divides a recording into two-day pages and moves between them. The
 * tests give the fake engine a recorded length and stored alarms, start the pane, then press the
 * page buttons or run the clock handler. They compare the page fields of the bound configuration,
 * the boxes, the scroll bar and the frames asked of the engine. Clearing the engine's call list
 * before a step shows whether that step asked for a page at all.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include "manager/shell/common/HalfEven.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace devicewindowtest {

namespace {

// 180,000 s, which is one full page of 172,800 s and 7,200 s of a second one.
constexpr std::int32_t kFiftyHours = 50 * 3600;

class AlarmPagingTest : public AlarmPaneFixture {
public:
    devicewindow::AlarmTrack& track() { return pane().track(); }
    void click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    int bar() { return track().ScrollbarPage().value(); }
    // The page fields by value: the stored record is packed.
    double pageCount() { return block3().alarmPageCount; }
    double pageStart() { return block3().alarmPageStart; }
    double pageIndex() { return block3().alarmPageIndex; }
    // Starts the pane with that much recorded, with one stored alarm on each page.
    void startAfter(std::int32_t seconds)
    {
        engine.samples = seconds * engine.rate;
        engine.storedAlarms = {{0, 0, 100, 1, 0.5}, {0, 0, kPage + 100, 1, 0.5}};
        ASSERT_TRUE(pane().startAlarms());
    }
    bool askedFor(double start) const
    {
        // QString's arg writes a double with six significant digits, enough for 172800 and 345600.
        // From 1,000,000 on the text would turn to exponent form and no longer match.
        return engine.calls.contains(QStringLiteral("plotAlarmFrame(%1, 172800, 60)").arg(start));
    }
};

}  // namespace

TEST_F(AlarmPagingTest, StartShowsTheLastPage)
{
    startAfter(kFiftyHours);
    EXPECT_EQ(pageCount(), 2);
    EXPECT_EQ(pageStart(), kPage);
    EXPECT_TRUE(track().CommandPrec().isEnabled());
    EXPECT_FALSE(track().CommandSucc().isEnabled());
    EXPECT_TRUE(timeLine().currentTimeVisible());
    EXPECT_TRUE(askedFor(kPage));
    ASSERT_EQ(timeLine().boxes().size(), 1U);
    // The stored alarm lies 100 s into the page. 172,900 s falls in the slot that starts at
    // 172,860, which is the page start plus 60.
    EXPECT_EQ(box(1).boxStart, kPage + 60);
    EXPECT_EQ(pane().legend().FrameZoom().title(), QStringLiteral("Current time: (2d) 02.00.00"));
}

// A page before the recording's start, or after its present, does not exist: a button with no
// page to go to is disabled, and its command changes nothing.
TEST_F(AlarmPagingTest, NoButtonLeavesThePagesOfTheRecording)
{
    struct Case {
        const char* name;
        std::int32_t recorded;  // seconds; -1 while nothing records
    };
    const Case cases[] = {{"bound, nothing recording", -1}, {"one page", 10}, {"on the first of two pages", kFiftyHours}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.recorded >= 0)
            startAfter(c.recorded);
        // Starting leaves the pane on the last page, so the two-page case steps back once to reach
        // the first.
        if (c.recorded > kPage)
            click(track().CommandPrec());
        const double index = pageIndex();
        const double start = pageStart();
        EXPECT_FALSE(track().CommandPrec().isEnabled());
        EXPECT_EQ(track().CommandSucc().isEnabled(), index < pageCount() - 1);
        engine.calls.clear();
        // The commands are called directly, because a disabled button ignores a mouse click and
        // would hide what the command itself does.
        pane().paging().commandPrecClick();
        // On the first of two pages there is a later page to go to, so the forward command is left
        // out there.
        if (!track().CommandSucc().isEnabled())
            pane().paging().commandSuccClick();
        EXPECT_EQ(pageIndex(), index);
        EXPECT_EQ(pageStart(), start);
        EXPECT_GE(pageIndex(), 0);
        EXPECT_TRUE(engine.calls.isEmpty());
    }
}

TEST_F(AlarmPagingTest, EarlierPageReplacesTheBoxesAndShowsItsEnd)
{
    startAfter(kFiftyHours);
    engine.calls.clear();
    click(track().CommandPrec());
    EXPECT_TRUE(askedFor(0));
    ASSERT_EQ(timeLine().boxes().size(), 1U);
    EXPECT_EQ(box(1).boxStart, 60);
    EXPECT_FALSE(track().CommandPrec().isEnabled());
    EXPECT_TRUE(track().CommandSucc().isEnabled());
    EXPECT_FALSE(timeLine().currentTimeVisible());
    // Going back lands on the end of the earlier page, the part next to the page just left. The
    // bar holds a whole number, while the time line's left edge below is compared unrounded; one
    // twip stands for one second.
    EXPECT_EQ(bar(), static_cast<int>(shell::roundHalfEven(kPage - track().viewLength())));
    EXPECT_DOUBLE_EQ(timeLine().leftTwips(), -(kPage - track().viewLength()));

    engine.calls.clear();
    click(track().CommandSucc());
    EXPECT_TRUE(askedFor(kPage));
    EXPECT_EQ(bar(), 0);
    EXPECT_FALSE(track().CommandSucc().isEnabled());
}

TEST_F(AlarmPagingTest, NowOnTheLastPageOnlyCentresTheBar)
{
    startAfter(kFiftyHours);
    engine.calls.clear();
    // The current time is 20,000 s into the page on show, so the bar goes to 20,000 less half the
    // view, with no frame asked for again.
    state.alarmsCurrentTime = kPage + 20000;
    click(track().CommandPresent());
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(bar(), static_cast<int>(shell::roundHalfEven(20000 - track().viewLength() / 2)));
    EXPECT_EQ(timeLine().boxes().size(), 1U);
}

TEST_F(AlarmPagingTest, NowInAllDevicesModeAsksTheFleet)
{
    startAfter(kFiftyHours);
    click(track().CommandPrec());
    engine.calls.clear();
    // In this mode the button passes the request to the fleet, and this window stays on its first
    // page without asking its own engine.
    harness.globals.allDevicesMode = true;
    click(track().CommandPresent());
    EXPECT_EQ(harness.fleet.journal, QStringList{QStringLiteral("presentTimeAll()")});
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(pageStart(), 0);
}

TEST_F(AlarmPagingTest, ClockAddsAPageOnlyOnTheLastPage)
{
    startAfter(kFiftyHours);
    // The real timer is stopped so that the clock moves just when the test calls the handler.
    form.timers().TimerSeconds.stop();
    // One second before the second page ends. The first tick still leaves two pages; the second
    // opens the third, empties the boxes and puts the bar back to 0.
    state.alarmsCurrentTime = 2 * kPage - 1;
    form.TimerSeconds_Timer();
    ASSERT_FALSE(timeLine().boxes().empty());
    EXPECT_EQ(pageCount(), 2);
    form.TimerSeconds_Timer();
    EXPECT_TRUE(timeLine().boxes().empty());
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(pageIndex(), 2);
    EXPECT_EQ(pageStart(), 2 * kPage);
    EXPECT_EQ(bar(), 0);
    EXPECT_TRUE(track().CommandPrec().isEnabled());

    click(track().CommandPrec());
    // The time now lies past the end of the third page, but the second page is on show, so the
    // clock adds none.
    state.alarmsCurrentTime = 3 * kPage + 10;
    form.TimerSeconds_Timer();
    EXPECT_FALSE(timeLine().currentTimeVisible());
    EXPECT_EQ(pageCount(), 3);
}

TEST_F(AlarmPagingTest, StartWithoutAlarmLevelsChangesNothing)
{
    // Without alarm levels the start returns false before it touches anything: 50 hours would make
    // two pages, yet the count stays at 1.
    engine.alarmLevels = 0;
    engine.samples = kFiftyHours * engine.rate;
    engine.calls.clear();
    EXPECT_FALSE(pane().startAlarms());
    EXPECT_EQ(pageCount(), 1);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(harness.mainFrame.mailRunsStarted, 0);
}

TEST_F(AlarmPagingTest, StartArmsTheMailOnlyWhenTheDeviceMails)
{
    harness.settings.smtpServer = QStringLiteral("smtp.example");
    harness.settings.mailTo = QStringLiteral("to@example");
    harness.mailMessage.subject = QStringLiteral("old");
    startAfter(10);
    EXPECT_EQ(harness.mainFrame.mailRunsStarted, 0);
    EXPECT_EQ(harness.mailMessage.subject, QStringLiteral("old"));
    // The flag uses -1 for on. The second start is the same as the first apart from it, so the
    // mail run, the copied addresses and the emptied subject all follow from this flag.
    block3().mailEnabled = -1;
    startAfter(10);
    EXPECT_EQ(harness.mainFrame.mailRunsStarted, 1);
    EXPECT_EQ(harness.mailMessage.server, QStringLiteral("smtp.example"));
    EXPECT_EQ(harness.mailMessage.to, QStringLiteral("to@example"));
    EXPECT_TRUE(harness.mailMessage.subject.isEmpty());
}

}  // namespace devicewindowtest
