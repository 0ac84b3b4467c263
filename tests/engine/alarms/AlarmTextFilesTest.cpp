/*
 * Checks the alarm lines a control writes while it saves a recording. Each alarm goes to the
 * recording's own text file and, with the serial and site added, to a file shared by the controls
 * under the same folder; a mail event follows at the end of the second. TextControl sets up the
 * engine state without an instrument and hands over seconds of alarms the way the detection's
 * thread does. The later tests cover the clearing of the shared file, also while two threads write
 * to it.
 */
#include "iozelvark/channels/ChannelDescriptor.h"
#include "iozelvark/naming/FileTime.h"
#include "tests/engine/control/ControlTestSupport.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr qint32 kSendMailReady = 7;
// The line expected for the one event that second() sends: 9.0 s after the start at 17:04:00, with
// the value 0.0123456 shown in thousandths and cut, not rounded, to 12.345.
constexpr const char* kLine = "05/03/2014 17:04:09.0  NORTH - SOUTH   12.345 mm/s";

// A missing file gives a marker text, so that it cannot be taken for a file that exists but is
// empty.
std::string contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// Text after the last line end is kept as a line of its own, so a line cut short still reaches the
// checks: "a\r\nb" gives "a" and "b", and "a\r\n" only "a".
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", at)) {
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    if (at != text.size())
        lines.push_back(text.substr(at));
    return lines;
}

// A control saving a recording to file with alarm texts on: serial SIM0000n, site Rome, slot 0
// recording the NORTH - SOUTH channel, the recording started at 17:04:00 on 5 March 2014.
class TextControl {
public:
    TextControl(const QString& root, const std::string& serial, const std::string& alias)
        : control_(std::make_unique<iozelvark::IOZelvark>())
        , recorder_(*control_)
    {
        iozelvark::EngineState& state = control_->state();
        state.savingOnFile = true;
        state.kindOfChannels = 1;
        state.instrument.serialNumber = serial;
        state.instrument.nameData = {shared::NameData::makeText("Rome"), shared::NameData::makeText(alias),
                                     shared::NameData::makeText("001 1"),
                                     shared::NameData::makeText("05-03-2014 17.04.00")};
        // Copied to the beginning of the channel table, which is slot 0, the slot named by the
        // alarm events below.
        const auto north = iozelvark::ChannelDescriptor::make("NORTH ", "SOUTH ", 0, 0, 0, 0);
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&north), sizeof north,
                    state.instrument.header.channelTable().begin());
        state.startFileTime = iozelvark::systemTimeToFileTime(shared::SystemTime{2014, 3, 3, 5, 17, 4, 0, 0});
        control_->setPathFile(root + u'/');
        setTexts(1, 10);
    }

    // Member 73 takes the settings block as an untyped pointer.
    void setTexts(std::int16_t writeTexts, std::int32_t lineCounter)
    {
        shared::AlarmSettingsBlock block{};
        block.writeTexts = writeTexts;
        block.lineCounter = lineCounter;
        control_->members().call(73, {QVariant::fromValue(static_cast<void*>(&block))});
    }

    // One second's hand-over of count alarms, as the detection's thread makes it.
    void second(int count, bool gapDownload = false)
    {
        // The calls belong together in this order: beginSecond, one writeAlarm for each alarm,
        // endSecond. An alarm's lines and the mail depend on the gap flag given at the beginning.
        iozelvark::AlarmTexts& texts = control_->alarmHistory().texts();
        texts.beginSecond(gapDownload);
        for (int i = 0; i < count; ++i)
            texts.writeAlarm(shared::AlarmEvent{0, 0, 0, 9.0, 1.0, 1.0, 0.0123456});
        texts.endSecond();
    }

    iozelvark::IOZelvark& control() { return *control_; }
    QString recordingFile() const { return control_->state().fileNames.alarmTextPath(); }
    QString allAlarmsFile() const { return control_->fileNameALM(); }
    std::vector<zvtest::EventRecorder::Fired> mails() const { return recorder_.firedWith(kSendMailReady); }

private:
    // Must stay declared before recorder_, which is built on the control and has to be destroyed
    // before it.
    std::unique_ptr<iozelvark::IOZelvark> control_;
    zvtest::EventRecorder recorder_;
};

class AlarmTextFilesTest : public ::testing::Test {
protected:
    void SetUp() override { zvtest::TestApplication::instance(); }
    void TearDown() override { QCoreApplication::processEvents(); }

    QTemporaryDir dir_;
};

// The alias equals the serial here, so the shared file's suffix leaves it out. The line counter
// goes from 10 to 12, once per alarm and not once per file, and the mail carries the new value.
TEST_F(AlarmTextFilesTest, EachAlarmGoesToBothFilesAndTheMailFollowsTheSecond)
{
    TextControl unit(dir_.path(), "SIM00001", "SIM00001");
    unit.second(2);
    EXPECT_EQ(contentOf(unit.recordingFile()), std::string(kLine) + "\r\n" + kLine + "\r\n");
    EXPECT_TRUE(unit.recordingFile().endsWith("/Events 05-03-2014 17.04.00.alm")) << unit.recordingFile().toStdString();
    const std::string aggregate = std::string(kLine) + " SIM00001 - Rome\r\n";
    EXPECT_EQ(contentOf(unit.allAlarmsFile()), aggregate + aggregate);
    ASSERT_TRUE(zvtest::pumpFor([&] { return !unit.mails().empty(); }));
    EXPECT_EQ(unit.mails().front().args, (QVariantList{1, 12.0}));
    EXPECT_EQ(unit.control().alarmHistory().texts().settings().lineCounter, 12);
}

