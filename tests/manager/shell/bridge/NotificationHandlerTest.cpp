/*
 * Posts bridge messages to the main window of a running shell and checks their effect on the
 * status panel, tools, log, scheduler, device list and device windows. Each test gets a fresh
 * harness, and deliver() both posts a message and processes it, so results can be read at once.
 * Tests about device windows first bind a serial number to a window index, because the handler has
 * to find its way from message parameters to a window. Many cases check that a message out of
 * range, or for the wrong window, changes nothing.
 */
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

using shelltest::ShellHarness;

namespace {

class NotificationHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running); }
    void TearDown() override { harness_.main().close(); }

    // Posted to the main window's handle as the bridge posts, then delivered.
    void deliver(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
    {
        // The post merely queues the message; processEvents() below runs the handler before
        // deliver() returns.
        harness_.bridge.post(message, wParam, lParam);
        QCoreApplication::processEvents();
    }
    QString panel1() { return harness_.main().statusBarInfo().panel1(); }
    shell::Tool& tool(const char* key) { return harness_.main().tool(QString::fromLatin1(key)); }

    ShellHarness harness_;
};

}  // namespace

TEST_F(NotificationHandlerTest, StatusCodeFourteenShowsTheEntryWhateverTheSlot)
{
    struct Case {
        std::int64_t wParam;
        std::int64_t lParam;
        const char* shown;
    };
    // Code 14 is recognised with or without 5 in the high word (5 * 65536 + 14 = 327694). Entry 96
    // has a text, while 500 and -1 must clear the panel instead of failing.
    for (const Case& c : {Case{5 * 65536 + 14, 96, "File error."}, Case{14, 96, "File error."}, Case{14, 500, ""},
             Case{14, -1, ""}}) {
        // Put back for each case, so that an empty panel proves a write and not a leftover.
        harness_.main().statusBarInfo().setPanel1(QStringLiteral("before"));
        deliver(shared::WEPM_STATUS, c.wParam, c.lParam);
        EXPECT_EQ(panel1(), QString::fromLatin1(c.shown)) << c.wParam << " " << c.lParam;
    }
}

TEST_F(NotificationHandlerTest, ModulesNotRespondingAreShownAndLogged)
{
    // Each wording must appear both in the panel and in the log, with the count taken from lParam.
    for (const auto& [count, text] : {std::pair{1, "1 Module not responding."}, std::pair{3, "3 Modules not responding."}}) {
        deliver(shared::WEPM_STATUS, 12, count);
        EXPECT_EQ(panel1(), QString::fromLatin1(text));
        EXPECT_TRUE(harness_.logged(QString::fromLatin1(text)));
    }
}

TEST_F(NotificationHandlerTest, ModuleNotRespondingReleasesRadioOnlyWhenPressedAndRunsNoClickHandling)
{
    // Counts click notifications, because releasing the tools from the handler must not run the
    // code that an operator's click would.
    int clicks = 0;
    QObject::connect(&harness_.main().toolSet(), &shell::ToolSet::toolClicked, [&] { ++clicks; });
    tool("ID_Radio").setPressed(true);
    tool("ID_SaveOnZelvark").setPressed(true);
    deliver(shared::WEPM_STATUS, 1, 3);
    EXPECT_FALSE(tool("ID_Radio").isPressed());
    EXPECT_FALSE(tool("ID_SaveOnZelvark").isPressed());
    EXPECT_EQ(panel1(), QStringLiteral("Module #3 not responding."));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(harness_.main().enableKeys());

    // The first message released ID_Radio. With it up, a repeat must change neither the save tool
    // nor the panel, which is emptied here to make a new text visible.
    harness_.main().statusBarInfo().setPanel1(QString());
    tool("ID_SaveOnZelvark").setPressed(true);
    deliver(shared::WEPM_STATUS, 1, 3);
    EXPECT_TRUE(tool("ID_SaveOnZelvark").isPressed());
    EXPECT_EQ(panel1(), QString());
}

