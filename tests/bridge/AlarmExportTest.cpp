// The text export of ".zvk" alarm files: the golden text, the result codes and the files that
// must be read with care (partial records, long fields, numbers wider than their fields).

#include "tests/bridge/BridgeFixture.h"
#include "tests/support/FifoPeer.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zvtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Binary mode keeps each CR LF as written. A file that cannot be opened reads as empty text, which
// exported() relies on when no text was made.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The bytes the builder stands for, to compare with the file on disk after an export: the export
// must leave its input unchanged.
std::string builtText(const ZvkFileBuilder& zvk)
{
    const std::vector<std::uint8_t> bytes = zvk.bytes();
    return {bytes.begin(), bytes.end()};
}

// The file of the golden export: one module with three channels, a start just before midnight
// and the keys 5, 5, 6, 7, 7, 7, 9, 9.
ZvkFileBuilder goldenFixture()
{
    ZvkFileBuilder zvk;
    // The time's fields are year, month, day of the week, day, hour, minute, second and
    // millisecond: Thursday, 31 January 2013, 23:30.
    zvk.name("Alarms/QM3-2001/31-01-2013 23-30-00.zvk")
        .serial("QM3/2001        ")
        .siteAndAlias("SITE 1", "ZELVARK 1")
        .startTime({2013, 1, 4, 31, 23, 30, 0, 0});
    // lastMinuteKey matches the last record's key; a 0 here is refused with 43. lastKey is the
    // length in minutes, so 60 puts the end at 00:30 on the next day, in another month.
    zvk.moduleBlock().lastMinuteKey = 9;
    zvk.moduleBlock().lastKey = 60;
    // Repeated keys are deliberate: the golden text fixes what the export makes of several records
    // in the same minute.
    zvk.minuteRecord(5, {1, 0, 0}).minuteRecord(5, {2, 1, 0}).minuteRecord(6, {3, 1, 0});
    zvk.minuteRecord(7, {3, 2, 0}).minuteRecord(7, {4, 2, 1}).minuteRecord(7, {5, 3, 1});
    zvk.minuteRecord(9, {6, 3, 1}).minuteRecord(9, {7, 4, 2});
    return zvk;
}

// Gives each test its own temporary directory, so the text file made beside the input cannot be
// left over from another test.
class AlarmExportTest : public BridgeFixture {
protected:
    std::filesystem::path pathOf(const std::string& name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

    // Writes the fixture and exports it; the text, empty when no ".txt" was made.
    std::string exported(const ZvkFileBuilder& zvk, std::int32_t expected = 0)
    {
        // The result is checked with EXPECT, not ASSERT, so the caller still gets the text and its
        // own checks run after a wrong code.
        const std::filesystem::path zvkPath = pathOf("alarms.zvk");
        zvk.write(zvkPath);
        EXPECT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), expected);
        return fileText(zvkPath.string() + ".txt");
    }

    QTemporaryDir dir_;
};

TEST_F(AlarmExportTest, GoldenFixtureExportsToTheGoldenText)
{
    const ZvkFileBuilder zvk = goldenFixture();
    const std::filesystem::path zvkPath = pathOf("golden.zvk");
    zvk.write(zvkPath);
    // Drops messages logged so far, so that the exact comparison below sees those of this export
    // alone.
    sink().take();

    ASSERT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), 0);

    // Compared byte for byte, so a change in spacing, line ends or row order fails here.
    EXPECT_EQ(fileText(zvkPath.string() + ".txt"), fileText(ZV_BRIDGE_TEST_DATA "/alarm-export.txt"));
    EXPECT_EQ(fileText(zvkPath), builtText(zvk));
    // A successful export logs its lock and unlock, in this order, and nothing else.
    EXPECT_EQ(logTexts(sink().take()), (std::vector<std::string>{"Lock exportZVK2TXT", "Unlock exportZVK2TXT"}));
}

// One way to spoil the golden file. The text in what also becomes the test's name, so it has to
// stay unique after its blanks turn into underscores.
struct RejectedCase {
    const char* what;
    std::int32_t result;
    std::function<void(ZvkFileBuilder&)> craft;
};

