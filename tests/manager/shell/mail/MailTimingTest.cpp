#include "tests/manager/shell/mail/AlarmMailFixture.h"

namespace shelltest {
namespace {

using MailTimingTest = AlarmMailFixture;
using namespace std::chrono_literals;

// A new alarm run drops what an earlier one left behind. It starts the timer itself only by
// interval; by events it leaves the timer as it finds it, so one still running from before goes on
// running.
TEST_F(MailTimingTest, AnAlarmRunStartsTheCountAfreshAndTheTimerOnlyByInterval)
{
    struct Case {
        std::int32_t flags;
        bool runningBefore;
        bool runningAfter;
    };
    for (const Case c : {Case{kByInterval, false, true}, Case{kByEvents, false, false}, Case{kByEvents, true, true}}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", running " << c.runningBefore);
        settings().mailFlags = c.flags;
        main().TimerSendMail.stop();
        if (c.runningBefore)
            main().TimerSendMail.start();
        // Leftovers other than zero, so that the zeros below can only come from the start.
        main().countEvents = 4;
        main().countDownToSendMail = 1;
        // Both records are emptied in each pass because exactly one clearing and one reset are
        // expected of each start.
        harness.bridge.calls.clear();
        harness.fleet.alarmCounterResets = 0;
        const qsizetype linesBefore = harness.logLines().size();

        harness.context().mainFrame().startTimerSendMail();

        EXPECT_EQ(main().TimerSendMail.isActive(), c.runningAfter);
        EXPECT_EQ(main().TimerSendMail.interval(), 60000ms);
        EXPECT_EQ(main().countEvents, 0);
        EXPECT_EQ(main().countDownToSendMail, 0);
        EXPECT_EQ(allAlarmsClearings(), 1);
        EXPECT_EQ(harness.fleet.alarmCounterResets, 1);
        ASSERT_EQ(harness.logLines().size(), linesBefore + 1);
        EXPECT_TRUE(harness.logLines().last().endsWith(QStringLiteral("Cleared data in \"All Alamrs.alm\"")));
    }
}

// The first two reports only count. The third sends at once, sets the count back to 0 and starts a
// hold-off of one tick.
TEST_F(MailTimingTest, ByEventsTheThirdReportSendsAndHoldsTheNextOnesBackForATick)
{
    main().startTimerSendMail();
    // The start resets the fleet's alarm counter too, so this zero makes the 1 expected below
    // belong to the send alone.
    harness.fleet.alarmCounterResets = 0;
    EXPECT_FALSE(report());
    EXPECT_FALSE(report());
    EXPECT_EQ(mailsSent(), 0);
    EXPECT_TRUE(report());
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].subject, QStringLiteral("SN1 3"));
    EXPECT_TRUE(main().TimerSendMail.isActive());
    EXPECT_EQ(main().countDownToSendMail, 1);
    EXPECT_EQ(main().countEvents, 0);
    EXPECT_TRUE(main().timerSendMailTag.isEmpty());
    EXPECT_EQ(harness.fleet.alarmCounterResets, 1);

    // Reports during the hold-off are kept, not lost. The tick ends the hold-off with 2 counted
    // and sends nothing, and the next report then makes 3 and sends without waiting for a tick.
    reports(2);
    EXPECT_EQ(main().countEvents, 2);
    ASSERT_TRUE(tick());
    EXPECT_EQ(mailsSent(), 1) << "two reports are fewer than three";
    EXPECT_FALSE(main().TimerSendMail.isActive());
    EXPECT_TRUE(report());
    EXPECT_EQ(mailsSent(), 2);
}

// Of six reports the first three go as one mail and the other three wait. The tick takes the
// countdown from 1 to 0, finds 3 counted, sends them and begins another hold-off.
TEST_F(MailTimingTest, ByEventsEnoughReportsDuringTheHoldOffGoAtItsEnd)
{
    main().startTimerSendMail();
    reports(3);
    reports(3);
    ASSERT_EQ(mailsSent(), 1);
    ASSERT_TRUE(tick());
    ASSERT_EQ(mailsSent(), 2);
    EXPECT_EQ(harness.mailer.sent[1].subject, QStringLiteral("SN1 3"));
    EXPECT_TRUE(main().TimerSendMail.isActive()) << "the next hold-off";
    EXPECT_EQ(main().countDownToSendMail, 1);
    EXPECT_EQ(main().countEvents, 0);
}

