/*
 * Checks the opening, repair, export and replay of alarm files. Test files come from stored golden
 * bytes or from ZvkFileBuilder and are written to a temporary directory, so a writable opening
 * never changes a golden file. The first fixture calls AlarmFileOpener and ZvkExport directly and
 * looks at results and bytes; the second goes through a control and waits for its events, because
 * export and replay report back later. Two kinds of file matter throughout: minute records, which
 * can be completed and exported, and live alarm records, which can only be replayed.
 */
#include "tests/engine/alarms/ZvkGolden.h"
#include "tests/engine/control/ControlTestSupport.h"
#include "tests/support/OpenAccess.h"
#include "tests/support/ZvkFileBuilder.h"

#include "iozelvark/IOZelvark.h"
#include "iozelvark/alarms/AlarmFileOpener.h"
#include "iozelvark/alarms/ZvkExport.h"
#include "iozelvark/naming/FileNames.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zvtest::pumpFor;
using zvtest::readFile;
using zvtest::ZvkFileBuilder;

constexpr qint32 kInfoError = 2;
constexpr qint32 kAlarmReady = 8;
// The module block of these files starts right behind the header, so the block's fields are
// addressed as kBlock plus an offset.
constexpr std::size_t kBlock = sizeof(shared::ZVKHeader);
// Within a section entry the offset is at byte 8 and the size at byte 12. Entry 4 describes the
// events and entry 0 the module block.
constexpr std::size_t kEventsSizeField = offsetof(shared::ZVKHeader, sections) + 4 * sizeof(shared::ZvkSection) + 12;
constexpr std::size_t kEventsOffsetField = kEventsSizeField - 4;
constexpr std::size_t kModulesOffsetField = offsetof(shared::ZVKHeader, sections) + 8;

