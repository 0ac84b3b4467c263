/*
 * Checks how alarms found in the stream reach the host: when they are handed over, in what order,
 * and how the stream waits for the acknowledgement. Thresholds are armed through the control and
 * spikes placed at known frames in the simulator, on channels made quiet so that nothing else
 * crosses a level. AlarmHost collects the alarms and acknowledges them at once or when told to.
 * Spikes must be added before the stream starts, since the expected times are counted from frame
 * 0.
 */
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/stream/StreamFixture.h"

#include <QObject>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using zvtest::kStatusChange;
using zvtest::PageHost;
using zvtest::patternFault;
using zvtest::pumpFor;
using zvtest::ThresholdSim;
using zvtest::Watchdog;

constexpr qint32 kAlarmReady = 8;
constexpr unsigned int kAllQuiet = 0x7;

// A host of alarmReady: it keeps every alarm and acknowledges it in its handler, or later
// when told so.
class AlarmHost : public QObject {
public:
    AlarmHost(iozelvark::IOZelvark& control, bool acknowledge) : control_(control), acknowledge_(acknowledge)
    {
        // Passing this as the context ends the connection with the host, so a late alarm cannot
        // reach a destroyed object.
        connect(&control, &iozelvark::IOZelvark::alarmReady, this,
                [this](qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total, double peak) {
                    // The tests read this list by position: 3 is the start in seconds and 6 the
                    // peak.
                    alarms.push_back({index, modulo, channel, start, leng, total, peak});
                    // Acknowledges from inside the signal's own handler, so the control has to
                    // accept endPlotAlarm before its emit has returned.
                    if (acknowledge_)
                        control_.endPlotAlarm();
                });
    }
    void acknowledge() { control_.endPlotAlarm(); }
    int count() const { return static_cast<int>(alarms.size()); }

    std::vector<QVariantList> alarms;

private:
    iozelvark::IOZelvark& control_;
    bool acknowledge_;
};

// Holds the steps the tests share: open, arm, start and stop, in that order. A test can slip its
// own work between them, such as spikes before the start.
class AlarmHandOverTest : public zvtest::StreamFixture {
protected:
    // One instrument at 128 Hz with its three velocity channels, streaming from frame 0.
    void openQuiet(unsigned int quietChannels = kAllQuiet)
    {
        // Has to be set before openInstrument; the stream then waits for startTransmission.
        streamOnDemand_ = true;
        openInstrument();
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setStreamOptions(0, false, 200));
        ASSERT_TRUE(thresholds_.setQuietChannels(0, quietChannels));
    }

    // Gives the slot a level of 100 and a count of 3, which the spikes of three frames at 101 just
    // satisfy. Nothing is saved here, so a test can leave the mask without the slot.
    void arm(qint16 slot)
    {
        control().setAlarmActiveChannel(0, slot, 1);
        control().setAlarmLevel(0, slot, 100);
        control().setAlarmCount(0, slot, 3);
        control().setAlarmMode(0, slot, 1);
    }

    // Arms the slots and saves them, so that the instrument's mask counts them.
    void armAndSave(std::initializer_list<qint16> armed)
    {
        for (const qint16 slot : armed)
            arm(slot);
        control().saveThreshold(1);
    }

    // Acquiring comes first, then the transmission; a test that must change state between the two
    // makes both calls itself.
    void startStream()
    {
        ASSERT_TRUE(startAcquiring());
        ASSERT_EQ(control().startTransmission(), 0);
    }

    // Waits for message 9, so the final counts are taken after acquiring has ended.
    void stop()
    {
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    }

    // The statusChange(15) and alarmReady events in firing order, as text.
    std::vector<std::string> handOvers()
    {
        // Times become text through std::to_string with six decimals, so expected values have to
        // be built the same way.
        std::vector<std::string> events;
        for (const auto& event : recorder().fired()) {
            if (event.dispid == kStatusChange && event.args[0].toInt() == 15)
                events.push_back("status " + std::to_string(event.args[1].toInt()));
            else if (event.dispid == kAlarmReady)
                events.push_back("alarm " + std::to_string(event.args[2].toInt()) + " at "
                                 + std::to_string(event.args[3].toDouble()));
        }
        return events;
    }

    // Turns a raw amplitude of the first channel into the peak that the host receives.
    double factor() { return control().channelModel().coefficient(0); }

    ThresholdSim thresholds_;
};