TEST_F(NotificationHandlerTest, OtherStatusCodes)
{
    tool("ID_ViewTraces").setPressed(true);
    deliver(shared::WEPM_STATUS, 2, 0);
    EXPECT_FALSE(tool("ID_ViewTraces").isPressed());

    deliver(shared::WEPM_STATUS, 3, 0);
    EXPECT_TRUE(harness_.logged(
        QStringLiteral("ERROR_TIMEOUT_SAVE: uscita anticipata per mancanza di registrazione del file.")));

    // Looks at the last three bench calls, since earlier ones may come from startup; their order
    // is part of the check.
    deliver(shared::WEPM_STATUS, 4, 2);
    EXPECT_EQ(harness_.testBench.calls.mid(harness_.testBench.calls.size() - 3),
        (QStringList{QStringLiteral("untickFullTest()"), QStringLiteral("addTestLine(Phase error on channel:2)"),
            QStringLiteral("printError(0)")}));

    deliver(shared::WEPM_STATUS, 10, 0);
    EXPECT_EQ(panel1(), QStringLiteral("Error start acquire"));

    deliver(shared::WEPM_STATUS, 11, 0);
    EXPECT_TRUE(harness_.logged(QStringLiteral("ERROR_START_TRANSMISSION")));

    // Copies taken before code 7, which must add no log line and no bench call. The panel keeps
    // the text from code 10, as code 11 did not replace it.
    const QStringList linesBefore = harness_.logLines();
    const QStringList benchBefore = harness_.testBench.calls;
    deliver(shared::WEPM_STATUS, 7, 5);
    EXPECT_EQ(harness_.logLines(), linesBefore);
    EXPECT_EQ(harness_.testBench.calls, benchBefore);
    EXPECT_EQ(panel1(), QStringLiteral("Error start acquire"));
}

TEST_F(NotificationHandlerTest, ScheduleStepsReachTheSchedulerUnchangedInOrderAndOthersDoNot)
{
    // Forgets the calls made during startup so that the list compared below starts empty.
    harness_.schedule.calls.clear();
    deliver(0x827, 0, 7);
    EXPECT_TRUE(harness_.logged(QStringLiteral("SCHEDULE_ERROR: 7")));
    // Queued together and handled in one run of the loop, which shows that the steps keep their
    // order and parameters. 0x820 must not be taken for a schedule step.
    harness_.bridge.post(shared::WEPM_SCHEDULE, 13, 4);
    harness_.bridge.post(shared::WEPM_SCHEDULE, 1, 64);
    harness_.bridge.post(0x820, 13, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness_.schedule.calls,
        (QStringList{QStringLiteral("handleScheduleStep(13, 4)"), QStringLiteral("handleScheduleStep(1, 64)")}));

    // A step sent while unsubscribed must be lost, leaving the count at 2; subscribing again
    // restores the normal state before TearDown.
    harness_.main().unsubscribeBridgeMessages();
    deliver(shared::WEPM_SCHEDULE, 3, 0);
    EXPECT_EQ(harness_.schedule.calls.size(), 2);
    harness_.main().subscribeBridgeMessages();
}

TEST_F(NotificationHandlerTest, LogNotificationCopiesTheRingText)
{
    shared::LogRing& ring = harness_.context().log().ring();
    const QByteArray text("bridge says hello");
    // Starting 5 bytes before the end makes the 17-character text wrap: "bridg" fills the end and
    // the other 12 characters go to the front. The message carries the start in wParam and the
    // length in lParam.
    const std::size_t start = shared::LogRing::kSize - 5;
    for (qsizetype i = 0; i < text.size(); ++i)
        ring.bytes[(start + static_cast<std::size_t>(i)) % shared::LogRing::kSize] = text.at(i);
    deliver(shared::WEPM_LOG, static_cast<std::int64_t>(start), text.size());
    EXPECT_TRUE(harness_.logged(QStringLiteral("bridge says hello")));
}

