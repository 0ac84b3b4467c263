/*
 * Runs whole exports through the control and compares the .dat file and the fired events with what
 * the recording and the requested window call for. A test writes a recording, starts
 * exportTRC2DAT() with a path, or with an empty name for the open recording, and pumps until the
 * end is reported. The status pairs tell the course: 3 carries the sample bytes to export, 5 the
 * bytes still left after a piece, and 7, 8, 1 and 9 end it as done, stopped, failed or refused.
 * Events gather until clearFired(), so loops clear them before each run.
 */
#include "iozelvark/export/ExportSource.h"
#include "platform/files/File.h"
#include "tests/engine/export/ExportFixture.h"
#include "tests/support/FifoPeer.h"
#include "tests/support/OpenAccess.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>

using zvtest::ExportFixture;
using zvtest::kExportFileStatus;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::TraceFileBuilder;

namespace {

using Pairs = std::vector<std::pair<qint32, qint32>>;

// Three channels at 4 Hz: ten frames, 2.5 s.
const std::vector<std::uint16_t> kTenFrames{
    33768, 31768, 32868, 32768, 32768, 32768, 65535, 0,     32769, 40000, 25000, 32767, 27576, 28810, 30044,
    31278, 32512, 33746, 34980, 36214, 37448, 38682, 39916, 41150, 42384, 43618, 44852, 46086, 47320, 48554};

// Adds the small ten-frame recording, whose 30 samples are few enough to check each printed value
// by hand.
class ExportTest : public ExportFixture {
protected:
    QString writeTenFrames()
    {
        return writeRecording("recording.trc", TraceFileBuilder().site("ROOF").rate(4), kTenFrames);
    }

    // Clears the events of the opening, so that a test sees just those of its export.
    QString openTenFrames()
    {
        const QString path = writeTenFrames();
        EXPECT_EQ(control().Open(path, 0), 0);
        clearFired();
        return path;
    }

    // The export's lines, without their line ends.
    static QList<QByteArray> linesOf(const QString& path)
    {
        // The text ends with a line end, so the list has an empty last entry that is no row.
        QList<QByteArray> lines = readAll(path).split('\n');
        for (QByteArray& line : lines)
            line.chop(line.endsWith('\r') ? 1 : 0);
        return lines;
    }
};

}  // namespace

TEST_F(ExportTest, ARecordingExportsToItsGoldenText)
{
    const QString path = openTenFrames();

    EXPECT_EQ(control().exportTRC2DAT("", 0, -1), 0);
    waitForExportEnd();

    const QByteArray golden = readAll(QStringLiteral(ZV_EXPORT_TEST_DATA "/three-channels.trc.dat"));
    // readAll() gives an empty array for a file it cannot open, so a missing golden file and a
    // missing export would otherwise compare equal.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readAll(path + ".dat"), golden);
    // Ten frames of three 2-byte samples are 60 bytes; one piece takes them all, which leaves 0.
    EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{3, 60}, {5, 0}, {7, 0}}));
    EXPECT_EQ(pairs(kMessage), (Pairs{{2, 0}}));
    EXPECT_TRUE(pairs(kInfoError).empty());
    EXPECT_EQ(control().transferState().load(), 0);
}

