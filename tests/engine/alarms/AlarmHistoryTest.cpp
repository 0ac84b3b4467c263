/*
 * Runs the alarm history of a whole control against the simulated instrument. A test opens the
 * control, arms alarm slots, fills the instrument's alarm memory and runs one pass on the link
 * thread; it then checks the wire log, the alarm file, the counters and the events fired. With one
 * module the pass reads the alarm sector (12,1) and writes minute records, while on the radio
 * network it reads a buffer (38,2) and raises one alarm event per module and slot. Later tests
 * cover what starts a pass: the end of the reader and the timer's procedure.
 */
#include "tests/engine/alarms/AlarmHistoryFiles.h"
#include "tests/engine/alarms/AlarmHistorySim.h"
#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/support/ZvkFileBuilder.h"

#include "standin/exports/SimControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::kStatusChange;
using zvtest::pumpFor;
using Records = zvtest::MinuteRecords;
using zvtest::fileBytes;
using zvtest::recordAt;

// Event numbers, as fired() takes them to pick out the events of one kind.
constexpr qint32 kSendMailReady = 7;
constexpr qint32 kAlarmReady = 8;
constexpr qint32 kMinuteSeconds = 60;
constexpr const char* kOne192 = "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n"
                                "node.0.site = Rome\nnode.0.alias = SIM00001\n";
// The radio on, three active modules, the instrument on the cable is module 1.
constexpr const char* kNetwork = "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n"
                                 "node.0.status.10 = 1\nnode.0.status.12 = 3\nnode.0.status.13 = 1\n";
constexpr shared::SystemTime kStart{2014, 3, 3, 5, 17, 4, 9, 0};

// Entries: the key of the minute and the slots that alarmed in it.
const std::vector<zvtest::AlarmHistorySim::Entry> kEntries{{1, 0x1}, {3, 0x2}, {3, 0x5}, {4, 0x1}, {6, 0x4}};