class AlarmExportResultTest : public AlarmExportTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(AlarmExportResultTest, RefusedFileGivesItsCodeAndNoText)
{
    // Starting from a file that exports with 0 and changing one thing ties the code to that
    // change.
    ZvkFileBuilder zvk = goldenFixture();
    GetParam().craft(zvk);
    const std::filesystem::path zvkPath = pathOf("alarms.zvk");
    zvk.write(zvkPath);

    EXPECT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), GetParam().result);
    // The refusal has to come before the text file is made, or be followed by its removal.
    EXPECT_FALSE(std::filesystem::exists(zvkPath.string() + ".txt"));
}

// A last minute key of 0 has its own code, 43, though the records are still in the file; the other
// cases share 35. The offsets probe both ends of the file: 0xFFFFFF00 lies so near the top of 32
// bits that adding 256 would wrap to 0, so a bounds check must not add in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmExportResultTest,
    ::testing::Values(
        RejectedCase{"no minute record", 43, [](ZvkFileBuilder& z) { z.moduleBlock().lastMinuteKey = 0; }},
        RejectedCase{"foreign identity", 35, [](ZvkFileBuilder& z) { z.header().identity[31] = '!'; }},
        RejectedCase{"no channel", 35, [](ZvkFileBuilder& z) { z.channels(0); }},
        RejectedCase{"385 channels", 35, [](ZvkFileBuilder& z) { z.channels(385); }},
        RejectedCase{"no module", 35, [](ZvkFileBuilder& z) { z.moduleBlock().moduleCount = 0; }},
        RejectedCase{"65 modules", 35, [](ZvkFileBuilder& z) { z.moduleBlock().moduleCount = 65; }},
        RejectedCase{"rate 0", 35, [](ZvkFileBuilder& z) { z.moduleBlock().sampleRate = 0; }},
        RejectedCase{"site number 0", 35, [](ZvkFileBuilder& z) { z.moduleBlock().siteNumber = 0; }},
        RejectedCase{"events inside the header", 35, [](ZvkFileBuilder& z) { z.sectionOffset(shared::ZVKHeader::kEvents, 0); }},
        RejectedCase{"events inside the module block", 35,
                     [](ZvkFileBuilder& z) { z.sectionOffset(shared::ZVKHeader::kEvents, 1140 + 392); }},
        RejectedCase{"events past the end", 35,
                     [](ZvkFileBuilder& z) { z.sectionOffset(shared::ZVKHeader::kEvents, 0x7FFFFFF0); }},
        RejectedCase{"module block past the end", 35,
                     [](ZvkFileBuilder& z) { z.sectionOffset(shared::ZVKHeader::kModules, 0xFFFFFF00); }},
        RejectedCase{"module block across the end", 35,
                     [](ZvkFileBuilder& z) {
                         // Starts 100 bytes before the end, so the offset itself is inside the
                         // file but the block is not.
                         z.sectionOffset(shared::ZVKHeader::kModules, static_cast<std::uint32_t>(z.bytes().size() - 100));
                     }}),
    [](const ::testing::TestParamInfo<RejectedCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "rate 0"
        // becomes "rate_0".
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(AlarmExportTest, PathsThatAreNoAlarmFileGive35)
{
    const std::filesystem::path shortFile = pathOf("short.zvk");
    const std::vector<std::uint8_t> bytes = goldenFixture().bytes();
    // Cuts a valid file to its first 1000 bytes, so the length is the one thing wrong with it.
    std::ofstream(shortFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1000);
    sink().take();

    EXPECT_EQ(bridge().exportZVK2TXT(""), 35);
    EXPECT_EQ(bridge().exportZVK2TXT(nullptr), 35);
    EXPECT_EQ(bridge().exportZVK2TXT(shortFile.c_str()), 35);
    EXPECT_EQ(bridge().exportZVK2TXT(pathOf("missing.zvk").c_str()), 35);
    // Error 2 is the code for a file not found. Contains is used because the log covers four
    // calls, and the others may add messages of their own.
    EXPECT_THAT(logTexts(sink().take()), ::testing::Contains("verifyFormatFile errore! GetLastError returned 2"));
}

// A FIFO whose writer is waiting is not opened at all: refused as a missing file.
TEST_F(AlarmExportTest, AFifoUnderTheNameGives35WithoutOpeningIt)
{
    const FifoPeer fifo(pathOf("fifo.zvk").string(), builtText(goldenFixture()).substr(0, 64));
    // Without this check a FIFO that was not made would be a missing file, give the same 35 and
    // let the test pass for the wrong reason.
    ASSERT_TRUE(fifo.made());
    sink().take();

    EXPECT_EQ(bridge().exportZVK2TXT(fifo.path().c_str()), 35);
    // The same message as for a missing file, and no lock message: the refusal comes before the
    // export takes its lock.
    EXPECT_EQ(logTexts(sink().take()), (std::vector<std::string>{"verifyFormatFile errore! GetLastError returned 2"}));
    EXPECT_FALSE(std::filesystem::exists(fifo.path() + ".txt"));
}

TEST_F(AlarmExportTest, TextFileThatCannotBeCreatedGives1)
{
    const std::filesystem::path zvkPath = pathOf("alarms.zvk");
    goldenFixture().write(zvkPath);
    // A directory under the text's name makes creation fail even for a user whom file permissions
    // would not stop.
    std::filesystem::create_directory(pathOf("alarms.zvk.txt"));

    EXPECT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), 1);
    // Cleaning up after the failure must not remove what already stood under that name.
    EXPECT_TRUE(std::filesystem::is_directory(pathOf("alarms.zvk.txt")));
}