// A recording the user may read but not write (an archive, a CD) opens, exports and replays:
// every reader of the trace file asks for reading only.
TEST_F(ExportTest, TheReadersOpenTheRecordingForReadingOnly)
{
    using Access = platform::File::Access;
    const QString path = writeTenFrames();
    const std::string file = QFile::encodeName(path).toStdString();
    // The order matters: the export and the replay work on the recording that the first entry
    // opens.
    const std::vector<std::pair<const char*, std::function<void()>>> readers = {
        {"open by file", [&] { EXPECT_EQ(control().Open(path, 0), 0); }},
        {"export", [&] {
             EXPECT_EQ(control().exportTRC2DAT("", 0, -1), 0);
             waitForExportEnd();
         }},
        {"replay", [&] {
             int pages = 0;
             const qint32 sizeSlot = control().sizeSlot();
             // Each page is acknowledged with endPlotTraces(). The replay counts as over after
             // three pages, once the size slot is back at its earlier value.
             const QMetaObject::Connection host = QObject::connect(&control(), &iozelvark::IOZelvark::traceReady, [&] {
                 ++pages;
                 control().endPlotTraces();
             });
             control().plotTraceFrame(0, 1);
             EXPECT_TRUE(zvtest::pumpFor([&] { return pages == 3 && control().sizeSlot() == sizeSlot; }));
             // The slot refers to the local page counter, so it must be gone before this function
             // returns. The check above is an EXPECT, which lets this line run even after a
             // failure.
             QObject::disconnect(host);
         }},
    };
    for (const auto& [reader, run] : readers) {
        platform::File::recordOpens();
        clearFired();
        run();
        const std::vector<Access> accesses = zvtest::accessesOf(file);
        // With no open recorded, the count of ReadWrite opens would be zero and prove nothing.
        EXPECT_FALSE(accesses.empty()) << reader;
        EXPECT_EQ(std::count(accesses.begin(), accesses.end(), Access::ReadWrite), 0) << reader;
    }
}

// A FIFO whose writer is waiting, or a device, under a recording's name is a file that cannot
// be opened; nothing waits for it.
TEST_F(ExportTest, AFifoOrADeviceDoesNotOpen)
{
    const zvtest::FifoPeer fifo(QFile::encodeName(dir_.filePath(QStringLiteral("fifo.trc"))).toStdString(), "samples");
    ASSERT_TRUE(fifo.made());
    // Open() answers 1 here, against 0 for a recording it accepts. A wait for the FIFO or an
    // endless read of the device would hang the test.
    EXPECT_EQ(control().Open(QString::fromStdString(fifo.path()), 0), 1);
    EXPECT_EQ(control().Open(QStringLiteral("/dev/zero"), 0), 1);
}

TEST_F(ExportTest, AWindowCountsWholeFramesAndALongLengthRunsToTheEnd)
{
    struct Case {
        double start;
        double length;
        int rows;
        const char* end;
        const char* duration;
        const char* firstRow;
    };
    // 0.3 s at 4 Hz starts at frame 1, 2.0 s at frame 8.
    const Case cases[] = {
        {0.5, 100.0, 8, "05/03/2014 17:05:49.5", "00:01:40.0", "1.43150     -1.43154    0.00004     "},
        {0.3, 1.0, 4, "05/03/2014 17:04:10.3", "00:00:01.0", "0.00000     0.00000     0.00000     "},
        {2.0, -1.0, 2, "05/03/2014 17:04:11.5", "00:00:00.5", "0.42010     0.47401     0.52792     "},
    };
    // All three cases export to the same .dat file, so each run also has to replace the longer or
    // shorter text before it.
    const QString path = openTenFrames();
    for (const Case& c : cases) {
        clearFired();
        control().exportTRC2DAT("", c.start, c.length);
        waitForExportEnd();
        const QList<QByteArray> lines = linesOf(path + ".dat");
        ASSERT_GE(lines.size(), 36) << c.start;
        // The end is the start plus the requested length, even past the samples: 17:04:09 + 0.5 s
        // + 100 s = 17:05:49.5, though the rows stop after frame 9. With length -1 the remaining
        // samples decide: 2 frames at 4 Hz are 0.5 s.
        EXPECT_EQ(lines[7], c.end) << c.start;
        EXPECT_EQ(lines[22], c.duration) << c.start;
        EXPECT_EQ(lines[35], c.firstRow) << c.start;
        // Off the line count go the empty last entry and the 35 header lines.
        EXPECT_EQ(lines.size() - 1 - 35, c.rows) << c.start;
        EXPECT_EQ(pairs(kExportFileStatus).back(), std::make_pair(7, 0)) << c.start;
    }
}

