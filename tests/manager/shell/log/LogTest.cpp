/*
 * Tests the shell's log on its own: how lines are numbered, dated, dropped, echoed and saved, and
 * how stretches of the byte ring become text. Each test gets a fresh Log that takes its time from
 * a manual clock and saves into a temporary folder, so stamps and file names can be compared as
 * fixed strings. The clock is not moved here, so lines logged in a test share one stamp. A failed
 * save is read back from the log's own lines.
 */
#include "manager/shell/log/Log.h"

#include "platform/time/ManualClock.h"
#include "tests/manager/shell/support/LocalClock.h"
#include "tests/support/StandardErrorCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using shell::Log;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        log_.setLogFolder(folder_.path() + '/');
    }

    void addLines(int count)
    {
        for (int i = 0; i < count; ++i)
            log_.addLogLine(QStringLiteral("line %1").arg(i + 1));
    }

    void fillRing()
    {
        // The bytes run from '!' (33) to 'z' (122) and start over, so none is zero and all are
        // printable. 2048 is no multiple of 90: the pattern jumps from 'd' at position 2047 to '!'
        // at 0, which makes a wrong wrap visible.
        for (std::size_t i = 0; i < shared::LogRing::kSize; ++i)
            log_.ring().bytes[i] = static_cast<char>('!' + i % 90);
    }

    // The text of ring positions, in the order given.
    QString ringText(const std::vector<int>& positions)
    {
        QString text;
        for (const int position : positions)
            text += QChar::fromLatin1(log_.ring().bytes[static_cast<std::size_t>(position)]);
        return text;
    }

    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        // ASSERT_TRUE cannot be used in a method that returns a value, so a file that does not
        // open fails the test here and reads as empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    platform::ManualClock clock_{shelltest::fixedNow()};
    QTemporaryDir folder_;
    // Declared last because it is built from the clock and the folder; it is then also destroyed
    // before them.
    Log log_{clock_, {}, folder_.path()};
};