// The spike covers frames 300 to 302 and the count of 3 is met on the last, so the alarm starts at
// 302 / 128 = 2.359375 s. It is handed over at frame 384, which is 3 x 128.
TEST_F(AlarmHandOverTest, ASpikeIsHandedOverAtTheNextWholeSecond)
{
    const Watchdog watchdog;
    openQuiet();
    armAndSave({0});
    ASSERT_EQ(control().maxAlarms(), 1);
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 0, 101));
    AlarmHost host(control(), true);
    clearFired();
    startStream();
    // Runs on to eight seconds, well past the hand-over, so that a second alarm for the same spike
    // would be counted.
    ASSERT_TRUE(pumpFor([&] { return control().currentSamples() >= 1024; }));
    stop();
    ASSERT_EQ(host.count(), 1);
    EXPECT_EQ(host.alarms[0], (QVariantList{0, QVariant::fromValue(qint16{0}), QVariant::fromValue(qint16{0}), 2.359375,
                                            1.0, 1.0, 101 * factor()}));
    EXPECT_DOUBLE_EQ(host.alarms[0][6].toDouble(), 101 * 4.36872e-08);
    EXPECT_EQ(handOvers(), (std::vector<std::string>{"status 384", "alarm 0 at " + std::to_string(2.359375)}));
}

// Both alarms are handed over at frame 384, each with its own status. Channel 0 comes first
// although its alarm starts later, at 312 / 128 = 2.4375 s against 302 / 128 = 2.359375 s.
TEST_F(AlarmHandOverTest, TwoSlotsPendingInOneSecondGiveTwoPairsInFrameOrder)
{
    const Watchdog watchdog;
    openQuiet();
    armAndSave({0, 1});
    ASSERT_TRUE(thresholds_.addSpike(0, 310, 3, 0, 101));
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 1, -150));
    AlarmHost host(control(), true);
    clearFired();
    startStream();
    ASSERT_TRUE(pumpFor([&] { return host.count() >= 2; }));
    stop();
    EXPECT_EQ(handOvers(), (std::vector<std::string>{"status 384", "alarm 0 at " + std::to_string(312.0 / 128),
                                                     "status 384", "alarm 1 at " + std::to_string(302.0 / 128)}));
    // The peak keeps the sign of the spike.
    EXPECT_EQ(host.alarms[1][6].toDouble(), -150 * control().channelModel().coefficient(1));
}

TEST_F(AlarmHandOverTest, WhileSavingWithoutAnAlarmFileEachHandOverReports49)
{
    const Watchdog watchdog;
    openQuiet();
    armAndSave({0, 1});
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 0, 101));
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 1, 101));
    ASSERT_TRUE(thresholds_.addSpike(0, 700, 3, 0, 101));
    AlarmHost host(control(), true);
    ASSERT_TRUE(startAcquiring());
    // Set directly in the state, so the control takes itself to be saving while no alarm file was
    // created. It has to precede startTransmission to cover the first hand-over.
    control().state().savingOnFile = true;
    clearFired();
    ASSERT_EQ(control().startTransmission(), 0);
    ASSERT_TRUE(pumpFor([&] { return host.count() == 3; }));
    control().state().savingOnFile = false;
    stop();
    std::vector<std::string> events;
    for (const auto& event : recorder().fired()) {
        if (event.dispid == zvtest::kInfoError && event.args[0].toInt() == 49)
            events.push_back("49");
        else if (event.dispid == kAlarmReady)
            events.push_back("alarm");
    }
    // The report belongs to the hand-over, not to the alarm: the two alarms of frame 300 share one
    // 49, and the alarm of frame 700, in a later second, brings another.
    EXPECT_EQ(events, (std::vector<std::string>{"49", "alarm", "alarm", "49", "alarm"}));
}

TEST_F(AlarmHandOverTest, CloseEndsTheWaitForAnAcknowledgement)
{
    const Watchdog watchdog;
    openQuiet();
    armAndSave({0});
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 0, 101));
    // This host does not acknowledge, so Close arrives while the control is still waiting and has
    // to end that wait itself.
    AlarmHost host(control(), false);
    startStream();
    ASSERT_TRUE(pumpFor([&] { return host.count() == 1; }));
    EXPECT_TRUE(control().Close());
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    EXPECT_FALSE(control().linked());
}

TEST_F(AlarmHandOverTest, NoAlarmLevelsNoAlarms)
{
    const Watchdog watchdog;
    openQuiet();
    // Armed in the control but not saved; the instrument's empty mask, read back by
    // updateAlarmMask, is what brings the number of alarms to 0.
    arm(0);
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0));
    control().updateAlarmMask();
    ASSERT_EQ(control().maxAlarms(), 0);
    ASSERT_TRUE(thresholds_.addSpike(0, 300, 200, 0, 5000));
    AlarmHost host(control(), true);
    startStream();
    // The spike runs from frame 300 to 499, far above the level, and 768 samples take in all of it
    // and two more seconds.
    ASSERT_TRUE(pumpFor([&] { return control().currentSamples() >= 768; }));
    stop();
    EXPECT_EQ(host.count(), 0);
}