// The helpers build on each other: open() comes first, then the arming, then the alarm file and
// the instrument's memory. prepareOneModule() does all of this in the right order.
class AlarmHistoryTest : public zvtest::ControlOnSimFixture {
protected:
    // Pumps until kInfoError has fired before touching the history. The wire log and the recorded
    // events are cleared last, so that a test sees only what happens after the opening.
    void open(const std::string& config)
    {
        configure(config);
        ASSERT_TRUE(history_.loaded());
        ASSERT_EQ(control().Open("SIM00001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
        control().setPathFile(dir_.path() + u'/');
        control().alarmHistory().history().setEnabled(true);
        // The host acknowledges each alarm as it arrives.
        QObject::connect(&control(), &iozelvark::IOZelvark::alarmReady, &control(), [this] { control().endPlotAlarm(); });
        sim().clearWireLog(0);
        clearFired();
    }

    // One module with the three velocity slots armed.
    void armOneModule()
    {
        // Mask 0x07 sets bits 0 to 2, one for each slot, and the 3 after it is the number of alarm
        // channels so far.
        control().alarms().tables().setMask(0, 0, 0x07, 3);
        control().state().maxAlarms = 3;
    }

    // The recording's alarm file, made with minute records up to key 3.
    void writeAlarmFile()
    {
        // The path has to be formed first, since the file must lie where the control will look for
        // it.
        alarmFile_ = zvtest::formAlarmFilePath(control());
        ASSERT_FALSE(alarmFile_.isEmpty());
        zvtest::ZvkFileBuilder builder;
        builder.startTime(kStart).minuteRecord(1, {1, 0, 0}).minuteRecord(3, {1, 1, 0});
        // Matches the newest record above; the pass continues from this key.
        builder.moduleBlock().lastMinuteKey = 3;
        builder.write(QFile::encodeName(alarmFile_).toStdString());
        eventsOffset_ = builder.eventsOffset();
    }

    // One module, its alarm file and the five entries in the instrument's alarm sector.
    void prepareOneModule(std::int16_t writeTexts)
    {
        open(kOne192);
        armOneModule();
        writeAlarmFile();
        // The line counter starts at 4, the number the mail event is expected to carry later.
        setTexts(writeTexts, 4);
        ASSERT_TRUE(history_.setAlarmEntries(0, kEntries));
    }

    // Only the two arguments vary between tests; mail is on, with two events per mail, in each of
    // them.
    void setTexts(std::int16_t writeTexts, std::int32_t lineCounter)
    {
        shared::AlarmSettingsBlock block{};
        block.writeTexts = writeTexts;
        block.lineCounter = lineCounter;
        block.mail = 1;
        block.eventsPerMail = 2;
        control().setInfoAlarmToSend(block);
    }

    void runPass()
    {
        // The pass must run on the link thread, and runSynchronous holds the test until it is
        // done. Events posted meanwhile to the test's own thread are delivered by the
        // processEvents call that follows.
        control().runSynchronous([this] {
            control().alarmHistory().history().processAlarmMinutes();
            return iozelvark::IOZelvark::JobOutcome{};
        });
        QCoreApplication::processEvents();
    }

    Records minuteRecords() const { return zvtest::minuteRecordsOf(fileBytes(alarmFile_), eventsOffset_); }

    // Compares whole frames, so "12,1" does not match a longer frame that merely begins with it.
    bool wireHas(const std::string& frame) const
    {
        const auto frames = wireFramesAndPackets(0);
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }

    zvtest::AlarmHistorySim history_;
    QTemporaryDir dir_;
    QString alarmFile_;
    std::uint32_t eventsOffset_ = 0;
};

// The masks add up per slot. Key 1 with 0x1 gives 1 0 0; key 3 with 0x2 gives 1 1 0, then with 0x5
// (slots 0 and 2) 2 1 1; key 4 with 0x1 gives 3 1 1; key 6 with 0x4 gives 3 1 2. The total is 3 +
// 1 + 2 = 6.
TEST_F(AlarmHistoryTest, OneModuleEntriesBecomeMinuteRecordsOfTheAlarmFile)
{
    prepareOneModule(1);

    runPass();
    EXPECT_TRUE(wireHas("12,1"));
    // Running counts per slot; key 3 takes the last of its entries and replaces the file's.
    EXPECT_EQ(minuteRecords(), (Records{{1, 1, 0, 0}, {3, 2, 1, 1}, {4, 3, 1, 1}, {6, 3, 1, 2}}));
    const std::vector<std::uint8_t> bytes = fileBytes(alarmFile_);
    EXPECT_EQ(recordAt<shared::ZVKHeader>(bytes, 0).sections[shared::ZVKHeader::kEvents].size, 64u);
    const auto block = recordAt<shared::ZvkModuleBlock>(bytes, 1140);
    EXPECT_EQ(block.lastMinuteKey, 6u);
    EXPECT_EQ(block.lastKey, 6u);

    EXPECT_EQ(control().getOffLineAlarms(0), 1);
    EXPECT_EQ(control().getOffLineAlarms(1), 1);
    // Index 0 holds the key of the newest record, so the slots' counts begin at index 1.
    EXPECT_EQ(control().getCurrentAlarms(1), 3);
    EXPECT_EQ(control().getCurrentAlarms(3), 2);
    EXPECT_EQ(control().getPrecAlarms(1), 3);
    EXPECT_EQ(control().getCurrentAlarmTotal(), 6);
}

// The span begins at key 3, the record that was replaced, and ends at key 6: 17:04:09 plus 3 and 6
// minutes gives 17:07:09 and 17:10:09.
TEST_F(AlarmHistoryTest, TheReportGoesToTheRecordingsAlarmTextsAndTheMailFollows)
{
    prepareOneModule(1);
    runPass();

    const QString textPath = control().state().fileNames.alarmTextPath();
    ASSERT_FALSE(textPath.isEmpty());
    const std::vector<std::uint8_t> bytes = fileBytes(textPath);
    const std::string report(bytes.begin(), bytes.end());
    EXPECT_TRUE(report.starts_with("05/03/2014 17:07:09 - 05/03/2014 17:10:09 (step 1')\r\n"
                                   "Alarm from Zelvark: SIM00001\r\nSite: Rome\r\nAlias: SIM00001\r\n"
                                   "Start time: 05/03/2014 17:04:09\r\n@T6 M1 C1 A3 C2 A1 C3 A2 \r\n"))
        << report;
    EXPECT_TRUE(report.ends_with("Module: 1\r\n\tC1 A3:\tchannel NS, alarms: 3\r\n\tC2 A1:\tchannel EW, alarm:  1\r\n"
                                 "\tC3 A2:\tchannel UD, alarms: 2\r\n"))
        << report;
    ASSERT_TRUE(pumpFor([this] { return !fired(kSendMailReady).empty(); }));
    // The second argument is the line counter, still at the 4 set during preparation: the report
    // does not raise it.
    EXPECT_EQ(fired(kSendMailReady).front(), (QVariantList{1, 4.0}));
}

// Turning the texts off stops only the report and the mail; the four minute records are still
// written.
TEST_F(AlarmHistoryTest, WithoutTextsThereIsNoReportAndNoMail)
{
    prepareOneModule(0);
    runPass();
    EXPECT_EQ(minuteRecords().size(), 4u);
    EXPECT_TRUE(control().state().fileNames.alarmTextPath().isEmpty());
    EXPECT_TRUE(fired(kSendMailReady).empty());
}

// Three ways for the reading of the sector to go wrong: another marker, a sector count of 33, and
// a reply cut to 3. In the table a fault of 0 means none is set, and a cut of -1 leaves the reply
// whole.
TEST_F(AlarmHistoryTest, AFailedSectorReadEndsThePassWithoutRecords)
{
    const struct {
        const char* name;
        int fault;
        int value;
        int cut;
    } cases[] = {
        {"no SC", ZV_FAULT_SECTOR_MARKER, 'X' | 'Y' << 8, -1},
        {"33 sectors", ZV_FAULT_SECTOR_COUNT, 33, -1},
        {"short head", 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the control and writes the alarm file anew for each case, so the two records
        // expected below are the ones just written.
        prepareOneModule(0);
        if (c.fault != 0) {
            ASSERT_TRUE(sim().setFault(0, c.fault, c.value, false));
        }
        if (c.cut >= 0) {
            ASSERT_TRUE(sim().cutReply(0, 12, 1, c.cut));
        }
        runPass();
        EXPECT_EQ(minuteRecords(), (Records{{1, 1, 0, 0}, {3, 1, 1, 0}}));
        EXPECT_EQ(control().getOffLineAlarms(0), 0);
        EXPECT_EQ(control().getCurrentAlarmTotal(), 0);
    }
}

TEST_F(AlarmHistoryTest, NothingRunsUntilTheHistoryIsEnabled)
{
    open(kOne192);
    armOneModule();
    // Undoes the enabling done by open(). The pass must then stop before it sends anything, which
    // the missing 12,1 shows.
    control().alarmHistory().history().setEnabled(false);
    ASSERT_TRUE(history_.setAlarmEntries(0, kEntries));
    runPass();
    EXPECT_FALSE(wireHas("12,1"));
    EXPECT_EQ(control().getOffLineAlarms(0), 0);
}

// The start of acquisition clears the counters and reads the module's counters (38,3); a reply
// that is short, or longer than the control counts (two modules, the radio off), does not keep
// the acquisition from starting.
TEST_F(AlarmHistoryTest, TheStartOfAcquisitionClearsTheCountersAndReadsTheModuleCounters)
{
    // Two modules without the radio key that kNetwork sets.
    const std::string twoModules = std::string(kOne192) + "node.0.status.12 = 2\n";
    const struct {
        std::string config;
        int cut;
    } cases[] = {{kOne192, -1}, {kOne192, 4}, {kOne192, 0}, {twoModules, -1}};
    for (const auto& [config, cut] : cases) {
        SCOPED_TRACE(cut);
        open(config);
        armOneModule();
        ASSERT_TRUE(history_.setAlarmEntries(0, kEntries));
        runPass();
        // Proves that the counter is not zero beforehand; otherwise the 0 expected after the start
        // would show nothing.
        ASSERT_EQ(control().getCurrentAlarms(1), 3);
        if (cut >= 0) {
            ASSERT_TRUE(sim().cutReply(0, 38, 3, cut));
        }
        // Cleared after the pass, so a 38,3 found later can only come from the start of
        // acquisition.
        sim().clearWireLog(0);
        control().setAcquiring(true);
        ASSERT_TRUE(pumpFor([this] { return control().acquiring(); }));
        EXPECT_TRUE(wireHas("38,3"));
        EXPECT_EQ(control().getCurrentAlarms(1), 0);
        EXPECT_EQ(control().getOffLineAlarms(0), 0);
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return !control().acquiring(); }));
    }
}