// With a threshold of 0 one report is enough, so only the hold-off limits the mails. The second
// report waits for the tick and goes alone, as the subject's 1 shows; a tick without a new report
// stops the timer.
TEST_F(MailTimingTest, WithNoEventsPerMailEveryReportSendsPacedByTheHoldOff)
{
    settings().eventsPerMail = 0;
    main().startTimerSendMail();
    EXPECT_TRUE(report());
    EXPECT_FALSE(report());
    ASSERT_EQ(mailsSent(), 1);
    ASSERT_TRUE(tick());
    ASSERT_EQ(mailsSent(), 2);
    EXPECT_EQ(harness.mailer.sent[1].subject, QStringLiteral("SN1 1"));
    ASSERT_TRUE(main().TimerSendMail.isActive());
    ASSERT_TRUE(tick());
    EXPECT_EQ(mailsSent(), 2) << "no report since";
    EXPECT_FALSE(main().TimerSendMail.isActive());
    EXPECT_TRUE(report());
    EXPECT_EQ(mailsSent(), 3);
}

// By interval the countdown starts at 0, so the first tick already sends. From then on it starts
// at 5: ticks 2 to 5 bring it down to 1, and tick 6 sends the four reports gathered meanwhile.
TEST_F(MailTimingTest, ByIntervalTheReportsOfEachCountGoTogether)
{
    settings().mailFlags = kByInterval;
    main().startTimerSendMail();
    reports(2);
    EXPECT_EQ(mailsSent(), 0);
    ASSERT_TRUE(tick());
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].subject, QStringLiteral("SN1 2"));
    EXPECT_EQ(main().countDownToSendMail, 5);

    reports(4);
    for (int minute = 2; minute <= 5; ++minute) {
        ASSERT_TRUE(tick()) << minute;
        EXPECT_EQ(mailsSent(), 1) << minute;
    }
    ASSERT_TRUE(tick());
    ASSERT_EQ(mailsSent(), 2);
    EXPECT_EQ(harness.mailer.sent[1].subject, QStringLiteral("SN1 4"));

    // Ticks 7 to 11 use up the next count of five without a report, so the timer stops. With no
    // timer running, the next report sends by itself.
    for (int minute = 7; minute <= 11; ++minute)
        ASSERT_TRUE(tick()) << minute;
    EXPECT_EQ(mailsSent(), 2);
    EXPECT_FALSE(main().TimerSendMail.isActive()) << "a count with no report ends the timing";
    EXPECT_TRUE(report());
    EXPECT_EQ(mailsSent(), 3);
}

// Both cases have enough events for a mail. If some window has not alarmed, the tick clears the
// alarms once and keeps the count at 3; if all are ready, it sends the mail and the count goes to
// 0.
TEST_F(MailTimingTest, OnlyWhenAllAlertedTheTickGivesTheAlarmsUpWhileSomeWindowHasNotAlarmed)
{
    struct Case {
        bool allReady;
        int mails;
        int clearings;
        int resets;
        std::int32_t countEventsAfter;
    };
    for (const Case c : {Case{false, 0, 1, 1, 3}, Case{true, 1, 0, 2, 0}}) {
        SCOPED_TRACE(c.allReady);
        settings().mailFlags = kByEvents | kOnlyAllAlerted;
        harness.fleet.allAlarmsReady = c.allReady;
        harness.bridge.calls.clear();
        harness.fleet.alarmCounterResets = 0;
        harness.mailer.sent.clear();
        // A hold-off about to end, set up by hand: one tick left, three events counted and window
        // 0 as the one to report.
        main().countDownToSendMail = 1;
        main().countEvents = 3;
        main().timerSendMailTag = QStringLiteral("0");
        main().TimerSendMail.start();

        ASSERT_TRUE(tick());

        EXPECT_EQ(mailsSent(), c.mails);
        EXPECT_EQ(allAlarmsClearings(), c.clearings);
        EXPECT_EQ(harness.fleet.alarmCounterResets, c.resets);
        EXPECT_EQ(main().countEvents, c.countEventsAfter);
        main().TimerSendMail.stop();
    }
}

// The report that meets the failure still returns true, as it tells that the mail was handed over
// and not that it arrived. The failure sets mailEnabled to 0, and the next startTimerSendMail()
// lets mails go again.
TEST_F(MailTimingTest, AFailedSendSwitchesEMailOffUntilTheNextAlarmRun)
{
    harness.mailer.succeeds = false;
    harness.mailer.failure = QStringLiteral("(421) Service not available");
    main().startTimerSendMail();
    reports(2);
    EXPECT_TRUE(report()) << "handed over";
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(settings().mailEnabled, 0);
    ASSERT_TRUE(main().TimerSendMail.isActive());

    ASSERT_TRUE(tick());
    EXPECT_FALSE(main().TimerSendMail.isActive());
    EXPECT_EQ(main().countDownToSendMail, 1) << "e-mail off: no counting down";
    // Four reports are more than the three needed, yet they only count while e-mail is off.
    reports(4);
    EXPECT_EQ(main().countEvents, 4);
    EXPECT_EQ(mailsSent(), 1);

    harness.mailer.succeeds = true;
    main().startTimerSendMail();
    reports(2);
    EXPECT_TRUE(report());
    EXPECT_EQ(mailsSent(), 2);
}