// The template argument decides how many bytes are overwritten, so callers name it: a plain 0
// would be an int and would also clear the two bytes behind a 16-bit field. The caller keeps at +
// sizeof value within the buffer.
template <typename Value>
void patch(std::vector<std::uint8_t>& bytes, std::size_t at, Value value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename Value>
Value valueAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    Value value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The last value is derived from the channel, 0.5 for channel 2, so that records of different
// channels differ in it too.
shared::AlarmEvent event(double start, std::int16_t channel)
{
    return {0, 0, channel, start, 1.0, 1.0, 0.25 * channel};
}

// Three AlarmEvent records of the live detection; the module block's minute key is 0 and the
// declared events size stays 0.
ZvkFileBuilder z4()
{
    ZvkFileBuilder file;
    file.alarmEvent(event(12.0, 0)).alarmEvent(event(14.5, 1)).alarmEvent(event(30.0, 2)).declaredEventsSize(0);
    return file;
}

// Minute records of three channels (mask 0x07) with the keys 5, 5, 6, 7, 7, 7, 9, 9.
ZvkFileBuilder z3()
{
    ZvkFileBuilder file;
    // The name, serial number, site and start time all appear in the exported text, so a change
    // here also changes the golden files.
    file.name("Alarms 05-03-2014 17.04.09.zvk")
        .serial("QMA/0001")
        .siteAndAlias("Rome", "Bridge")
        .startTime({2014, 3, 3, 5, 17, 4, 9, 0});
    // Repeated keys are the point of this data: of the two records with key 5 the later is {2, 0,
    // 1}, and of the three with key 7 it is {3, 2, 1}. The last row holds an eight-digit number to
    // test the width of a column.
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> records = {
        {5, {1, 0, 0}}, {5, {2, 0, 1}}, {6, {0, 3, 0}}, {7, {1, 1, 1}},
        {7, {2, 1, 1}}, {7, {3, 2, 1}}, {9, {0, 0, 4}}, {9, {12345678, 0, 5}}};
    for (const auto& [key, counts] : records)
        file.minuteRecord(key, counts);
    // The block's keys have to agree with the first and last record above.
    file.moduleBlock().lastMinuteKey = 9;
    file.moduleBlock().firstKey = 5;
    file.moduleBlock().lastKey = 9;
    return file;
}

class ZvkFileTest : public ::testing::Test {
protected:
    // Both write helpers use the same default name, so a second call within a test replaces the
    // file of the first.
    QString write(const ZvkFileBuilder& file, const QString& name = QStringLiteral("alarms.zvk"))
    {
        const QString path = dir_.filePath(name);
        file.write(path.toStdString());
        return path;
    }

    QString writeBytes(const std::vector<std::uint8_t>& bytes, const QString& name = QStringLiteral("alarms.zvk"))
    {
        const QString path = dir_.filePath(name);
        zvtest::writeFile(path, bytes);
        return path;
    }

    static std::optional<iozelvark::OpenedAlarmFile> open(const QString& path, bool writable)
    {
        return iozelvark::AlarmFileOpener::openAlarmFile(path.toStdString(), writable);
    }

    QTemporaryDir dir_;
};

// Each patch of the one-module file made by the creation is refused, read-only and writable,
// and a writable opening leaves the refused file as it was.
TEST_F(ZvkFileTest, OpeningRejectsEachDamagedFile)
{
    const std::vector<std::uint8_t> z1 = readFile(zvtest::goldenPath("Z1.zvk"));
    ASSERT_EQ(z1.size(), 1664u);
    // The undamaged bytes must open, otherwise the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(open(writeBytes(z1), true));
    // Each entry breaks one thing only. The file has 1664 bytes, so an events offset of 1665 is
    // the first one past the end, while 1664 itself is valid and means an empty area.
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> damages = {
        {"identity byte", [](auto& b) { b[7] = 'x'; }},
        {"C = 0", [](auto& b) { patch<std::uint16_t>(b, kBlock + 24, 0); }},
        {"C = 385", [](auto& b) { patch<std::uint16_t>(b, kBlock + 24, 385); }},
        {"N = 0", [](auto& b) { patch<std::uint16_t>(b, kBlock + 22, 0); }},
        {"N = 65", [](auto& b) { patch<std::uint16_t>(b, kBlock + 22, 65); }},
        {"rate 0", [](auto& b) { patch<std::uint32_t>(b, kBlock + 16, 0); }},
        {"site 0", [](auto& b) { patch<std::uint16_t>(b, kBlock + 20, 0); }},
        {"EVENTS past the end", [](auto& b) { patch<std::uint32_t>(b, kEventsOffsetField, 1665); }},
        {"EVENTS inside the header", [](auto& b) { patch<std::uint32_t>(b, kEventsOffsetField, 0); }},
        {"EVENTS inside the module block", [](auto& b) { patch<std::uint32_t>(b, kEventsOffsetField, kBlock + 392); }},
        {"SMODULES inside the header", [](auto& b) { patch<std::uint32_t>(b, kModulesOffsetField, 1000); }},
        {"module block past the end", [](auto& b) { patch<std::uint32_t>(b, kModulesOffsetField, 1400); }},
        {"header cut short", [](auto& b) { b.resize(1100); }},
    };
    for (const auto& [what, damage] : damages) {
        // Starts again from the good bytes, so damages do not add up.
        std::vector<std::uint8_t> bytes = z1;
        damage(bytes);
        const QString path = writeBytes(bytes);
        EXPECT_FALSE(open(path, false)) << what;
        EXPECT_FALSE(open(path, true)) << what;
        // Checked after the writable attempt: the refusal has to come before any repair is
        // written.
        EXPECT_EQ(readFile(path), bytes) << what;
    }
    EXPECT_FALSE(open(dir_.filePath(QStringLiteral("missing.zvk")), false));
}

TEST_F(ZvkFileTest, AnEmptyEventsAreaGivesKeysOfMinusOne)
{
    const auto opened = open(writeBytes(readFile(zvtest::goldenPath("Z1.zvk"))), true);
    ASSERT_TRUE(opened);
    // -1 tells an empty area from one whose first key is 0, as in the live file further down.
    EXPECT_EQ(opened->firstKey, -1);
    EXPECT_EQ(opened->lastKey, -1);
    EXPECT_EQ(opened->wordCount, 0u);
    // New records would go to the end of the file, since there are none yet.
    EXPECT_EQ(opened->position, 1664);
    EXPECT_EQ(opened->block.channelCount, 6);
}

// Six channels make records of 28 bytes; 66 bytes are two whole records and 10 of a third.
TEST_F(ZvkFileTest, AWritableOpeningCompletesTheLastMinuteRecord)
{
    ZvkFileBuilder z5;
    // A record is a 4-byte key and one 4-byte count per channel, so 4 + 6 * 4 = 28 bytes.
    z5.channels(6).mask(0, 0x3F).minuteRecord(5, {1, 2, 3, 4, 5, 6}).minuteRecord(7, {0, 0, 0, 0, 0, 1});
    // The fragment holds key 9, the count 1 and the first two bytes of the count 2, all with the
    // low byte first.
    z5.rawEvents({9, 0, 0, 0, 1, 0, 0, 0, 2, 0});
    z5.moduleBlock().lastMinuteKey = 7;
    // The header still counts the two whole records.
    z5.declaredEventsSize(56);
    const std::uint32_t events = z5.eventsOffset();
    const QString path = write(z5);
    const std::vector<std::uint8_t> before = readFile(path);
    ASSERT_EQ(before.size(), events + 66u);

    // Reading only, the file is left alone and the position is behind the second whole record, at
    // 2 * 28 = 56.
    const auto readOnly = open(path, false);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(readOnly->position, events + 56);

    const auto opened = open(path, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->firstKey, 5);
    EXPECT_EQ(opened->lastKey, 9);
    // Counts the whole words found before the completion, 66 / 4 = 16, whereas the position
    // already lies behind the completed third record, at 3 * 28 = 84.
    EXPECT_EQ(opened->wordCount, 16u);
    EXPECT_EQ(opened->position, events + 84);
    const std::vector<std::uint8_t> after = readFile(path);
    ASSERT_EQ(after.size(), events + 84u);
    // Within the old length just three fields may change: the events size in the header and the
    // first and last key in the module block. The fragment's own bytes stay as they were.
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + events + 66),
              [&] {
                  std::vector<std::uint8_t> expected = before;
                  patch<std::uint32_t>(expected, kEventsSizeField, 84);
                  patch<std::uint32_t>(expected, kBlock + 8, 5);
                  patch<std::uint32_t>(expected, kBlock + 12, 9);
                  return expected;
              }());
    // The 18 bytes missing from the third record are filled with zeros, so its incomplete count 2
    // is still read as 2.
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + events + 66, after.end()), std::vector<std::uint8_t>(18, 0));
}