// Carriage return and line feed each become a space, so "Ro\r\nme" is written as "Ro  me" with two
// spaces and the entry stays on one line.
TEST_F(AlarmTextFilesTest, TheSuffixNamesAnAliasThatIsNotTheSerialAndKeepsOneLine)
{
    TextControl unit(dir_.path(), "SIM00001", "Bridge");
    shared::NameData& names = unit.control().state().instrument.nameData;
    names.site = shared::NameData::makeText("Ro\r\nme");
    unit.second(1);
    EXPECT_EQ(contentOf(unit.allAlarmsFile()), std::string(kLine) + " SIM00001 - Ro  me - Bridge\r\n");
}

// The counter still grows from 10 to 11, although the shared file is not even created.
TEST_F(AlarmTextFilesTest, DuringAGapDownloadOnlyTheRecordingsFileAndNoMail)
{
    TextControl unit(dir_.path(), "SIM00001", "SIM00001");
    unit.second(1, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(contentOf(unit.recordingFile()), std::string(kLine) + "\r\n");
    EXPECT_FALSE(QFile::exists(unit.allAlarmsFile()));
    EXPECT_TRUE(unit.mails().empty());
    EXPECT_EQ(unit.control().alarmHistory().texts().settings().lineCounter, 11);
}

TEST_F(AlarmTextFilesTest, NoTextsWithoutTheFlagOrWithoutSavingToFile)
{
    for (const bool flagOff : {true, false}) {
        // A folder of its own for each case, so a file from the first cannot show up in the
        // second.
        QTemporaryDir root;
        TextControl unit(root.path(), "SIM00001", "SIM00001");
        if (flagOff)
            unit.setTexts(0, 10);
        else
            unit.control().state().savingOnFile = false;
        unit.second(2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(unit.allAlarmsFile())) << flagOff;
        EXPECT_TRUE(unit.recordingFile().isEmpty()) << flagOff;
        EXPECT_TRUE(unit.mails().empty()) << flagOff;
        EXPECT_EQ(unit.control().alarmHistory().texts().settings().lineCounter, 10) << flagOff;
    }
}

// The recording's file cannot be opened (a folder stands in its place): the line still
// reaches "All alarms.alm" and the counter still grows.
TEST_F(AlarmTextFilesTest, AnUnopenableRecordingFileDoesNotDropTheAggregateLine)
{
    TextControl unit(dir_.path(), "SIM00001", "SIM00001");
    // This first second creates the recording's file and fixes its path; only then can a folder be
    // put in its place.
    unit.second(1);
    const QString recording = unit.recordingFile();
    ASSERT_TRUE(QFile::remove(recording));
    ASSERT_TRUE(QDir().mkpath(recording));
    unit.second(1);
    const std::string aggregate = std::string(kLine) + " SIM00001 - Rome\r\n";
    EXPECT_EQ(contentOf(unit.allAlarmsFile()), aggregate + aggregate);
    EXPECT_EQ(unit.control().alarmHistory().texts().settings().lineCounter, 12);
}

TEST_F(AlarmTextFilesTest, ClearingEmptiesTheAggregateFileAndTheNextLineStartsItAgain)
{
    TextControl unit(dir_.path(), "SIM00001", "SIM00001");
    unit.second(3);
    // Member 96 clears the shared file. The file is emptied and not removed, since contentOf gives
    // an empty text and not its marker for a missing file.
    unit.control().members().call(96);
    EXPECT_EQ(contentOf(unit.allAlarmsFile()), "");
    unit.second(1);
    EXPECT_EQ(contentOf(unit.allAlarmsFile()), std::string(kLine) + " SIM00001 - Rome\r\n");
}

// Two controls hand alarms over on their own threads while the host empties the file again and
// again: every line stays whole, no hole of NULs appears, and after the last clearing the next
// line starts the file.
TEST_F(AlarmTextFilesTest, TwoControlsAndRepeatedClearingKeepWholeLines)
{
    constexpr int kSeconds = 300;
    TextControl first(dir_.path(), "SIM00001", "SIM00001");
    TextControl second(dir_.path(), "SIM00002", "SIM00002");
    ASSERT_EQ(first.allAlarmsFile(), second.allAlarmsFile());
    std::atomic<int> running{2};
    // Each thread hands over 1, 2, 3, 1, 2, 3 and so on alarms per second, 600 lines in 300
    // seconds, and counts itself out at the end.
    const auto raise = [&running](TextControl& unit) {
        for (int i = 0; i < kSeconds; ++i)
            unit.second(1 + i % 3);
        --running;
    };
    {
        const zvtest::Watchdog watchdog;
        std::thread a(raise, std::ref(first));
        std::thread b(raise, std::ref(second));
        int clearings = 0;
        // Goes on until both threads have finished, and for at least two rounds, so that each
        // control clears the file at least once.
        while (running > 0 || clearings < 2) {
            (clearings % 2 == 0 ? first : second).control().clearAllAlarmsFile();
            ++clearings;
            std::this_thread::yield();
        }
        a.join();
        b.join();
    }
    QCoreApplication::processEvents();

    const std::string text = contentOf(first.allAlarmsFile());
    // A write at an old position after the file was emptied would leave NUL bytes in front of it.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
    // Only the form of the lines is checked: how many survive depends on when the last clearing
    // fell.
    for (const std::string& line : linesOf(text))
        EXPECT_TRUE(line == std::string(kLine) + " SIM00001 - Rome" || line == std::string(kLine) + " SIM00002 - Rome")
            << line;

    // Both threads have ended by now, so the result is exact: the file holds the one line written
    // after this clearing.
    second.control().clearAllAlarmsFile();
    second.second(1);
    EXPECT_EQ(contentOf(first.allAlarmsFile()), std::string(kLine) + " SIM00002 - Rome\r\n");
}

}  // namespace