// A row takes 12 bytes per channel and 2 for its line end. Three channels make 38 bytes, and 65532
// / 38 gives 1724 whole rows.
TEST_F(ExportTest, RowsGoOutInPiecesOfAtMost65532Bytes)
{
    struct Case {
        int channels;
        int rowsPerPiece;
    };
    for (const Case c : {Case{3, 1724}, Case{10, 537}, Case{16, 337}}) {
        clearFired();
        const QString name = QStringLiteral("pieces-%1.trc").arg(c.channels);
        // Five frames more than a full piece force a second one, so status 5 comes twice: for
        // three channels with 30 bytes left, then with 0.
        const std::int64_t frames = c.rowsPerPiece + 5;
        const QString path = writePattern(name, c.channels, 100, frames);
        control().exportTRC2DAT(path, 0, -1);
        waitForExportEnd();
        const qint32 bytes = static_cast<qint32>(frames * c.channels * 2);
        EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{3, bytes}, {5, 5 * c.channels * 2}, {5, 0}, {7, 0}})) << c.channels;
        const qint64 rowBytes = 12 * c.channels + 2;
        // These two lines check the table itself: the stated rows fit into a piece and one more
        // would not.
        EXPECT_LE(c.rowsPerPiece * rowBytes, 65532);
        EXPECT_GT((c.rowsPerPiece + 1) * rowBytes, 65532);
        const QByteArray text = readAll(path + ".dat");
        EXPECT_EQ(text.count('\n'), 32 + c.channels + frames) << c.channels;
    }
}

TEST_F(ExportTest, AStartBeforeOrPastTheSamplesIsRefusedWithoutAFile)
{
    const QString path = openTenFrames();
    // Ten frames at 4 Hz end at 2.5 s, so a start at exactly 2.5 already has no frame and is
    // refused like one far beyond.
    for (const double start : {-1.0, 2.5, 1000.0}) {
        clearFired();
        control().exportTRC2DAT("", start, -1);
        waitForExportEnd();
        EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{9, 1}})) << start;
        EXPECT_FALSE(QFile::exists(path + ".dat")) << start;
    }
}

TEST_F(ExportTest, HeadersThatCannotBeReadSafelyEndTheExport)
{
    struct Case {
        const char* name;
        std::function<void(TraceFileBuilder&)> craft;
    };
    // Each entry spoils one field of an otherwise default header, so a refusal can be put down to
    // that field.
    const Case cases[] = {
        {"foreign identity", [](TraceFileBuilder& f) { f.unmarked(); }},
        {"no channels", [](TraceFileBuilder& f) { f.channels(0); }},
        {"17 channels", [](TraceFileBuilder& f) { f.channels(17); }},
        {"rate 0", [](TraceFileBuilder& f) { f.rate(0); }},
        {"samples past the end", [](TraceFileBuilder& f) { f.polyDataSector(0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        clearFired();
        TraceFileBuilder builder;
        c.craft(builder);
        const QString path = writeRecording("crafted.trc", builder, std::vector<std::uint16_t>(300, 32768));
        control().exportTRC2DAT(path, 0, -1);
        // Waits for the status, not with waitForExportEnd(): that one also returns on error 47,
        // when status 9 may not have been fired yet.
        ASSERT_TRUE(zvtest::pumpFor([this] { return !pairs(kExportFileStatus).empty(); })) << c.name;
        EXPECT_EQ(pairs(kInfoError), (Pairs{{47, 0}})) << c.name;
        EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{9, 1}})) << c.name;
        EXPECT_FALSE(QFile::exists(path + ".dat")) << c.name;
    }
}