// Both ends are included: 2040 to 2047 gives eight positions.
std::vector<int> positions(int from, int to)
{
    std::vector<int> out;
    for (int p = from; p <= to; ++p)
        out.push_back(p);
    return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(LogTest, LineCarriesNumberDateTimeAndText)
{
    log_.addLogLine("Open: QMB123.");

    EXPECT_EQ(log_.lines().front(), "[001  05/03/2014 14:02:09]  Open: QMB123.");
}

TEST_F(LogTest, NumbersHaveAtLeastThreeDigits)
{
    // The list must be able to hold all 1234 lines, because a line logged to a full list starts it
    // over.
    addLines(1234);

    EXPECT_TRUE(log_.lines()[6].startsWith("[007  "));
    EXPECT_TRUE(log_.lines()[1233].startsWith("[1234  "));
}

TEST_F(LogTest, ClearRestartsNumbering)
{
    addLines(5);
    log_.clearLog();
    log_.addLogLine("after");

    EXPECT_EQ(log_.lines(), QStringList({"[001  05/03/2014 14:02:09]  after"}));
}

TEST_F(LogTest, InitLogRestartsNumberingKeepsLinesAndZeroesTheRing)
{
    addLines(2);
    fillRing();

    // Unlike clearLog(), this leaves the two lines standing, so the next line comes third in the
    // list but is numbered 001.
    log_.initLog();
    log_.addLogLine("started");

    ASSERT_EQ(log_.lines().size(), 3);
    EXPECT_TRUE(log_.lines()[2].startsWith("[001  "));
    for (const char byte : log_.ring().bytes)
        ASSERT_EQ(byte, 0);
}

TEST_F(LogTest, LineAfterTheLastTheListHoldsStandsAloneAsZero)
{
    addLines(Log::kMaxLines);
    ASSERT_EQ(log_.lines().size(), Log::kMaxLines);

    // The full list is emptied for this line, which is numbered 000 instead of 001; counting goes
    // on from there.
    log_.addLogLine("overflow");
    log_.addLogLine("next");

    ASSERT_EQ(log_.lines().size(), 2);
    EXPECT_EQ(log_.lines()[0], "[000  05/03/2014 14:02:09]  overflow");
    EXPECT_TRUE(log_.lines()[1].startsWith("[001  "));
}

TEST_F(LogTest, PauseDropsLinesWithoutCountingThem)
{
    addLines(2);
    fillRing();
    log_.setPause(true);

    log_.addLogLine("dropped");
    log_.addRingLine(0, 10);

    EXPECT_EQ(log_.lines().size(), 2);
    // Neither dropped line moved the counter, so the next one kept is 003 and not 005.
    EXPECT_EQ(log_.counter(), 2);
    log_.setPause(false);
    log_.addLogLine("kept");
    EXPECT_TRUE(log_.lines().last().startsWith("[003  "));
}

// Once it echoes, every line goes to standard error as well, also while paused; what came
// before stays in the log alone.
TEST_F(LogTest, OnceEchoingEveryLineGoesToStandardErrorAsWellPausedOrNot)
{
    const zvtest::StandardErrorCapture errors;
    ASSERT_TRUE(errors.capturing());
    log_.addLogLine("before");
    EXPECT_FALSE(log_.echoesToStandardError());
    log_.echoToStandardError();
    log_.addLogLine("after");
    log_.setPause(true);
    log_.addLogLine("paused");
    log_.addLogLine("last");

    const QString echoed = QStringLiteral("ZelvarkManager: after\nZelvarkManager: paused\nZelvarkManager: last\n");
    // Waits for the last line before comparing the whole text, which also proves that "before" was
    // not echoed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors.text().endsWith(QStringLiteral("last\n")); }));
    EXPECT_EQ(errors.text(), echoed);
    EXPECT_EQ(log_.lines().size(), 2);
    EXPECT_TRUE(log_.lines().last().endsWith("after"));
}

TEST_F(LogTest, RingRangesWrapAtTheRingSize)
{
    fillRing();
    // Positions count modulo 2048. 2040 + 16 passes the end, so the last eight bytes are followed
    // by positions 0 to 7. 4294967290 is 6 short of 2^32, hence position 2042: six bytes to the
    // end, then four from 0. Lengths of 0, of the whole ring and of 4294967295 all give an empty
    // text, yet a line is still logged.
    const struct {
        quint32 start;
        quint32 length;
        std::vector<int> positions;
    } cases[] = {
        {2040, 16, positions(2040, 2047) + positions(0, 7)},
        {4294967290u, 10, positions(2042, 2047) + positions(0, 3)},
        {2048 + 5, 3, positions(5, 7)},
        {7, 0, {}},
        {7, 2048, {}},
        {7, 4294967295u, {}},
    };
    for (const auto& c : cases) {
        log_.addRingLine(c.start, c.length);
        EXPECT_TRUE(log_.lines().last().endsWith("]  " + ringText(c.positions))) << c.start << ", " << c.length;
    }
}

TEST_F(LogTest, RingBytesReadAsLatin1)
{
    log_.ring().bytes[100] = '5';
    log_.ring().bytes[101] = '\xB5';
    log_.ring().bytes[102] = 'm';

    log_.addRingLine(100, 3);

    EXPECT_TRUE(log_.lines().last().endsWith(QString::fromUtf8("]  5µm")));
}

TEST_F(LogTest, SaveWritesLatin1LinesNamedByTheClock)
{
    const QString text = QString::fromUtf8("[001  05/03/2014 14:02:09]  5 µm\r\nkanji 漢\r\n");

    const QString name = log_.saveLogFile(text);

    EXPECT_EQ(name, "Log 2014-03-05 14.02.09.log");
    // The micro sign has a Latin-1 byte, B5, while the kanji has none and becomes a question mark.
    // The line ends are written as given.
    EXPECT_EQ(readFile(QDir(folder_.path()).filePath(name)), QByteArray("[001  05/03/2014 14:02:09]  5 \xB5m\r\nkanji ?\r\n"));
}

TEST_F(LogTest, SaveIntoAFolderThatCannotExistLogsTheSystemError)
{
    QFile plainFile(QDir(folder_.path()).filePath("file.txt"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    // No folder can be made below a plain file, so the save fails with system error 20.
    log_.setLogFolder(plainFile.fileName() + "/Log/");

    EXPECT_EQ(log_.saveLogFile("line\r\n"), "");

    ASSERT_EQ(log_.lines().size(), 2);
    EXPECT_TRUE(log_.lines()[0].endsWith("]  Status Error (saveLogError): 0"));
    EXPECT_TRUE(log_.lines()[1].endsWith("]  (20) Not a directory"));
}

TEST_F(LogTest, InitLogReplacesAMissingLogFolderByOneUnderTheBase)
{
    // The base folder does not exist yet either, so initLog() has to make both it and Log below
    // it.
    const QString base = QDir(folder_.path()).filePath("program");
    Log log(clock_, {}, base);
    log.setLogFolder(QDir(folder_.path()).filePath("gone/"));

    log.initLog();

    EXPECT_EQ(log.logFolder(), base + "/Log/");
    EXPECT_TRUE(QDir(base + "/Log").exists());
    EXPECT_EQ(log.saveLogFile("x\r\n"), "Log 2014-03-05 14.02.09.log");
    EXPECT_TRUE(QFile::exists(base + "/Log/Log 2014-03-05 14.02.09.log"));
}

TEST_F(LogTest, InitLogKeepsAnExistingLogFolder)
{
    log_.initLog();

    EXPECT_EQ(log_.logFolder(), folder_.path() + '/');
}