// The reader's end runs one pass, but only while the history's timer is armed; the start of
// acquisition kills it.
TEST_F(AlarmHistoryTest, TheReadersEndRunsAPassWhileTheTimerIsArmed)
{
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed);
        open(kOne192);
        armOneModule();
        ASSERT_TRUE(history_.setAlarmEntries(0, kEntries));
        // Armed before the start only to show that the start kills it. For the armed case it
        // therefore has to be armed again once acquisition runs.
        control().alarmHistory().timer().arm();
        control().setAcquiring(true);
        ASSERT_TRUE(pumpFor([this] { return control().acquiring(); }));
        EXPECT_FALSE(control().alarmHistory().timer().armed());
        if (armed)
            control().alarmHistory().timer().arm();
        // Makes the simulated stream stop, which brings the reader to its end without the host
        // asking for it.
        ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_STOPS, 2, false));
        sim().clearWireLog(0);
        ASSERT_EQ(control().startTransmission(), 0);
        // Other statuses may follow the reader's end on a busy host; any 9 says it ended.
        ASSERT_TRUE(pumpFor([this] {
            const std::vector<QVariantList> statuses = fired(kStatusChange);
            return std::any_of(statuses.begin(), statuses.end(), [](const QVariantList& s) { return s[0].toInt() == 9; });
        }));
        EXPECT_EQ(wireHas("12,1"), armed);
        EXPECT_EQ(control().getOffLineAlarms(0), armed ? 1 : 0);
        // Kills the timer before the stop, so that it does not stay armed into the next round.
        control().alarmHistory().timer().kill();
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return !control().acquiring(); }));
    }
}