TEST_F(ZvkFileTest, AWritableOpeningNeverTouchesLiveAlarmRecords)
{
    const QString path = write(z4());
    const std::vector<std::uint8_t> before = readFile(path);
    const auto opened = open(path, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(opened->firstKey, 0);
    // The three records take 120 bytes, 30 words, although the header declares a size of 0. The
    // count therefore comes from the file's real length.
    EXPECT_EQ(opened->wordCount, 30u);
}

TEST_F(ZvkFileTest, TheStoredZ3IsTheBuildersFile)
{
    // Ties the stored file to z3(), so that a change in the builder or its data shows up here and
    // not only as a puzzling difference in the export.
    zvtest::expectGolden("Z3.zvk", z3().bytes());
}

TEST_F(ZvkFileTest, TheExportPrintsTheLastRecordOfEveryKey)
{
    const QString path = write(z3());
    iozelvark::ZvkExport exporter;
    ASSERT_EQ(exporter.exportZVKFile(path.toStdString()), 0);
    zvtest::expectGolden("Z3.zvk.txt", readFile(path + ".txt"));
}

TEST_F(ZvkFileTest, TheExportPrintsAWholeNameFieldAndNothingPastIt)
{
    ZvkFileBuilder file = z3();
    // Fills the field to its last byte and leaves no room for a terminating zero. The export has
    // to stop at the field's width, or it would run on into the data behind it.
    file.name(std::string(256, 'N'));
    const QString path = write(file);
    iozelvark::ZvkExport exporter;
    ASSERT_EQ(exporter.exportZVKFile(path.toStdString()), 0);
    const std::vector<std::uint8_t> text = readFile(path + ".txt");
    const std::string expected = "Original file:\r\n" + std::string(256, 'N') + "\r\n\r\nStart time:\r\n";
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

// Numbers as wide as their column or wider still end in a blank, and control characters in the
// texts become blanks, so that every block and every row reads back.
TEST_F(ZvkFileTest, TheExportKeepsColumnsApartAndTextsOnTheirLines)
{
    ZvkFileBuilder file = z3();
    // Each control character becomes one blank, so \r\n gives two. The texts are then padded to 22
    // characters: "Ro  me" has 6 and gets 16, "Bri dge " has 8 and gets 14.
    file.siteAndAlias("Ro\r\nme", "Bri\tdge\x7F");
    // Keys and counts are printed as signed numbers, so 0x80000000 appears as -2147483648. Eleven
    // characters are wider than the column, and the blank after them is what keeps the row
    // readable.
    file.minuteRecord(0x80000000u, {0x80000000u, 12345678, 0x7FFFFFFFu});
    const QString path = write(file);
    iozelvark::ZvkExport exporter;
    ASSERT_EQ(exporter.exportZVKFile(path.toStdString()), 0);
    const std::vector<std::uint8_t> bytes = readFile(path + ".txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Site:\r\nRo  me" + std::string(16, ' ') + "\r\n\r\nSerial number:"), std::string::npos) << text;
    EXPECT_NE(text.find("Alias:\r\nBri dge " + std::string(14, ' ') + "\r\n\r\nSampling rate:"), std::string::npos) << text;
    const std::string lastRow = "-2147483648 -2147483648 12345678 2147483647 \r\n";
    ASSERT_GE(text.size(), lastRow.size());
    EXPECT_EQ(text.substr(text.size() - lastRow.size()), lastRow);
}

// A start that is no date is printed as such, for the start and the end alike.
TEST_F(ZvkFileTest, TheExportPrintsAnInvalidStartAsInvalid)
{
    // The fields run year, month, weekday, day, hour and so on. The cases are month 13, 30
    // February, hour 24 and all zeros.
    const shared::SystemTime starts[] = {{2014, 13, 3, 5, 17, 4, 9, 0}, {2014, 2, 3, 30, 17, 4, 9, 0},
                                         {2014, 3, 3, 5, 24, 4, 9, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (const shared::SystemTime& start : starts) {
        ZvkFileBuilder file = z3();
        file.startTime(start);
        const QString path = write(file);
        iozelvark::ZvkExport exporter;
        // A bad date does not fail the export; only the two time lines change.
        ASSERT_EQ(exporter.exportZVKFile(path.toStdString()), 0);
        const std::vector<std::uint8_t> text = readFile(path + ".txt");
        const std::string expected = "Start time:\r\ninvalid\r\n\r\nEnd time:\r\ninvalid\r\n\r\nSite:";
        EXPECT_NE(std::string(text.begin(), text.end()).find(expected), std::string::npos) << start.month << " " << start.day;
    }
}

TEST_F(ZvkFileTest, TheExportRefusals)
{
    iozelvark::ZvkExport exporter;
    // The result codes differ by cause: 35 for live records, 6 for an empty path and 1 for a file
    // that is missing or does not open. The refusals must not leave a text file behind where this
    // is checked.
    const QString live = write(z4(), QStringLiteral("live.zvk"));
    EXPECT_EQ(exporter.exportZVKFile(live.toStdString()), 35);
    EXPECT_FALSE(QFile::exists(live + ".txt"));
    EXPECT_EQ(exporter.exportZVKFile(""), 6);
    EXPECT_EQ(exporter.exportZVKFile(dir_.filePath(QStringLiteral("missing.zvk")).toStdString()), 1);
    std::vector<std::uint8_t> damaged = z3().bytes();
    damaged[0] = 'x';
    EXPECT_EQ(exporter.exportZVKFile(writeBytes(damaged, QStringLiteral("damaged.zvk")).toStdString()), 1);
    // Copies z3() and moves only its events offset, so the records are intact but the header
    // points into itself.
    const QString intoHeader = write(ZvkFileBuilder(z3()).sectionOffset(shared::ZVKHeader::kEvents, 0),
                                     QStringLiteral("events-in-header.zvk"));
    EXPECT_EQ(exporter.exportZVKFile(intoHeader.toStdString()), 1);
    EXPECT_FALSE(QFile::exists(intoHeader + ".txt"));
}

// A control bound to no instrument, its alarm file formed under the temporary root.
class AlarmFileControlTest : public ZvkFileTest {
protected:
    void SetUp() override
    {
        control_ = std::make_unique<iozelvark::IOZelvark>();
        recorder_ = std::make_unique<zvtest::EventRecorder>(*control_);
        // The root has to be set before the path is built, since the alarm file's path is formed
        // under it.
        control_->setPathFile(dir_.path() + "/");
        alarmPath_ = control_->state().fileNames.buildFilePath(iozelvark::FileNames::kAlarmFile, "Rome", "Alarms",
                                                               "05-03-2014 17.04.09");
        ASSERT_FALSE(alarmPath_.isEmpty());
    }

    void TearDown() override
    {
        // The recorder refers to the control and has to go before it. Processing events afterwards
        // clears what is still queued, so it cannot reach the next test.
        recorder_.reset();
        control_.reset();
        QCoreApplication::processEvents();
    }

    // Returns the arguments of every event recorded so far, not only the new ones, so tests that
    // wait twice compare the size or look at the last entry.
    std::vector<QVariantList> fired(qint32 dispid) const
    {
        std::vector<QVariantList> args;
        for (const auto& event : recorder_->firedWith(dispid))
            args.push_back(event.args);
        return args;
    }

    std::unique_ptr<iozelvark::IOZelvark> control_;
    std::unique_ptr<zvtest::EventRecorder> recorder_;
    QString alarmPath_;
};

TEST_F(AlarmFileControlTest, TheReplayOffersOnlyTheRecordsInsideItsWindow)
{
    const zvtest::Watchdog watchdog;
    z4().write(alarmPath_.toStdString());
    ASSERT_EQ(control_->alarmFile().path(), alarmPath_);
    // Holding the file's lock keeps the replay from finishing, which makes the busy state below
    // certain to be seen. Without it the replay could be over before readyToExit() is asked.
    control_->alarmFile().lock().lock();
    control_->plotAlarmFrame(10, 5, 0);
    EXPECT_FALSE(control_->readyToExit());
    control_->alarmFile().lock().unlock();
    ASSERT_TRUE(pumpFor([this] { return control_->readyToExit(); }));
    // The replay being over does not mean that its events have been delivered, so the queue is
    // processed once more before they are counted.
    QCoreApplication::processEvents();
    // Only the record at 12.0 may come through. The one at 30.0 is far outside, and the one at
    // 14.5 is left out as well, although it starts less than 5 after 10.
    const shared::AlarmEvent first = event(12.0, 0);
    EXPECT_EQ(fired(kAlarmReady), (std::vector<QVariantList>{{-1, QVariant::fromValue(qint16{0}), QVariant::fromValue(qint16{0}),
                                                              12.0, 1.0, 1.0, first.peak}}));
}

TEST_F(AlarmFileControlTest, AFileBoundReplayOffersEveryRecordWithoutWaiting)
{
    const zvtest::Watchdog watchdog;
    z4().write(alarmPath_.toStdString());
    // The last argument is 1 here and 0 in the windowed replay above. The range 0 to 100 covers
    // all three records.
    control_->plotAlarmFrame(0, 100, 1);
    ASSERT_TRUE(pumpFor([this] { return fired(kAlarmReady).size() == 3; }));
    const auto offered = fired(kAlarmReady);
    // Argument 3 is the start and argument 2 the channel, so these lines check that the records
    // arrive in file order.
    EXPECT_EQ(offered[1][3].toDouble(), 14.5);
    EXPECT_EQ(offered[2][2].value<qint16>(), 2);
    EXPECT_TRUE(pumpFor([this] { return control_->readyToExit(); }));
}

TEST_F(AlarmFileControlTest, TheExportResultArrivesAsInfoError)
{
    const zvtest::Watchdog watchdog;
    const QString path = write(z3());
    control_->exportZVKFile(path);
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    // The first argument is the result code that exportZVKFile() of ZvkExport returns: 0 here, and
    // 6 for the empty path below.
    EXPECT_EQ(fired(kInfoError), (std::vector<QVariantList>{{0, 0}}));
    EXPECT_TRUE(QFile::exists(path + ".txt"));
    control_->exportZVKFile(QString());
    ASSERT_TRUE(pumpFor([this] { return fired(kInfoError).size() == 2; }));
    EXPECT_EQ(fired(kInfoError).back(), (QVariantList{6, 0}));
}

// Files the user may read but not write (an archive, another user's folder) are exported and
// replayed: both readers ask for reading only, the repair of a writable opening for both.
TEST_F(AlarmFileControlTest, TheReadersOpenTheAlarmFileForReadingOnly)
{
    using Access = platform::File::Access;
    const zvtest::Watchdog watchdog;
    const std::string minutes = write(z3()).toStdString();
    z4().write(alarmPath_.toStdString());
    // Recording starts after the files are written, so the writable openings of the setup are not
    // in the lists.
    platform::File::recordOpens();
    control_->exportZVKFile(QString::fromStdString(minutes));
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    EXPECT_EQ(zvtest::accessesOf(minutes), std::vector<Access>{Access::ReadOnly});
    control_->plotAlarmFrame(0, 100, 1);
    // Also waits for the replay to end, so that it is no longer busy with the file when the opens
    // are compared.
    ASSERT_TRUE(pumpFor([this] { return fired(kAlarmReady).size() == 3 && control_->readyToExit(); }));
    EXPECT_EQ(zvtest::accessesOf(alarmPath_.toStdString()), std::vector<Access>{Access::ReadOnly});
    ASSERT_TRUE(open(QString::fromStdString(minutes), true));
    // Expects the ReadWrite alone, without the ReadOnly checked earlier for the same path. This
    // opening is the counterpart that shows the recording can tell the two apart.
    EXPECT_EQ(zvtest::accessesOf(minutes), std::vector<Access>{Access::ReadWrite});
}

TEST_F(AlarmFileControlTest, TheMembersAnswerByName)
{
    const zvtest::Watchdog watchdog;
    z4().write(alarmPath_.toStdString());
    const auto& members = control_->members();
    EXPECT_EQ(members.call(QStringLiteral("readyToExit")).toBool(), true);
    // All three arguments are passed as doubles, and the member table has to convert them to what
    // the method takes.
    members.call(QStringLiteral("plotAlarmFrame"), {10.0, 5.0, 0.0});
    ASSERT_TRUE(pumpFor([this] { return !fired(kAlarmReady).empty() && control_->readyToExit(); }));
    // The same table also answers by number; 65 is the export, and its result arrives as an info
    // event like that of the direct call.
    members.call(65, {write(z3())});
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    EXPECT_EQ(fired(kInfoError).front(), (QVariantList{0, 0}));
}

}  // namespace