TEST_F(AlarmHandOverTest, AHostThatAcknowledgesLateLosesNoAlarmAndNoFrame)
{
    const Watchdog watchdog;
    // Only the first channel is quiet; the other two carry the test pattern, which reveals lost
    // frames.
    openQuiet(0x1);
    armAndSave({0});
    for (const unsigned int frame : {300u, 600u, 900u})
        ASSERT_TRUE(thresholds_.addSpike(0, frame, 3, 0, 101));
    recordWriter(3);
    AlarmHost host(control(), false);
    startStream();
    for (int alarm = 1; alarm <= 3; ++alarm) {
        ASSERT_TRUE(pumpFor([&] { return host.count() == alarm; }));
        const int blocks = writer_->blocks();
        // Lets the simulator's clock run on by 2000 without an acknowledgement; in that time
        // neither a block may be written nor another alarm arrive.
        const double later = sim().now() + 2000;
        ASSERT_TRUE(pumpFor([&] { return sim().now() > later; }));
        EXPECT_EQ(writer_->blocks(), blocks) << "the stream waits for the host";
        EXPECT_EQ(host.count(), alarm);
        host.acknowledge();
    }
    ASSERT_TRUE(pumpFor([&] { return control().currentSamples() >= 1280; }));
    stop();
    ASSERT_EQ(host.count(), 3);
    EXPECT_EQ(host.alarms[1][3].toDouble(), 602.0 / 128);
    EXPECT_EQ(host.alarms[2][3].toDouble(), 902.0 / 128);
    auto raw = writer_->raw();
    // The quiet channel with its spikes does not follow the pattern, so it is left out of the
    // check.
    raw[0].clear();
    EXPECT_EQ(patternFault(raw), "");
    EXPECT_GE(raw[1].size(), 1280u);
}

// Reads and saves thresholds five times while pages are streaming and alarms keep coming. Each
// exchange must stand on the wire between its own 20,3 and 20,4, and the pages must still show an
// unbroken pattern.
TEST_F(AlarmHandOverTest, ThresholdExchangesWhileStreamingPagesRunInsideThePause)
{
    const Watchdog watchdog;
    openQuiet(0x1);
    armAndSave({0});
    // A spike every 150 frames keeps alarms coming through all the rounds, so hand-overs and
    // exchanges overlap.
    for (unsigned int frame = 100; frame < 20000; frame += 150)
        ASSERT_TRUE(thresholds_.addSpike(0, frame, 3, 0, 101));
    PageHost pages(control());
    AlarmHost alarms(control(), true);
    ASSERT_TRUE(startAcquiring());
    control().setTransmittingToDisplay(true);
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(pumpFor([&] { return pages.pages(2) >= 10 * (round + 1); }));
        // Limits the log to this round, so that exactly two 20,4 frames mark the end of both
        // exchanges.
        sim().clearWireLog(0);
        ASSERT_TRUE(control().readThreshold(1));
        control().saveThreshold(1);
        // The member returns inside its bracket; the resume follows on the link thread.
        ASSERT_TRUE(pumpFor([this] { return count(wireFramesAndPackets(0), "20,4") == 2; }));
        std::vector<std::string> frames;
        for (const std::string& event : wireFramesAndPackets(0)) {
            if (event == "20,3" || event == "20,4" || event == "24,1")
                frames.push_back(event);
        }
        // The read takes seven 24,1 frames and the save fifteen, each inside its own pair; other
        // traffic has been filtered out above.
        std::vector<std::string> expected{"20,3"};
        expected.insert(expected.end(), 7, "24,1");
        expected.push_back("20,4");
        expected.push_back("20,3");
        expected.insert(expected.end(), 15, "24,1");
        expected.push_back("20,4");
        EXPECT_EQ(frames, expected);
        // The level must survive each round of reading and saving unchanged.
        EXPECT_EQ(control().getAlarmLevel(0, 0), 100);
    }
    ASSERT_TRUE(pumpFor([&] { return alarms.count() >= 3; }));
    stop();
    auto raw = pages.raw();
    // Keeps the three velocity channels only; the quiet first one is then emptied, as it carries
    // no pattern.
    raw.resize(3);
    raw[0].clear();
    EXPECT_EQ(patternFault(raw), "");
}

}  // namespace