// A text file that cannot be written to its end (a full disk, a size limit) is a failure: 1,
// the result of a text file that cannot be made, and no partial text is left behind. The limit
// falls in the header text, in the rows of the last write and in a write amid many rows.
TEST_F(AlarmExportTest, AFailedWriteGives1AndRemovesThePartialText)
{
    ZvkFileBuilder many = goldenFixture();
    // Adds 2990 rows. With three channels a row takes 16 + 3 * 8 + 2 = 42 bytes, about 125000 in
    // all, so a limit of 70000 falls well inside the rows.
    for (std::uint32_t key = 10; key < 3000; ++key)
        many.minuteRecord(key, {key, 0, 1});
    const std::vector<std::pair<rlim_t, const ZvkFileBuilder*>> cases = {
        {0, nullptr}, {200, nullptr}, {450, nullptr}, {70000, &many}};
    const ZvkFileBuilder golden = goldenFixture();
    const std::filesystem::path zvkPath = pathOf("alarms.zvk");
    for (const auto& [limit, fixture] : cases) {
        SCOPED_TRACE(limit);
        const ZvkFileBuilder& zvk = fixture ? *fixture : golden;
        // The input is written before the limit applies, since the limit would cut it short as
        // well.
        zvk.write(zvkPath);
        std::int32_t result = 0;
        {
            // The inner scope lifts the limit before the checks and before the next round writes
            // its input.
            const FileSizeLimit smallDisk(limit);
            result = bridge().exportZVK2TXT(zvkPath.c_str());
        }
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(std::filesystem::exists(zvkPath.string() + ".txt"));
        // A failed export must leave the alarm file as it was; only the partial text goes.
        EXPECT_EQ(fileText(zvkPath), builtText(zvk));
    }
    // The input is still the long one from the last round. Exported without a limit it succeeds,
    // which shows that the limit caused the failure, and the size shows that 70000 fell within the
    // text.
    EXPECT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(zvkPath.string() + ".txt"), 70000u);
}

