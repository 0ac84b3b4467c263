#include "manager/shell/common/CommonFunctions.h"

#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/support/FifoPeer.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace shell;

namespace {

struct PrefixCase {
    float value;
    qint16 decimals;
    QString expected;
};

const PrefixCase kPrefixCases[] = {
    {1500.0f, 1, "1.5 k"},
    {0.00025f, 2, QString::fromUtf8("250 µ")},
    {-0.5f, 1, "-500 m"},
    {12.3456f, 2, "12.35 "},
    {2700.0f, 0, "2 k"},
    {0.0f, 3, "0 "},
    {5.0f, 2, "5 "},
    {1e-13f, 1, "0.1 p"},
    {1.23456f, 7, "1.2346 "},
    {1.23456f, -1, "1.2346 "},
    // Ties of the shown digits round away from zero; decimals 0 cut.
    {1.125f, 2, "1.13 "},
    {-1.125f, 2, "-1.13 "},
    {2.99f, 0, "2 "},
    // Rounding may carry past the prefix's range; the prefix stays.
    {999999.0f, 1, "1000 k"},
    {3.5e7f, 3, "35 M"},
    // Plain notation however large.
    {1e20f, 0, "100000000000 G"},
};

void expectPrefixTable()
{
    for (const PrefixCase& c : kPrefixCases)
        EXPECT_EQ(formatWithPrefix(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
}

// A decimal comma where the machine would write one.
class GermanLocale {
public:
    GermanLocale()
        : previousNumeric_(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name))
                break;
        }
    }
    ~GermanLocale()
    {
        std::setlocale(LC_NUMERIC, previousNumeric_.c_str());
        QLocale::setDefault(QLocale::c());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

private:
    const std::string previousNumeric_;
};

}  // namespace

TEST(FormatWithPrefix, ScalesAndRounds)
{
    expectPrefixTable();
}

TEST(FormatWithPrefix, IgnoresTheLocale)
{
    const GermanLocale german;
    expectPrefixTable();
}

TEST(FormatSeconds, WritesDaysClockAndTenths)
{
    const struct {
        double seconds;
        bool colons;
        bool tenths;
        QString expected;
    } cases[] = {
        {3725.0, false, false, "01.02.05"},
        {3725.0, true, false, "01:02:05"},
        {90061.4, true, true, "(1d) 01:01:01.4"},
        {90061.4, false, true, "(1d) 01.01.01.4"},
        {86400.0, false, false, "(1d) 00.00.00"},
        {0.0, false, false, "00.00.00"},
        {59.6, false, false, "00.01.00"},
        // The tenths digit does not carry into the seconds.
        {59.96, false, true, "00.00.59.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSeconds(c.seconds, c.colons, c.tenths), c.expected) << c.seconds;
}

TEST(TimeToSeconds, ReadsHoursMinutesAndSecondsWhateverTheSeparators)
{
    EXPECT_EQ(timeToSeconds("01.02.05"), 3725.0);
    EXPECT_EQ(timeToSeconds("01:02:05"), 3725.0);
    EXPECT_EQ(timeToSeconds("xx:02:05"), 125.0);
    EXPECT_EQ(timeToSeconds(""), 0.0);
}

TEST(DateToSeconds, CountsDaysSince1601AndRejectsImpossibleDates)
{
    const struct {
        QString text;
        double expected;
    } cases[] = {
        {"01/01/1601", 0.0},
        {"02/01/1601", 86400.0},
        {"01/01/1970", 11644473600.0},
        {"29/02/2000", 12596256000.0},
        {"31/04/2020", 0.0},
        {"29/02/1900", 0.0},
        {"01/13/2020", 0.0},
        {"31/12/1600", 0.0},
        {"", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateToSeconds(c.text), c.expected) << c.text.toStdString();
}

TEST(SystemTimeToSeconds, IgnoresDayOfWeekAndMilliseconds)
{
    const SystemTime withSunday{2014, 3, 0, 7, 9, 5, 0, 0};
    const SystemTime withFriday{2014, 3, 5, 7, 9, 5, 0, 999};

    EXPECT_EQ(systemTimeToSeconds(withSunday), 13038656700.0);
    EXPECT_EQ(systemTimeToSeconds(withFriday), 13038656700.0);
    EXPECT_EQ(dateTimeToSeconds("07/03/2014 09:05:00"), 13038656700.0);
}

TEST(CleanFileName, DropsForbiddenCharactersAndTrimsBlanks)
{
    EXPECT_EQ(cleanFileName("  site: A/B*?  "), "site AB");
    EXPECT_EQ(cleanFileName("a\\b<c>d|e\"f"), "abcdef");
    EXPECT_EQ(cleanFileName(" \t.x. "), "\t.x.");
    EXPECT_EQ(cleanFileName(" :/ "), "");
}

class ReadFileTextTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir folder_;
    shelltest::RecordingLog log_;
};

TEST_F(ReadFileTextTest, MissingFileLogsTheSystemError)
{
    EXPECT_EQ(readFileText(pathOf("absent.txt"), log_), "");
    EXPECT_EQ(log_.lines, QStringList({"Status Error (timerSendMailError): 0", "(2) No such file or directory"}));
}

// A FIFO (its writer waiting), a device or a folder at the path is a file that is not there.
TEST_F(ReadFileTextTest, WhatIsNoRegularFileReadsAsAMissingFile)
{
    const zvtest::FifoPeer fifo(pathOf("All alarms.alm").toStdString(), "alarm line");
    ASSERT_TRUE(fifo.made());
    for (const QString& path : {QString::fromStdString(fifo.path()), QStringLiteral("/dev/null"), folder_.path()}) {
        log_.lines.clear();
        EXPECT_EQ(readFileText(path, log_), "") << path.toStdString();
        EXPECT_EQ(log_.lines, QStringList({"Status Error (timerSendMailError): 0", "(2) No such file or directory"}));
    }
}

TEST_F(ReadFileTextTest, EmptyFileIsEmptyTextWithoutComplaint)
{
    EXPECT_EQ(readFileText(writeFile("empty.txt", {}), log_), "");
    EXPECT_TRUE(log_.lines.isEmpty());
}

// The program's code page: 0x80-0x9F are its typographic characters, not control codes.
TEST_F(ReadFileTextTest, BytesReadAsWindows1252)
{
    EXPECT_EQ(readFileText(writeFile("alarms.alm", "5 \xB5m/s\r\nCitt\xE0 \x80 \x93"), log_),
        QString::fromUtf8("5 µm/s\r\nCittà € “"));
    EXPECT_TRUE(log_.lines.isEmpty());
}
