/*
 * Feeds alarm reports to a mail trigger and checks what it leaves behind: the event counts and
 * mails asked of the fake main frame, the attachments of the mail message, the pictures taken and
 * the state of the wait timer. The trigger shares its window state and timer with the fixture's
 * window, so a test sets flags, counts and fleet readiness first and then calls sendMailReady.
 * Time is the harness's clock, which moves when a test advances it; the event loop must run
 * afterwards for a due timer to be handled. The last test emits the engine's signal instead, to
 * cover the window's own connection.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/events/MailTrigger.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/sync/PumpUntil.h"

namespace devicewindowtest {
namespace {

// A trigger of the fixture's window whose pictures write the path given, "" for none.
class MailTriggerTest : public EventsFixture {
public:
    MailTriggerTest()
    {
        // The tests find this index again as the tag "2" and as the entry 2 in mailsFor. A
        // negative index marks a free window.
        state.indexPlot = 2;
        harness.settings.mailEnabled = 1;
    }
    void setFlags(std::int32_t flags) { harness.settings.mailFlags = flags; }
    shelltest::FakeMainFrame& main() { return harness.mainFrame; }
    shell::FormTimer& wait() { return form.timers().TimerTimeOutEvents; }
    // Moves the window's clock and handles what falls due for a moment, or until done holds.
    void advance(std::chrono::milliseconds step)
    {
        harness.clock.advance(step);
        // The condition never holds, so the event loop runs for the whole 30 ms of real time and a
        // timer made due by the step gets its turn.
        platform::pumpUntil([] { return false; }, std::chrono::milliseconds(30));
    }
    // Returns whether done held within ten real seconds; the clock itself moves by step and no
    // further.
    bool advance(std::chrono::milliseconds step, const std::function<bool()>& done)
    {
        harness.clock.advance(step);
        return platform::pumpUntil(done, std::chrono::seconds(10));
    }

    QString picturePath = QStringLiteral("p.jpg");
    int pictures = 0;
    // Declared after the two members its callback uses. The callback reads picturePath at each
    // call, so a test can change the path between alarms.
    devicewindow::MailTrigger trigger{state, form.context(), wait(), [this] {
        ++pictures;
        return picturePath;
    }};
};

// Bits of mailFlags, which the tests combine with |.
constexpr std::int32_t kByEvents = shell::IniSettings::kMailByEvents;
constexpr std::int32_t kOnlyAll = shell::IniSettings::kMailOnlyAllAlerted;
constexpr std::int32_t kPicture = shell::IniSettings::kMailAlarmsAsPicture;

// The free window is ruled out before the counting, so even the totals stay at zero.
TEST_F(MailTriggerTest, AFreeWindowCountsNothing)
{
    state.indexPlot = -1;
    setFlags(kPicture);
    trigger.sendMailReady(1, 0);
    EXPECT_EQ(main().countEvents, 0);
    EXPECT_EQ(main().countEventsTotal, 0);
    EXPECT_TRUE(main().timerSendMailTag.isEmpty());
    EXPECT_EQ(pictures, 0);
    EXPECT_TRUE(main().mailsFor.empty());
}

// The first argument is the number of events to add: with 1, the counts go from 4 to 5 and from 10
// to 11.
TEST_F(MailTriggerTest, AnAlarmIsCountedAndMailedForItsWindow)
{
    main().countEvents = 4;
    main().countEventsTotal = 10;
    trigger.sendMailReady(1, 0);
    EXPECT_EQ(main().timerSendMailTag, QStringLiteral("2"));
    EXPECT_EQ(main().countEvents, 5);
    EXPECT_EQ(main().countEventsTotal, 11);
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(main().mailsFor, std::vector<std::int16_t>{2});
}

TEST_F(MailTriggerTest, PicturesWrittenAreAttached)
{
    struct PictureCase {
        const char* before;
        const char* written;
        const char* after;
    };
    // Paths are joined with ";" and no separator is left at either end. An empty path adds
    // nothing, although the picture was asked for.
    const PictureCase cases[] = {{"", "p.jpg", "p.jpg"}, {"a.jpg", "p.jpg", "a.jpg;p.jpg"}, {"a.jpg", "", "a.jpg"}};
    setFlags(kPicture);
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.before + std::string(" + ") + c.written);
        pictures = 0;
        harness.mailMessage.attachments = QString::fromLatin1(c.before);
        picturePath = QString::fromLatin1(c.written);
        trigger.sendMailReady(1, 0);
        EXPECT_EQ(pictures, 1);
        EXPECT_EQ(harness.mailMessage.attachments, QString::fromLatin1(c.after));
    }
}

TEST_F(MailTriggerTest, APictureIsTakenOnlyWhileAlarmMailIsOnAndAsksForIt)
{
    struct Case {
        std::int16_t mailEnabled;
        std::int32_t flags;
        int pictures;
    };
    // Both conditions are needed: of the four combinations, the one with mail on and the picture
    // flag set takes a picture.
    const Case cases[] = {{1, kPicture, 1}, {1, kByEvents, 0}, {0, kPicture, 0}, {0, kByEvents, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mail " << c.mailEnabled << ", flags " << c.flags);
        pictures = 0;
        harness.mailMessage.attachments.clear();
        harness.settings.mailEnabled = c.mailEnabled;
        setFlags(c.flags);
        trigger.sendMailReady(1, 0);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(harness.mailMessage.attachments.isEmpty(), c.pictures == 0);
    }
}

// A failed send switched e-mail off: alarms go on being counted, every three seconds for
// thirteen minutes, and no picture is written for an e-mail that will not go.
TEST_F(MailTriggerTest, ThirteenMinutesOfAlarmsWithMailSwitchedOffWriteNoPicture)
{
    using namespace std::chrono_literals;
    setFlags(kPicture | kByEvents);
    harness.settings.mailEnabled = 0;
    // An attachment left from before shows that the list is neither extended nor emptied.
    harness.mailMessage.attachments = QStringLiteral("failed.jpg");
    constexpr int kMinutes = 13;
    constexpr int kAlarmsAMinute = 20;
    for (int minute = 0; minute < kMinutes; ++minute) {
        for (int alarm = 0; alarm < kAlarmsAMinute; ++alarm)
            trigger.sendMailReady(1, 0);
        // The clock moves once after each batch of 20 alarms, which gives 13 * 20 = 260 counted
        // events in the end.
        advance(1min);
    }
    EXPECT_EQ(main().countEvents, kMinutes * kAlarmsAMinute);
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(harness.mailMessage.attachments, QStringLiteral("failed.jpg"));
}

// The running count-down holds back the request for a mail, not the counting of all 3 events nor
// the picture.
TEST_F(MailTriggerTest, ARunningCountDownOnlyCounts)
{
    main().timerSendMailRunning = true;
    setFlags(kPicture);
    trigger.sendMailReady(3, 0);
    EXPECT_EQ(main().countEvents, 3);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(main().mailsFor.empty());
    EXPECT_FALSE(wait().isActive());
}

// One combination of flags and fleet readiness with its outcome. Mailed and waiting exclude each
// other, and by interval neither happens while others are still missing.
struct PolicyCase {
    const char* name;
    std::int32_t flags;
    bool allReady;
    bool mailed;
    bool waiting;
};

TEST_F(MailTriggerTest, OnlyWhenAllHaveAlarmedItWaitsForTheOthers)
{
    const PolicyCase cases[] = {
        {"only-all off", kByEvents, false, true, false},
        {"all ready", kOnlyAll | kByEvents, true, true, false},
        {"not all ready, by events", kOnlyAll | kByEvents, false, false, true},
        {"not all ready, by interval", kOnlyAll, false, false, false},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        main().mailsFor.clear();
        // The cases share one fixture. Without this stop the wait started by the third case would
        // still be active in the fourth, which expects none.
        wait().stop();
        setFlags(c.flags);
        harness.fleet.allAlarmsReady = c.allReady;
        trigger.sendMailReady(1, 0);
        EXPECT_EQ(!main().mailsFor.empty(), c.mailed);
        EXPECT_EQ(wait().isActive(), c.waiting);
    }
}

TEST_F(MailTriggerTest, ASecondAlarmStartsTheWaitAgain)
{
    setFlags(kOnlyAll | kByEvents);
    harness.fleet.allAlarmsReady = false;
    trigger.sendMailReady(1, 0);
    ASSERT_TRUE(wait().isActive());
    EXPECT_EQ(wait().interval(), std::chrono::milliseconds(65000));
    EXPECT_TRUE(wait().isSingleShot());
    // Stopped here, it runs again only if the second alarm restarts it.
    wait().stop();
    trigger.sendMailReady(1, 0);
    EXPECT_TRUE(wait().isActive());
}

// Each alarm while the others are awaited starts the wait afresh: it ends the full wait after
// the last alarm, not after the first.
TEST_F(MailTriggerTest, ALaterAlarmMovesTheEndOfTheWait)
{
    using namespace std::chrono_literals;
    setFlags(kOnlyAll | kByEvents);
    harness.fleet.allAlarmsReady = false;
    state.countAlm = 4;
    // Counts afresh at each call, so it can serve both as a check and as the condition to pump
    // for.
    const auto cleared = [this] { return harness.bridge.calls.count(QStringLiteral("clearAllAlarmsFile()")); };
    trigger.sendMailReady(1, 0);
    // With a wait of 65 s, the first alarm's would end at 65 s and the second's, started at 30 s,
    // at 95 s. The steps below look at 65 s, at 94.999 s and at 95 s.
    advance(30s);
    trigger.sendMailReady(1, 0);
    advance(35s);
    EXPECT_TRUE(wait().isActive()) << "the first alarm's wait is over, not the second's";
    advance(30s - 1ms);
    EXPECT_TRUE(wait().isActive());
    EXPECT_EQ(cleared(), 0);
    EXPECT_TRUE(advance(1ms, [&] { return cleared() == 1; }));
    EXPECT_FALSE(wait().isActive());
    EXPECT_EQ(state.countAlm, 0);
}

// The time-out handler is called directly. It stops the timer in both cases, but resets the two
// counts and clears the alarms file only if the other windows are still not ready.
TEST_F(MailTriggerTest, TheWaitEndsByGivingUpThisWindowsAlarms)
{
    setFlags(kOnlyAll | kByEvents);
    for (const bool allReady : {false, true}) {
        SCOPED_TRACE(allReady);
        harness.bridge.calls.clear();
        state.countAlm = 4;
        state.countAlmReady = 1;
        harness.fleet.allAlarmsReady = allReady;
        wait().start();
        trigger.timerTimeOutEvents();
        EXPECT_FALSE(wait().isActive());
        EXPECT_EQ(state.countAlm, allReady ? 4 : 0);
        EXPECT_EQ(state.countAlmReady, allReady ? 1 : 0);
        EXPECT_EQ(harness.bridge.calls.count(QStringLiteral("clearAllAlarmsFile()")), allReady ? 0 : 1);
    }
}

TEST_F(MailTriggerTest, TheWindowHandlesTheEnginesMailEvents)
{
    emit engine.sendMailReady(2, 0);
    // The count of 2 also shows that the signal was handled once; a second handler would have made
    // it 4.
    EXPECT_EQ(main().countEvents, 2);
    EXPECT_EQ(main().mailsFor, std::vector<std::int16_t>{2});
}

}  // namespace
}  // namespace devicewindowtest