TEST_F(NotificationHandlerTest, WindowMessageMarksABoundWindowsRowWaiting)
{
    harness_.bindWindow(1, QStringLiteral("QMB123"));
    struct Case {
        std::int64_t wParam;
        std::int64_t lParam;
        bool marked;
    };
    // Window 1 is the one bound above. Its message with lParam 2 marks the row, while lParam 5
    // does not; indices 40, 3 and -1 must neither mark a row nor fail.
    for (const Case& c : {Case{1, 2, true}, Case{1, 5, false}, Case{40, 2, false}, Case{3, 2, false}, Case{-1, 2, false}}) {
        harness_.deviceList.calls.clear();
        const qsizetype linesBefore = harness_.logLines().size();
        deliver(shared::WEPM_MSG, c.wParam, c.lParam);
        // The message is logged once even when no row is marked.
        EXPECT_EQ(harness_.logLines().size(), linesBefore + 1);
        EXPECT_TRUE(harness_.logLines().last().endsWith(QStringLiteral("WEPM_MSG")));
        // A marked row gets status 4 under the serial number bound to the window, not under the
        // window's index.
        EXPECT_EQ(harness_.deviceList.calls,
            c.marked ? QStringList{QStringLiteral("setStatus(QMB123, 4)")} : QStringList{})
            << c.wParam << " " << c.lParam;
    }
}

TEST_F(NotificationHandlerTest, AlarmProgressSetsTheWindowTimeOnlyWithADivisor)
{
    constexpr std::uint32_t kAlarmProgress = 0x80F;
    harness_.bindWindow(0, QStringLiteral("QMB123"));
    shell::DeviceWindowMembers& members = harness_.deviceWindows[0]->members();
    auto& progress = harness_.globals().alarmProgress;
    // A starting value that none of the messages below would produce, so any unwanted write shows.
    members.alarmsCurrentTime = 3.5;

    // Index 12 and the value -1 are both ignored, so the position of each entry stays 0.
    deliver(kAlarmProgress, 12, 5);
    deliver(kAlarmProgress, 0, -1);
    for (const shell::AlarmProgress& entry : progress)
        EXPECT_EQ(entry.position, 0);
    EXPECT_EQ(members.alarmsCurrentTime, 3.5);

    // The position is stored even before a divisor is set, but the window's time must not move.
    deliver(kAlarmProgress, 0, 5);
    EXPECT_EQ(progress[0].position, 5);
    EXPECT_EQ(members.alarmsCurrentTime, 3.5);

    // With divisor 10, position 50 gives 6.0, one more than the quotient 50 / 10 = 5.
    progress[0].divisor = 10;
    deliver(kAlarmProgress, 0, 50);
    EXPECT_EQ(progress[0].position, 50);
    EXPECT_EQ(members.alarmsCurrentTime, 6.0);
}

TEST_F(NotificationHandlerTest, ClockSetEnablesTheClockToolOfIdleListedWindows)
{
    shared::DevicesInfoLink& record = harness_.context().devicesInfoLink();
    // Writes one instrument into the shared record. The serial field is filled with blanks first
    // and the text copied without its terminating zero, so the rest of the field stays blank.
    const auto list = [&record](std::size_t position, const char* serial) {
        record.flags[position] = shared::DevicesInfoLink::kFlagInstrument;
        record.serial[position].fill(' ');
        std::memcpy(record.serial[position].data(), serial, std::strlen(serial));
    };
    // Two instruments are listed, at positions 2 and 5, so the positions used are neither adjacent
    // nor equal to the window indices 0 and 1.
    record.count = 2;
    list(2, "QMB456");
    list(5, "QMB123");
    harness_.bindWindow(0, QStringLiteral("QMB456"));
    harness_.bindWindow(1, QStringLiteral("QMB123"));
    // Window 0 is listed but busy, window 1 is listed and idle, and window 2 is not bound here;
    // the checks at the end tell these three apart.
    harness_.deviceWindows[0]->engine.isAcquiring = true;
    // Disabled everywhere first, so an enabled tool can only be the work of the message.
    for (shelltest::FakeDeviceWindow* window : harness_.deviceWindows)
        window->setToolEnabled(QStringLiteral("ID_SetClock"), false);
    const auto disabled = [&](int index) {
        return !harness_.deviceWindows[static_cast<std::size_t>(index)]->isToolEnabled(QStringLiteral("ID_SetClock"));
    };

    // With wParam 0 even the idle listed window keeps its tool disabled.
    deliver(shared::WEPM_CLOCK_SET, 0, 0);
    EXPECT_TRUE(disabled(1));

    // With wParam 1 the tool comes back in window 1 alone; the acquiring window 0 and window 2
    // stay as they were.
    deliver(shared::WEPM_CLOCK_SET, 1, 0);
    EXPECT_FALSE(disabled(1));
    EXPECT_TRUE(disabled(0));
    EXPECT_TRUE(disabled(2));
}
