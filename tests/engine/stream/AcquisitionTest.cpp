/*
 * Drives starting and stopping an acquisition against the simulated instrument and checks both
 * sides of it: the events the control fires and the frames and packets that go over the wire. Each
 * test opens an instrument, sets faults or node values where it needs them, then starts or stops.
 * Events and wire log pile up, so tests that count exactly clear them first or look at one part
 * only.
 */
#include "tests/engine/stream/StreamFixture.h"

#include "standin/exports/SimControl.h"

#include <QDateTime>

#include <chrono>

namespace {

using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;

class AcquisitionTest : public zvtest::StreamFixture {
protected:
    // The code of a recording is made from the clock, so an exact text can be expected only with
    // the time held still.
    void pinClock()
    {
        const QDateTime pinned(QDate(2014, 3, 5), QTime(17, 4, 9));
        clock_.setSystemNow(std::chrono::system_clock::from_time_t(pinned.toSecsSinceEpoch()));
    }

    // The fired events as "dispid:arg,arg" texts.
    std::vector<std::string> firedEvents()
    {
        std::vector<std::string> texts;
        for (const zvtest::EventRecorder::Fired& event : recorder().fired()) {
            // Every argument is followed by a comma, the last one too: event 12 with 2 and 0 reads
            // "12:2,0,".
            std::string text = std::to_string(event.dispid) + ":";
            for (const QVariant& arg : event.args)
                text += arg.toString().toStdString() + ",";
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(AcquisitionTest, StartOnAnIdleInstrument)
{
    openInstrument();
    pinClock();
    ASSERT_TRUE(startAcquiring());

    const std::vector<std::string> expected = {
        "12:2,0,", "13:Entrata in threadStartAcquire,1,", "4:4,0,", "4:5,1,", "4:20,0,", "4:5,0,", "4:5,0,", "12:5,0,",
    };
    EXPECT_EQ(firedEvents(), expected);

    const auto wire = wireFramesAndPackets(0);
    // Only the order is checked here, so other traffic may lie between. The shared "30,4" joins
    // the two sequences into one.
    EXPECT_TRUE(inOrder(wire, {"20,0", "1,0", "14,0", "30,4"}));
    EXPECT_TRUE(inOrder(wire, {"30,4", "29,1", "1,8", "10,1", "1,0", "31,1"}));
    const auto tail = std::find(wire.begin(), wire.end(), "31,1");
    // Counting from "31,1" on leaves out any 20,2 sent earlier.
    EXPECT_EQ(std::count(tail, wire.end(), "20,2"), 2);
    EXPECT_EQ(control().group().left(5), "001 1");
    EXPECT_EQ(control().code(), QStringLiteral("05-03-2014 17.04.09").leftJustified(22));
    EXPECT_TRUE(control().acquiring());
}

TEST_F(AcquisitionTest, AnInstrumentAlreadyAcquiringGetsNo10Comma1)
{
    openInstrument(std::string(kOne192) + "node.0.info.3 = 1\n");
    ASSERT_TRUE(startAcquiring());
    // The start still succeeds, but the state found is reported.
    EXPECT_TRUE(contains(kInfoError, {48, 2}));
    EXPECT_EQ(count(wireFramesAndPackets(0), "10,1"), 0);
}

TEST_F(AcquisitionTest, AnInstrumentThatNeverConfirms)
{
    openInstrument();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_NEVER_CONFIRMS, 1, true));
    EXPECT_FALSE(startAcquiring());
    EXPECT_TRUE(contains(kInfoError, {37, 0}));
    EXPECT_TRUE(contains(kStatusChange, {1, 3}));
    EXPECT_TRUE(contains(kMessage, {3, 0}));
    // The exact count pins how long the start keeps asking: one 1,0 and fifty repeats, after which
    // it gives up.
    EXPECT_EQ(count(wireFramesAndPackets(0), "1,0"), 1 + 50);
}

TEST_F(AcquisitionTest, RadioModulesThatReportAFaultStopItAgain)
{
    openInstrument(std::string(kOne192) + "node.0.status.12 = 2\nnode.0.info.21 = 769\n");
    control().setRadio(true);
    // Cleared after the radio is switched on, so that the two errors counted below come from the
    // start alone.
    clearFired();
    EXPECT_FALSE(startAcquiring());
    const auto wire = wireFramesAndPackets(0);
    // The 10,1 has already gone out when the fault shows, so the failed start must take it back
    // with 4,1.
    EXPECT_TRUE(inOrder(wire, {"10,1", "4,1"}));
    const auto errors = fired(kInfoError);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (QVariantList{37, 0}));
    EXPECT_EQ(errors[1], (QVariantList{40, 3}));
    EXPECT_TRUE(contains(kStatusChange, {2, 0}));
    EXPECT_FALSE(control().acquiring());
}

TEST_F(AcquisitionTest, StopSends4Comma1AndReports)
{
    openInstrument();
    ASSERT_TRUE(startAcquiring());
    clearFired();
    sim().clearWireLog(0);
    control().setAcquiring(false);
    // The stop is confirmed by an event that arrives later, so the test pumps until message 9 is
    // there.
    ASSERT_TRUE(zvtest::pumpFor([this] { return hasMessage(9); }));
    EXPECT_EQ(count(wireFramesAndPackets(0), "4,1"), 1);
    const auto statuses = fired(kStatusChange);
    ASSERT_GE(statuses.size(), 2u);
    // Other status changes may come earlier; only the last two and their order are fixed.
    EXPECT_EQ(statuses[statuses.size() - 2], (QVariantList{14, 0}));
    EXPECT_EQ(statuses.back(), (QVariantList{2, 0}));
    EXPECT_FALSE(control().acquiring());
}

// An instrument whose status cannot be read after 4,1 has not confirmed the stop.
TEST_F(AcquisitionTest, AStopWithoutTheInstrumentsStatusReportsTheFailedRead)
{
    // Fault 0 selects the cut reply below; the other case sets a simulator fault.
    const struct {
        const char* name;
        int fault;
        qint32 code;
    } cases[] = {{"no reply", 0, 31}, {"wrong sum", ZV_FAULT_STATUS_SUM, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openInstrument();
        ASSERT_TRUE(startAcquiring());
        clearFired();
        // The fault is set only now because a start reads the status with 20,2 as well and would
        // meet it first.
        if (c.fault == 0)
            ASSERT_TRUE(sim().cutReply(0, 20, 2, 0));
        else
            ASSERT_TRUE(sim().setFault(0, c.fault, 1, false));
        control().setAcquiring(false);
        // Waits for the status change and not for message 9, which must stay away here. The
        // control still ends up not acquiring.
        ASSERT_TRUE(zvtest::pumpFor([this] { return hasStatus(2); }));
        EXPECT_TRUE(contains(kInfoError, {c.code, 0}));
        EXPECT_FALSE(hasMessage(9)) << "no confirmation of the stop";
        EXPECT_FALSE(control().acquiring());
    }
}

}  // namespace
