/*
 * Follows a command to the relay box from the opening of its port to the closing. setRelay opens
 * the port, the character goes out after a wait for the line, and then a reply, the end of the
 * reply time or an unplugged box finishes the exchange and closes the port. The outcome shows in
 * the first status panel, and failures are logged too. The reply time runs on the manual clock, so
 * a test of a missing reply first waits for the character to arrive and then moves the clock.
 */
#include "tests/manager/alarms/alert/AlertFixture.h"

#include "manager/alarms/alert/AlertList.h"
#include "manager/shell/ports/MainFramePort.h"

#include <QMetaObject>

#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using alerttest::AlertFixture;
using RelayExchangeTest = AlertFixture;

const QString kNoAnswer = QStringLiteral("AlertBox did not answer (COM12)");
const QString kAnswersAgain = QStringLiteral("AlertBox answers again (COM12)");

TEST_F(RelayExchangeTest, PressingTheToolSendsOneAtTheBoxsLineSettings)
{
    pressAlertTool();
    ASSERT_TRUE(boxGot("1"));
    const auto received = box_.peer().received();
    ASSERT_EQ(received.size(), 1U);
    // Compared as a whole, so a change to any one of the line settings fails the test.
    const standin::PseudoTerminalPeer::LineSettings line{115200, 8, false, 1};
    EXPECT_EQ(received.front().line, line);
    EXPECT_EQ(statusText(), QStringLiteral("AlertBox ON"));
    EXPECT_FALSE(alert_.relay().link().portOpen());
    EXPECT_FALSE(alert_.relay().timerTimeOut().isActive());
}

TEST_F(RelayExchangeTest, TheReplyShowsInTheFirstStatusPanel)
{
    struct Case {
        char reply;
        QString status;
    };
    // The reply '4' empties the panel, while 'x' is a character outside the known replies and
    // counts as no answer.
    const Case cases[] = {{'1', QStringLiteral("AlertBox ON")}, {'0', QStringLiteral("AlertBox OFF")},
        {'3', QStringLiteral("AlertBox un-plugged")}, {'4', QString()}, {'x', kNoAnswer}};
    int exchanges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        box_.setReply(c.reply);
        // With a text already in the panel, a reply that is simply ignored cannot pass for '4',
        // which has to empty it.
        context().mainFrame().setStatusText(QStringLiteral("before"));
        ASSERT_TRUE(alert_.setRelay(true));
        ++exchanges;
        // Each command sends "1", so after the third exchange the box holds "111" and the port has
        // closed at least three times.
        ASSERT_TRUE(boxGot(std::string(static_cast<std::size_t>(exchanges), '1'), exchanges));
        EXPECT_TRUE(eventually([&] { return !alert_.relay().link().portOpen(); }));
        EXPECT_EQ(statusText(), c.status);
    }
}

TEST_F(RelayExchangeTest, TheRedButtonStopsTheAlertAsStopDoes)
{
    // The box gives this reply to the "1" itself, so the alert is stopped by its own first
    // exchange, and the stop then sends the "0".
    box_.setReply('2');
    pressAlertTool();
    ASSERT_TRUE(alert_.isVisible());
    ASSERT_TRUE(eventually([&] { return logged(QStringLiteral("AlertBox OFF (red button pressed)")); }));
    // The box answers the "0" with its red button too: that reply finds the alert off and
    // opens no further exchange.
    ASSERT_TRUE(eventually([&] { return box_.peer().receivedText().size() >= 2 && !box_.peer().isOpen(); }));
    EXPECT_FALSE(alert_.relay().link().portOpen()) << "another exchange began";
    ASSERT_TRUE(boxGot("10"));
    const QStringList lines = logLines();
    // The order matters: the release of the tool is logged first and the red button directly after
    // it.
    const auto released = std::find_if(lines.begin(), lines.end(),
        [](const QString& line) { return line.endsWith(QStringLiteral("Press \"ALERT\" button (off)")); });
    ASSERT_NE(released, lines.end());
    EXPECT_TRUE(std::next(released)->endsWith(QStringLiteral("AlertBox OFF (red button pressed)")));
    EXPECT_FALSE(alert_.isVisible());
    EXPECT_EQ(alert_.list().count(), 0);
    EXPECT_FALSE(alertTool().isPressed());
    EXPECT_EQ(alertTool().caption(), QStringLiteral("ALERT"));
}