// The timer's procedure hands a pass to the link thread while the timer is armed.
TEST_F(AlarmHistoryTest, TheTimersProcedureRunsAPassWhileArmed)
{
    prepareOneModule(0);
    iozelvark::AlarmHistoryTimer& timer = control().alarmHistory().timer();
    // Called directly while the timer is not armed: no pass may be handed over.
    timer.timerAlarmHistory();
    // An empty job waits its turn on the link thread, so a pass handed over before it would show
    // on the wire by now.
    control().runSynchronous([] { return iozelvark::IOZelvark::JobOutcome{}; });
    EXPECT_FALSE(wireHas("12,1"));

    timer.arm();
    timer.timerAlarmHistory();
    // The procedure only hands the pass over and does not wait for it, hence the pumping. The
    // timer stays armed after the pass.
    EXPECT_TRUE(pumpFor([this] { return control().getOffLineAlarms(0) == 1; }));
    EXPECT_TRUE(timer.armed());
    timer.kill();
    EXPECT_FALSE(timer.armed());
}

// Module 1 arms slot 0, module 2 slots 0 and 1, module 3 none: three alarm channels.
class NetworkHistoryTest : public AlarmHistoryTest {
protected:
    void armNetwork()
    {
        // The last argument is the running number of alarm channels up to and including the
        // module: masks 0x01, 0x03 and 0x00 arm 1, 2 and 0 slots, which gives 1, 3 and 3.
        iozelvark::ThresholdTables& tables = control().alarms().tables();
        tables.setMask(0, 0, 0x01, 1);
        tables.setMask(0, 1, 0x03, 3);
        tables.setMask(0, 2, 0x00, 3);
        control().state().maxAlarms = 3;
    }