TEST_F(AlarmExportTest, EventsAreaEndingInsideARecordPrintsWholeRecordsAndLeavesTheFile)
{
    ZvkFileBuilder zvk = goldenFixture();
    // Six bytes are too few for a record, which needs a key and three counts. The golden text is
    // expected unchanged, so the fragment must not show up as a row for key 11.
    zvk.rawEvents({11, 0, 0, 0, 1, 0});
    const std::filesystem::path zvkPath = pathOf("partial.zvk");
    zvk.write(zvkPath);

    ASSERT_EQ(bridge().exportZVK2TXT(zvkPath.c_str()), 0);

    EXPECT_EQ(fileText(zvkPath.string() + ".txt"), fileText(ZV_BRIDGE_TEST_DATA "/alarm-export.txt"));
    EXPECT_EQ(fileText(zvkPath), builtText(zvk));
}

TEST_F(AlarmExportTest, OneModuleWithOneChannelUsesTheSingularLines)
{
    ZvkFileBuilder single;
    // 0x20 is bit 5, counted from 0, which stands for channel C6; the heading over the counts has
    // to use that name and not C1.
    single.channels(1).mask(0, 0x20);
    single.moduleBlock().lastMinuteKey = 3;
    single.minuteRecord(3, {8});

    const std::string text = exported(single);

    EXPECT_THAT(text, HasSubstr("\r\n\r\nModule:\r\n1\r\n\r\nChannel:\r\n1\r\n\r\nMask:\r\nM1 C6 \r\n"));
    EXPECT_THAT(text, HasSubstr("[samples]       [C6]    \r\n3               8       \r\n"));
}

TEST_F(AlarmExportTest, SeveralModulesListEveryMaskAndColumn)
{
    ZvkFileBuilder zvk;
    // Bits are read per module: 0x06 gives C2 and C3 for the second. 0x41 has bits 0 and 6 set,
    // yet the first lists C1 alone, so bit 6 names no channel. The three columns follow module
    // order.
    zvk.modules(2).channels(3).mask(0, 0x41).mask(1, 0x06);
    zvk.moduleBlock().lastMinuteKey = 1;
    zvk.minuteRecord(1, {1, 2, 3});

    const std::string text = exported(zvk);

    EXPECT_THAT(text, HasSubstr("Modules:\r\n2\r\n\r\nTotal Channels:\r\n3\r\n\r\nMask:\r\nM1 C1 \r\nM2 C2 C3 \r\n"));
    EXPECT_THAT(text, HasSubstr("[samples]       [C1]    [C2]    [C3]    \r\n1               1       2       3       \r\n"));
}

TEST_F(AlarmExportTest, EmptyEventsAreaPrintsNoAlarmTable)
{
    ZvkFileBuilder zvk;
    // The nonzero key keeps the file from being refused with 43. With no records behind it the
    // export succeeds and the text ends after the masks.
    zvk.moduleBlock().lastMinuteKey = 4;

    const std::string text = exported(zvk);

    EXPECT_THAT(text, ::testing::EndsWith("Mask:\r\nM1 C1 C2 C3 \r\n"));
    EXPECT_THAT(text, Not(HasSubstr("Alarms:")));
}

TEST_F(AlarmExportTest, LongFieldsStopAtTheirWidthAndWideNumbersStayWholeAndApart)
{
    ZvkFileBuilder zvk = goldenFixture();
    // The fields are filled to the brim with no terminator, so reading must stop at the field's
    // width: 256 for the name, 16 for the serial number and 22 each for site and alias.
    zvk.header().name.fill('n');
    zvk.header().serial.fill('s');
    zvk.header().site.site.fill('a');
    zvk.header().site.alias.fill('b');
    // The ten-digit key still fits its column of 16. The nine-digit count is wider than its 8, so
    // it is printed whole with one blank, pushing the rest of the row to the right.
    zvk.minuteRecord(1234567890, {123456789, 7, 0});

    const std::string text = exported(zvk);

    EXPECT_THAT(text, HasSubstr("Original file:\r\n" + std::string(256, 'n') + "\r\n\r\nStart time:"));
    EXPECT_THAT(text, HasSubstr("Serial number:\r\n" + std::string(16, 's') + "\r\n\r\n"));
    EXPECT_THAT(text, HasSubstr("Site name:\r\n" + std::string(22, 'a') + "\r\n\r\nAlias:\r\n" + std::string(22, 'b')
                                + "\r\n\r\n"));
    EXPECT_THAT(text, ::testing::EndsWith("1234567890      123456789 7       0       \r\n"));
}