TEST_F(MailTimingTest, ATickWithoutAWindowNumberSendsNothing)
{
    for (const char* tag : {"", "12", "-1", "x"}) {
        SCOPED_TRACE(tag);
        // One tick left and three events would be enough for a mail, so only the tag can hold it
        // back. Window numbers start at 0, which puts "12" just past the last of twelve.
        main().countDownToSendMail = 1;
        main().countEvents = 3;
        main().timerSendMailTag = QString::fromLatin1(tag);
        main().TimerSendMail.start();
        ASSERT_TRUE(tick());
        EXPECT_EQ(mailsSent(), 0);
        EXPECT_FALSE(main().TimerSendMail.isActive());
        EXPECT_EQ(main().countEvents, 3);
    }
}

TEST_F(MailTimingTest, ATickWithEMailOffOrNoWindowOpenStopsTheTimerWithoutCountingDown)
{
    struct Case {
        std::int16_t mailEnabled;
        std::int32_t openWindows;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "e-mail " << c.mailEnabled << ", windows " << c.openWindows);
        settings().mailEnabled = c.mailEnabled;
        harness.globals().openWindowCount = c.openWindows;
        // A tick that counted down would leave 2 here; the 3 expected below shows that the timer
        // stopped before that step.
        main().countDownToSendMail = 3;
        main().countEvents = 3;
        main().timerSendMailTag = QStringLiteral("0");
        main().TimerSendMail.start();
        ASSERT_TRUE(tick());
        EXPECT_FALSE(main().TimerSendMail.isActive());
        EXPECT_EQ(main().countDownToSendMail, 3);
        EXPECT_EQ(mailsSent(), 0);
    }
}

TEST_F(MailTimingTest, AReportDuringASendStartsNoSecondOne)
{
    main().startTimerSendMail();
    reports(2);
    // Starts as true so that the check below also fails if the mailer never runs the hook.
    bool nestedSent = true;
    harness.mailer.duringSend = [&] {
        harness.mailer.duringSend = nullptr;
        nestedSent = report();
    };
    EXPECT_TRUE(report());
    EXPECT_FALSE(nestedSent);
    EXPECT_EQ(mailsSent(), 1);
    EXPECT_TRUE(main().sendMailEnabled);
}

// The send waits elsewhere: reports go on being counted, none starts a second send, and the
// outcome is taken when it comes.
TEST_F(MailTimingTest, WhileASendWaitsReportsAreCountedAndItsOutcomeComesLater)
{
    harness.mailer.holdAnswer = true;
    harness.mailer.succeeds = false;
    harness.mailer.failure = QStringLiteral("(28) Timeout was reached");
    main().startTimerSendMail();
    reports(2);
    ASSERT_TRUE(report());
    EXPECT_FALSE(main().sendMailEnabled);
    // Takes the hold-off away, so that only the send still waiting for its answer can keep the
    // four reports back.
    main().TimerSendMail.stop();
    main().countDownToSendMail = 0;

    reports(4);

    EXPECT_EQ(mailsSent(), 1);
    EXPECT_EQ(main().countEvents, 4);
    // The total runs on over the send, 2 + 1 + 4 = 7, while countEvents began again at 0 and holds
    // just the last four.
    EXPECT_EQ(main().countEventsTotal, 7);
    EXPECT_EQ(settings().mailEnabled, 1);
    EXPECT_FALSE(harness.logged(QStringLiteral("Errore nella spedizione. (28) Timeout was reached")));

    harness.mailer.answer();

    // The answer frees sending for the next mail and, being a failure, switches e-mail off and
    // tells the reason in the log and the status bar.
    EXPECT_TRUE(main().sendMailEnabled);
    EXPECT_EQ(settings().mailEnabled, 0);
    EXPECT_TRUE(harness.logged(QStringLiteral("Errore nella spedizione. (28) Timeout was reached")));
    EXPECT_EQ(main().statusBarInfo().panel1(),
        QStringLiteral("Alarm e-mail failed, e-mail switched off: (28) Timeout was reached"));
}

}  // namespace
}  // namespace shelltest