    // Records of four words in the ring: two written after a wrap, then an older run.
    static std::vector<std::uint16_t> ring()
    {
        // The first word of each record is its key, so the order is 12, 13, an empty record, 10,
        // 11. The newest is key 13, in the second place and not at the end.
        return {12, 2, 1, 1, 13, 3, 1, 2, 0, 0, 0, 0, 10, 1, 0, 0, 11, 1, 1, 0};
    }

    std::vector<QVariantList> alarms() const { return fired(kAlarmReady); }
};

// The counts 3, 1, 2 of record 13 go to the armed slots in order: module 1 slot 0, module 2 slot
// 0, module 2 slot 1. Module 3 arms nothing and gets no event. Each event starts at 13 x 60 = 780
// seconds and lasts 60.
TEST_F(NetworkHistoryTest, OneAlarmPerModuleAndSlotOfTheNewestRecord)
{
    open(kNetwork);
    armNetwork();
    ASSERT_TRUE(history_.setAlarmBuffer(0, ring()));
    runPass();
    ASSERT_TRUE(pumpFor([this] { return alarms().size() >= 3; }));
    const double start = 13.0 * kMinuteSeconds;
    EXPECT_EQ(alarms(), (std::vector<QVariantList>{{0, qint16{1}, qint16{0}, start, 60.0, 3.0, 0.0},
                                                   {0, qint16{2}, qint16{0}, start, 60.0, 1.0, 0.0},
                                                   {0, qint16{2}, qint16{1}, start, 60.0, 2.0, 0.0}}));
    EXPECT_TRUE(wireHas("38,2"));
    EXPECT_EQ(control().getCurrentAlarms(0), 13);

    // The same record again is not newer than the previous one.
    clearFired();
    runPass();
    EXPECT_TRUE(alarms().empty());
}

// The reply is cut to 100, so the pass must take nothing from it: no event, and the stored key
// stays 0.
TEST_F(NetworkHistoryTest, AShortBufferEndsThePassWithoutEvents)
{
    open(kNetwork);
    armNetwork();
    ASSERT_TRUE(history_.setAlarmBuffer(0, ring()));
    ASSERT_TRUE(sim().cutReply(0, 38, 2, 100));
    runPass();
    EXPECT_TRUE(alarms().empty());
    EXPECT_EQ(control().getCurrentAlarms(0), 0);
}

// The counters answer 0 outside their channels, before any pass and after the reset.
TEST_F(AlarmHistoryTest, CountersOutsideTheirRangeAndAfterTheReset)
{
    open(kOne192);
    EXPECT_EQ(control().members().call(62, {QVariant::fromValue(qint16{16})}).value<qint16>(), 0);
    EXPECT_EQ(control().members().call(62, {QVariant::fromValue(qint16{-1})}).value<qint16>(), 0);
    EXPECT_EQ(control().members().call(64, {QVariant::fromValue(qint16{0})}).value<qint16>(), 0);
    armOneModule();
    ASSERT_TRUE(history_.setAlarmEntries(0, kEntries));
    runPass();
    EXPECT_EQ(control().members().call(74).toInt(), 6);
    EXPECT_EQ(control().members().call(62, {QVariant::fromValue(qint16{16})}).value<qint16>(), 0);
    ASSERT_TRUE(control().Close());
    // The reopening has to wait until the control says that it is ready to close.
    ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    ASSERT_EQ(control().Open("SIM00001", 1), 0);
    EXPECT_EQ(control().members().call(74).toInt(), 0);
    EXPECT_EQ(control().getOffLineAlarms(0), 0);
}

}  // namespace
