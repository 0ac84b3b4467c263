/*
 * Drives the running shell through messages sent to its main window and checks what an operator or
 * a neighbouring part would notice: status panel text, tool states, log lines and recorded calls.
 * The fixture starts a complete harness for each test and closes the main window afterwards. Tests
 * send a message with deliver(), which posts it and runs the event loop, so the effects can be
 * read straight after it returns. Where order between messages matters, they are posted together
 * and the loop runs once.
 */
#include "shared/BridgeMessages.h"
#include "tests/manager/shell/ShellHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using shelltest::ShellHarness;

namespace {

class NotificationHandlerTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but googletest still runs TearDown, so the main
    // window is closed either way.
    void SetUp() override { ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running); }
    void TearDown() override { harness_.main().close(); }

    // Posted to the main window's handle as the bridge posts, then delivered.
    void deliver(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
    {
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
    // The status code sits in the low 16 bits of wParam: 5 * 65536 + 14 = 327694 must act like
    // plain 14. lParam 96 yields a text, while 500 and -1 yield an empty one.
    for (const Case& c : {Case{5 * 65536 + 14, 96, "File error."}, Case{14, 96, "File error."}, Case{14, 500, ""},
             Case{14, -1, ""}}) {
        // Without this marker an empty result could not be told from a panel that was not written.
        harness_.main().statusBarInfo().setPanel1(QStringLiteral("before"));
        deliver(shared::WEPM_STATUS, c.wParam, c.lParam);
        EXPECT_EQ(panel1(), QString::fromLatin1(c.shown)) << c.wParam << " " << c.lParam;
    }
}

TEST_F(NotificationHandlerTest, ModulesNotRespondingAreShownAndLogged)
{
    // The count travels in lParam and selects the singular or the plural wording.
    for (const auto& [count, text] : {std::pair{1, "1 Module not responding."}, std::pair{3, "3 Modules not responding."}}) {
        deliver(shared::WEPM_STATUS, 12, count);
        EXPECT_EQ(panel1(), QString::fromLatin1(text));
        EXPECT_TRUE(harness_.logged(QString::fromLatin1(text)));
    }
}

TEST_F(NotificationHandlerTest, ModuleNotRespondingReleasesRadioOnlyWhenPressedAndRunsNoClickHandling)
{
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

    // ID_Radio is now released, so the same message must leave the other tool pressed and the
    // cleared panel empty.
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

    // Calls from startup may precede these, so the last three entries are compared; the channel
    // number 2 comes from lParam.
    deliver(shared::WEPM_STATUS, 4, 2);
    EXPECT_EQ(harness_.testBench.calls.mid(harness_.testBench.calls.size() - 3),
        (QStringList{QStringLiteral("untickFullTest()"), QStringLiteral("addTestLine(Phase error on channel:2)"),
            QStringLiteral("printError(0)")}));

    deliver(shared::WEPM_STATUS, 10, 0);
    EXPECT_EQ(panel1(), QStringLiteral("Error start acquire"));

    deliver(shared::WEPM_STATUS, 11, 0);
    EXPECT_TRUE(harness_.logged(QStringLiteral("ERROR_START_TRANSMISSION")));

    // Code 7 must have no visible effect: log and bench are compared with these copies, and the
    // panel still holds the text left by code 10.
    const QStringList linesBefore = harness_.logLines();
    const QStringList benchBefore = harness_.testBench.calls;
    deliver(shared::WEPM_STATUS, 7, 5);
    EXPECT_EQ(harness_.logLines(), linesBefore);
    EXPECT_EQ(harness_.testBench.calls, benchBefore);
    EXPECT_EQ(panel1(), QStringLiteral("Error start acquire"));
}

TEST_F(NotificationHandlerTest, ScheduleStepsReachTheSchedulerUnchangedInOrderAndOthersDoNot)
{
    // Drops what startup recorded, so that the later comparison covers the posted steps alone.
    harness_.schedule.calls.clear();
    deliver(0x827, 0, 7);
    EXPECT_TRUE(harness_.logged(QStringLiteral("SCHEDULE_ERROR: 7")));
    // Three messages wait in the queue before the loop runs once, so the result also proves their
    // order; 0x820 carries the same parameters as the first step but must not reach the scheduler.
    harness_.bridge.post(shared::WEPM_SCHEDULE, 13, 4);
    harness_.bridge.post(shared::WEPM_SCHEDULE, 1, 64);
    harness_.bridge.post(0x820, 13, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness_.schedule.calls,
        (QStringList{QStringLiteral("handleScheduleStep(13, 4)"), QStringLiteral("handleScheduleStep(1, 64)")}));

    // While unsubscribed, a posted step adds nothing, so the count stays at 2. The subscription is
    // restored before TearDown closes the main window.
    harness_.main().unsubscribeBridgeMessages();
    deliver(shared::WEPM_SCHEDULE, 3, 0);
    EXPECT_EQ(harness_.schedule.calls.size(), 2);
    harness_.main().subscribeBridgeMessages();
}

TEST_F(NotificationHandlerTest, LogNotificationCopiesTheRingText)
{
    shared::LogRing& ring = harness_.context().log().ring();
    const QByteArray text("bridge says hello");
    // The 17 characters start 5 bytes before the end, so 5 are stored there and 12 continue at
    // index 0. The handler must join both pieces; lParam gives it the length.
    const std::size_t start = shared::LogRing::kSize - 5;
    for (qsizetype i = 0; i < text.size(); ++i)
        ring.bytes[(start + static_cast<std::size_t>(i)) % shared::LogRing::kSize] = text.at(i);
    deliver(shared::WEPM_LOG, static_cast<std::int64_t>(start), text.size());
    EXPECT_TRUE(harness_.logged(QStringLiteral("bridge says hello")));
}