TEST_F(RelayExchangeTest, WithoutAReplyThePortClosesAtTheReplyTime)
{
    box_.setSilent();
    context().mainFrame().setStatusText(QStringLiteral("kept"));
    ASSERT_TRUE(alert_.setRelay(true));
    ASSERT_TRUE(eventually([&] { return box_.peer().receivedText() == "1"; }));
    // The timer is already active, so this only moves the clock to 1 ms short of the reply time.
    // The step of 1 ms below completes the 2000 ms and closes the port.
    ASSERT_TRUE(advance(1999ms, [&] { return alert_.relay().timerTimeOut().isActive(); }));
    EXPECT_TRUE(alert_.relay().link().portOpen());
    EXPECT_EQ(statusText(), QStringLiteral("kept"));
    ASSERT_TRUE(advance(1ms, [&] { return !alert_.relay().link().portOpen(); }));
    EXPECT_TRUE(boxGot("1"));
    EXPECT_EQ(statusText(), kNoAnswer);
}

// Alarms every 3 s switch a box on that stays silent or answers what it never answers: whoever
// relies on its siren is told once that it did not answer, and once that it answers again.
TEST_F(RelayExchangeTest, ABoxThatDoesNotAnswerIsToldOnceEachWay)
{
    struct Case {
        const char* name;
        std::function<void(standin::AlertBox&)> script;
        bool replies;
    };
    const Case cases[] = {
        {"silent", [](standin::AlertBox& box) { box.setSilent(); }, false},
        {"garbage", [](standin::AlertBox& box) { box.setReply('x'); }, true},
    };
    // The log runs on through both cases, so the checks below compare this number with the one
    // taken before.
    const auto count = [&](const QString& text) { return logLines().filter(text).size(); };
    std::string sent;
    const auto alarm = [&](bool replies) {
        ASSERT_TRUE(alert_.setRelay(true));
        sent += '1';
        ASSERT_TRUE(eventually([&] { return box_.peer().receivedText() == sent; }));
        if (replies) {
            // The reply has to end the exchange before the clock moves. The step of 3 s is longer
            // than the reply time and could otherwise end it as unanswered.
            ASSERT_TRUE(eventually([&] { return !alert_.relay().exchanging(); }));
        }
        ASSERT_TRUE(advance(3s, [&] { return !alert_.relay().exchanging(); }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype toldBefore = count(kNoAnswer);
        c.script(box_);
        for (int i = 0; i < 4; ++i) {
            alarm(c.replies);
            EXPECT_EQ(statusText().toStdString(), kNoAnswer.toStdString());
        }
        // Four unanswered alarms add a single line, although the panel shows the text after each
        // of them.
        EXPECT_EQ(count(kNoAnswer), toldBefore + 1) << logLines().join(u'\n').toStdString();

        const qsizetype answeredBefore = count(kAnswersAgain);
        box_.answerAsTheBoard();
        for (int i = 0; i < 2; ++i) {
            alarm(true);
            EXPECT_EQ(statusText().toStdString(), "AlertBox ON");
        }
        // Two answered alarms add a single line as well. Having answered, the box counts as
        // working again, so the next case is told afresh.
        EXPECT_EQ(count(kAnswersAgain), answeredBefore + 1) << logLines().join(u'\n').toStdString();
        EXPECT_EQ(count(kNoAnswer), toldBefore + 1);
    }
}

// The last word goes to the box: "STOP" right after "ALERT" switches it off, not on.
TEST_F(RelayExchangeTest, ACommandDuringTheOpeningWaitTakesThePlaceOfTheWaitingOne)
{
    ASSERT_TRUE(alert_.setRelay(true));
    EXPECT_TRUE(alert_.setRelay(false));
    // Exactly "0" means that the waiting "1" was dropped and not sent first.
    ASSERT_TRUE(boxGot("0"));
    // The second command used the port that the first had opened.
    EXPECT_EQ(box_.peer().opens(), 1);
    EXPECT_TRUE(eventually([&] { return statusText() == QStringLiteral("AlertBox OFF"); }));
}

// The box pulled out while its reply is awaited: the port closes at once, before the reply time
// runs out, and the status panel and the log say why.
TEST_F(RelayExchangeTest, AnUnpluggedBoxEndsTheExchangeWithItsReason)
{
    // Silence keeps the exchange open, so that the unplugging falls into the wait for the reply.
    box_.setSilent();
    ASSERT_TRUE(alert_.setRelay(true));
    ASSERT_TRUE(eventually([&] { return box_.peer().receivedText() == "1"; }));
    ASSERT_TRUE(alert_.relay().timerTimeOut().isActive());

    box_.peer().unplug();

    const QString error = QStringLiteral("Error: ");
    ASSERT_TRUE(eventually([&] { return !alert_.relay().link().portOpen(); }));
    EXPECT_TRUE(statusText().startsWith(error) && statusText().size() > error.size()) << statusText().toStdString();
    EXPECT_FALSE(alert_.relay().timerTimeOut().isActive());
    // Panel and log must give the same reason, each behind its own prefix.
    EXPECT_TRUE(logged(QStringLiteral("USB error: (COM12) ") + statusText().mid(error.size())));
}

}  // namespace