TEST_F(ExportTest, AMissingNamedRecordingIsReportedAndRefused)
{
    control().exportTRC2DAT(dir_.filePath("missing.trc"), 0, -1);
    ASSERT_TRUE(zvtest::pumpFor([this] { return !pairs(kExportFileStatus).empty(); }));
    // A file that is not there gives error 1, while an unusable header gives 47; the status is the
    // same pair for both.
    EXPECT_EQ(pairs(kInfoError), (Pairs{{1, 0}}));
    EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{9, 1}}));
}

TEST_F(ExportTest, ANamedRecordingExportsBesideItselfAndLeavesTheControlAlone)
{
    // The open recording has 3 channels at 4 Hz and the exported one 6 at 200 Hz, so a header
    // taken over by mistake would show in the checks below.
    openTenFrames();
    const QString other = writePattern("other.trc", 6, 200, 50);

    control().exportTRC2DAT(other, 0, -1);
    waitForExportEnd();

    EXPECT_EQ(pairs(kExportFileStatus).back(), std::make_pair(7, 0));
    // 32 fixed header lines, 6 for the channels and 50 rows.
    EXPECT_EQ(readAll(other + ".dat").count('\n'), 38 + 50);
    EXPECT_EQ(control().kindOfChannels(), 1);
    EXPECT_EQ(control().channels(), 3);
    EXPECT_EQ(control().frequency(), 4);
    EXPECT_EQ(control().state().dataOffset.load(), 0xC000u);
}

TEST_F(ExportTest, AStopRequestEndsTheRowsAfterTheCurrentPiece)
{
    // The rest after the only full piece lasts until the stop arrives.
    remakeControl(std::chrono::duration_cast<std::chrono::milliseconds>(zvtest::kGenerous));
    // One full piece of 1724 rows and 100 more, so that rows are still left when the stop comes.
    const QString path = writePattern("long.trc", 3, 100, 1724 + 100);
    // Connected after remakeControl(), since a connection to the earlier control would have gone
    // with it.
    QObject::connect(&control(), &iozelvark::IOZelvark::exportFileStatus, &control(), [this](qint32 status, qint32) {
        if (status == 5)
            control().aborting(2);
    });

    control().exportTRC2DAT(path, 0, -1);
    waitForExportEnd();

    // 1824 frames of 6 bytes were announced. After the first piece 600 bytes remain, and status 8
    // follows without a second 5, so those rows were not written.
    EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{3, 1824 * 6}, {5, 100 * 6}, {8, 0}}));
    // A stopped export is no export: nothing is left under its name or any other.
    EXPECT_FALSE(QFile::exists(path + ".dat"));
    EXPECT_FALSE(QFile::exists(path + ".dat.part"));
    EXPECT_EQ(control().transferState().load(), 0);
}

TEST_F(ExportTest, AFailedReadOrWriteEndsTheExportAsFailed)
{
    struct Case {
        const char* name;
        std::function<void()> inject;
        Pairs statuses;
    };
    // The failed read comes after the 60 bytes were announced. The failed write hits before that,
    // so status 3 is missing there.
    const Case cases[] = {
        {"read", [] { iozelvark::ExportSource::failNextRead(); }, {{3, 60}, {1, 47}}},
        {"write", [] { platform::File::failNextWrite(); }, {{1, 47}}},
    };
    openTenFrames();
    for (const Case& c : cases) {
        clearFired();
        // Injected directly before the export, so that the next read or write is the export's own.
        c.inject();
        control().exportTRC2DAT("", 0, -1);
        waitForExportEnd();
        EXPECT_EQ(pairs(kExportFileStatus), c.statuses) << c.name;
        EXPECT_EQ(control().transferState().load(), 0) << c.name;
    }
}

