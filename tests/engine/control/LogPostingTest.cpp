/*
 * Checks how log lines posted from the link thread reach listeners of the control. Lines wait
 * until the GUI thread runs its event loop; of a burst posted while it is blocked, the first
 * sixteen arrive and the rest are dropped. The recorder and a typed connection watch the same
 * signal, so its recorded form and its C++ arguments are both checked.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "platform/sync/Event.h"

#include <QCoreApplication>

using iozelvark::IOZelvark;
using zvtest::ControlTest;
using zvtest::EventRecorder;

namespace {

constexpr qint32 kLogEvent = 13;

EventRecorder::Fired logLine(const QString& text, qint16 debugMode)
{
    return {kLogEvent, {text, QVariant::fromValue(debugMode)}};
}

}  // namespace

TEST_F(ControlTest, SeventeenLinesWhileTheGuiThreadIsBlockedGiveSixteenLogEvents)
{
    EventRecorder recorder(control());
    std::vector<QString> typed;
    QObject::connect(&control(), &IOZelvark::log, &recorder, [&](const QString& text, qint16 debugMode) {
        typed.push_back(text + "/" + QString::number(debugMode));
    });
    platform::Event posted(platform::Event::Reset::Manual);
    IOZelvark* const c = &control();
    ASSERT_TRUE(c->linkThread().enqueue([c, &posted] {
        // The mode 0x101 arrives as 1, its low byte, while the 2 posted later stays 2.
        for (int line = 0; line < 17; ++line)
            c->postLog(QStringLiteral("line %1").arg(line), 0x101);
        posted.set();
    }));
    // Blocks without running the event loop, so no line can be delivered and make room before all
    // 17 are posted.
    ASSERT_TRUE(posted.waitFor(zvtest::kGenerous));

    ASSERT_TRUE(zvtest::pumpFor([&] { return recorder.fired().size() >= 16; }));
    // Shows that posting works again once the waiting lines are delivered.
    c->postLog(QStringLiteral("after"), 2);
    ASSERT_TRUE(zvtest::pumpFor([&] { return recorder.fired().size() >= 17; }));
    QCoreApplication::processEvents();

    std::vector<EventRecorder::Fired> expected;
    for (int line = 0; line < 16; ++line)
        expected.push_back(logLine(QStringLiteral("line %1").arg(line), 1));
    expected.push_back(logLine("after", 2));
    EXPECT_EQ(recorder.fired(), expected);
    ASSERT_EQ(typed.size(), 17u);
    EXPECT_EQ(typed.front(), "line 0/1");
    EXPECT_EQ(typed.back(), "after/2");
}

TEST_F(ControlTest, DebugLogsOneLineAndNeverFiresTheDebugEvent)
{
    EventRecorder recorder(control());
    int debugEvents = 0;
    QObject::connect(&control(), &IOZelvark::debugEvent, &recorder, [&] { ++debugEvents; });

    control().members().call("debug");
    ASSERT_TRUE(zvtest::pumpFor([&] { return !recorder.fired().empty(); }));
    // Gives a surplus event the chance to arrive before the exact comparison.
    QCoreApplication::processEvents();

    EXPECT_EQ(recorder.fired(), (std::vector<EventRecorder::Fired>{logLine("test ancora!!", 1)}));
    EXPECT_EQ(debugEvents, 0);
}