// Numbers as wide as their column or wider still end in a blank, so every row reads back.
TEST_F(AlarmExportTest, ABlankAlwaysSeparatesTheColumns)
{
    ZvkFileBuilder zvk = goldenFixture();
    // Values are printed as signed 32-bit numbers: 0x80000000 gives -2147483648 and 0xFFFFFFFF
    // gives -1. 12345678 fills its 8 places exactly and needs an extra blank, while 1234567 is
    // padded to 8 as usual.
    zvk.minuteRecord(0x80000000u, {0x80000000u, 12345678, 0xFFFFFFFFu});
    zvk.minuteRecord(0x7FFFFFFFu, {0x7FFFFFFFu, 0x80000000u, 1234567});

    const std::string text = exported(zvk);

    EXPECT_THAT(text, ::testing::EndsWith("-2147483648     -2147483648 12345678 -1      \r\n"
                                          "2147483647      2147483647 -2147483648 1234567 \r\n"));
}

// A CR LF or a tab in the site or the alias no longer splits its block.
TEST_F(AlarmExportTest, ControlCharactersInTheTextsBecomeBlanks)
{
    ZvkFileBuilder zvk = goldenFixture();
    zvk.serial("QM3\x01/2001");
    // Each control character becomes one blank, so the inner CR LF leaves two. Blanks at the end
    // are cut, but the one from the leading tab stays. The escape \x1B ends before the V, which is
    // no hex digit.
    zvk.siteAndAlias("SITE\r\n1\r\n", "\tZEL\x1BVARK\x7F");

    const std::string text = exported(zvk);

    EXPECT_THAT(text, HasSubstr("Serial number:\r\nQM3 /2001\r\n\r\nSite name:\r\nSITE  1\r\n\r\n"
                                "Alias:\r\n ZEL VARK\r\n\r\nSampling rate:"));
}

// A start time, the minutes stored as lastKey and the end time the text must show.
struct EndTimeCase {
    shared::SystemTime start;
    std::uint32_t minutes;
    const char* end;
};

class AlarmExportEndTimeTest : public AlarmExportTest, public ::testing::WithParamInterface<EndTimeCase> {};

TEST_P(AlarmExportEndTimeTest, EndTimeIsStartPlusLastKeyMinutes)
{
    ZvkFileBuilder zvk = goldenFixture();
    zvk.startTime(GetParam().start);
    zvk.moduleBlock().lastKey = GetParam().minutes;

    // The closing blank line is part of the match, so nothing may follow the time in its block.
    EXPECT_THAT(exported(zvk), HasSubstr(std::string("End time:\r\n") + GetParam().end + "\r\n\r\n"));
}

// The minutes carry over into a new month, a leap day and a new year, and the seconds are kept:
// 23:59:59 plus 1 minute is 00:00:59. 01:30 on 30 March 2014 was skipped by British clocks, so a
// sum made through local time could shift it even with 0 minutes. Month 13 and day 40 print
// "invalid" while the export still returns 0.
INSTANTIATE_TEST_SUITE_P(
    Calendar, AlarmExportEndTimeTest,
    ::testing::Values(EndTimeCase{{2013, 1, 4, 31, 23, 30, 0, 0}, 60, "01/02/2013 00:30:00"},
                      EndTimeCase{{2012, 2, 2, 28, 23, 59, 59, 0}, 1, "29/02/2012 00:00:59"},
                      EndTimeCase{{2013, 12, 2, 31, 22, 0, 7, 0}, 120, "01/01/2014 00:00:07"},
                      EndTimeCase{{2014, 3, 0, 30, 1, 30, 0, 0}, 0, "30/03/2014 01:30:00"},
                      EndTimeCase{{2014, 13, 0, 40, 1, 2, 3, 0}, 600, "invalid"}));

}  // namespace
}  // namespace zvtest