TEST_F(ExportTest, ExportsWithoutRowsWriteOnlyTheHeader)
{
    struct Case {
        double length;
        const char* start;
        const char* duration;
        Pairs statuses;
    };
    // A length under one frame leaves no rows, and the export still ends, after its header;
    // length 0 asks for the live form, whose file stays open for rows to come.
    const Case cases[] = {
        {0.1, "05/03/2014 17:04:09.0", "00:00:00.1", {{7, 0}}},
        {1e-9, "05/03/2014 17:04:09.0", "00:00:00.0", {{7, 0}}},
        {0.0, "                     ", "                    ", {}},
    };
    const QString path = openTenFrames();
    for (const Case& c : cases) {
        clearFired();
        // Without this, the wait below could be met by the 35 lines of the case before.
        QFile::remove(path + ".dat");
        control().exportTRC2DAT("", 0, c.length);
        // The live form fires no status, so the file's content is what the test waits for: 32
        // fixed lines and 3 for the channels. Its case stands last because that export stays under
        // way.
        ASSERT_TRUE(zvtest::pumpFor([&] { return readAll(path + ".dat").count('\n') == 35; })) << c.length;
        if (!c.statuses.empty())
            waitForExportEnd();
        const QList<QByteArray> lines = linesOf(path + ".dat");
        EXPECT_EQ(lines[4], c.start) << c.length;
        // The duration shows the requested length, not the rows: 0.1 s at 4 Hz is 0.4 of a frame,
        // thus no row, yet 0.1 is printed. A length of 1e-9 prints as zero but still ends with
        // status 7, unlike exactly 0.
        EXPECT_EQ(lines[22], c.duration) << c.length;
        EXPECT_EQ(pairs(kExportFileStatus), c.statuses) << c.length;
        EXPECT_EQ(readAll(path + ".dat").count('\n'), 35) << c.length;
    }
}

// A recording whose start is no date (month 13, day 0, a digit that is no decimal one) gives
// no made-up times.
TEST_F(ExportTest, AnInvalidStartTimeIsPrintedAsInvalid)
{
    // The words are in the fixture's order: second, minute, hour, day, month, year. The third
    // entry spoils the minute with the digit A.
    const std::array<std::array<char, 12>, 3> starts{{
        {0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x13, 0, 0x14, 0},
        {0x09, 0, 0x04, 0, 0x17, 0, 0x00, 0, 0x03, 0, 0x14, 0},
        {0x09, 0, 0x4A, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0},
    }};
    for (const auto& start : starts) {
        clearFired();
        // Writes the recording afresh with a valid start, so that no bytes of the case before
        // remain.
        const QString path = writeTenFrames();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The place where writeRecording() put the valid start time.
        file.seek(0x4020);
        file.write(start.data(), start.size());
        // Closing flushes the patch before the export reads the file.
        file.close();
        control().exportTRC2DAT(path, 0, -1);
        waitForExportEnd();
        const QList<QByteArray> lines = linesOf(path + ".dat");
        ASSERT_GT(lines.size(), 7);
        EXPECT_EQ(lines[4], "invalid");
        EXPECT_EQ(lines[7], "invalid");
        // The duration comes from the frames, 10 / 4 Hz, and does not need a valid start.
        EXPECT_EQ(lines[22], "00:00:02.5");
    }
}

TEST_F(ExportTest, TheRecordingThatExportsLiveIsLeftAlone)
{
    const QString path = openTenFrames();
    control().exportTRC2DAT("", 0, 0);
    ASSERT_TRUE(zvtest::pumpFor([&] { return readAll(path + ".dat").count('\n') == 35; }));
    const QByteArray live = readAll(path + ".dat");

    // The same recording is asked for once as the open one and once by its path; both would write
    // to the .dat file that the live export holds.
    control().exportTRC2DAT("", 0, -1);
    control().exportTRC2DAT(path, 0, -1);
    // Both refusals have to arrive; waitForExportEnd() would return after the first.
    ASSERT_TRUE(zvtest::pumpFor([this] { return pairs(kExportFileStatus).size() >= 2; }));

    EXPECT_EQ(pairs(kExportFileStatus), (Pairs{{9, 1}, {9, 1}}));
    EXPECT_EQ(readAll(path + ".dat"), live);
}
