/*
 * Checks the numbered table of program messages: the built-in English texts, and language files
 * that replace them. The fixture points the table at a temporary folder, writes language files
 * there byte by byte and compares entries, the current language number and the log. A file is
 * accepted as a whole or not at all: after a failed load the built-in table must be back, whatever
 * was loaded before. The last test runs the same failure through ShellServices to see it reach the
 * real log.
 */
#include "manager/shell/messages/MessageTable.h"

#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/common/ShellServices.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/dialogs/RecordingOptions.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using shell::MessageTable;
using shelltest::RecordingLog;

namespace {

// The numbers 3, 1 and 25 come back as message 5, "3.1.25".
const shell::VersionInfo kTableVersion{"Co", "Prod", 3, 1, 25, "Legal"};

// Turns a backslash with r or n into the control character; before anything else the backslash is
// dropped, so two of them give one. A lone backslash at the end stays.
QString unescape(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
    }
    return out;
}

// tests/data/shell/messages-en.txt: the table as typed from the program's documentation.
std::vector<QString> goldenEnglish()
{
    QFile file(QStringLiteral(ZV_SHELL_TEST_DATA "/messages-en.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<QString> texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#'))
            continue;
        // Each line starts with its three-digit index, which must match its position, so a missing
        // or doubled line shows up here.
        EXPECT_EQ(line.left(3).toInt(), static_cast<int>(texts.size()));
        const qsizetype open = line.indexOf(u'"');
        // Takes what lies between the first and the last quote, so a text may hold quotes itself.
        // With quotes at 4 and 8 it takes 3 characters from 5.
        texts.push_back(unescape(QStringView(line).sliced(open + 1, line.lastIndexOf(u'"') - open - 1)));
    }
    return texts;
}

// A language file with entry 0 "Italiano", 46 "Località" and 50 "Va bene".
QByteArray italianFile()
{
    QFile file(QStringLiteral(ZV_SHELL_TEST_DATA "/ZelvarkManager3.lang"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Where record `index` of a well-formed file starts.
qsizetype recordOffset(const QByteArray& file, int index)
{
    // A record is a two-byte length, low byte first, and then that many bytes: a first record of 8
    // bytes puts the second at 2 + 8 = 10. The walk does not check bounds, so the file must hold
    // all records before index.
    qsizetype at = 0;
    for (int i = 0; i < index; ++i)
        at += 2 + (static_cast<quint8>(file[at]) | static_cast<quint8>(file[at + 1]) << 8);
    return at;
}

class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        table_.setDefaultLanguage();
        table_.setLanguageFolder(folder_.path());
    }

    void writeLanguageFile(int n, const QByteArray& bytes) const
    {
        QFile file(QDir(folder_.path()).filePath(QStringLiteral("ZelvarkManager%1.lang").arg(n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void expectBuiltInTable() const
    {
        const std::vector<QString> golden = goldenEnglish();
        // Must stop the function, since the loop below reads 188 entries without checking the
        // size.
        ASSERT_EQ(golden.size(), 188u);
        for (int i = 0; i < 188; ++i)
            EXPECT_EQ(table_.message(i), golden[static_cast<std::size_t>(i)]) << "entry " << i;
        EXPECT_EQ(table_.currentLanguage(), 0);
    }

    // Members are built in the order of declaration and table_ is given log_, so log_ has to stay
    // above it.
    RecordingLog log_;
    MessageTable table_{kTableVersion, log_};
    QTemporaryDir folder_;
};

}  // namespace

TEST_F(MessageTableTest, BuiltInTableEqualsTheGoldenList)
{
    expectBuiltInTable();
}

TEST_F(MessageTableTest, BuiltInTableKeepsItsOddTexts)
{
    const struct {
        int index;
        QString text;
    } cases[] = {
        {5, "3.1.25"}, {24, "Run "}, {74, "Device not connented"}, {145, "No module actived"},
        {146, "Select new Folder"}, {147, "COM"}, {120, "Y"}, {121, "X"},
        {173, "Attention: the equalization routine of Hadrex works for recordings sampled at 128 and 512 Hz only."
              "\r\n\r\nDo you want to continue?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table_.message(c.index), c.text) << "entry " << c.index;
    for (const int empty : {7, 22, 35, 77, 78, 79, 80, 81, 82, 83, 92, 100, 101, 179})
        EXPECT_TRUE(table_.message(empty).isEmpty()) << "entry " << empty;
}

TEST_F(MessageTableTest, IndexesOutsideTheTableReadEmpty)
{
    // Just outside both ends, 0 and 187 being the last valid indexes, and the extremes of int.
    for (const int index : {-1, 188, INT_MIN, INT_MAX})
        EXPECT_TRUE(table_.message(index).isEmpty()) << index;
}

TEST_F(MessageTableTest, LanguageZeroRestoresTheBuiltInTable)
{
    writeLanguageFile(3, italianFile());
    // Loads another language first, so that the built-in texts have to be restored and are not
    // merely still there.
    ASSERT_TRUE(table_.loadLanguage(3));

    EXPECT_TRUE(table_.loadLanguage(0));

    expectBuiltInTable();
    EXPECT_TRUE(log_.lines.isEmpty());
}

TEST_F(MessageTableTest, MissingLanguageFileLogsAndFallsBack)
{
    EXPECT_FALSE(table_.loadLanguage(2));

    EXPECT_EQ(log_.lines, QStringList({"Status Error (langError): 0", "(0) "}));
    expectBuiltInTable();
}

TEST_F(MessageTableTest, LanguageFileReplacesTheWholeTable)
{
    writeLanguageFile(3, italianFile());

    EXPECT_TRUE(table_.loadLanguage(3));

    EXPECT_EQ(table_.currentLanguage(), 3);
    EXPECT_EQ(table_.message(0), "Italiano");
    EXPECT_EQ(table_.message(50), "Va bene");
    EXPECT_EQ(table_.message(46), QString::fromUtf8("Località"));
    EXPECT_EQ(table_.message(187), "Site default");
    EXPECT_TRUE(log_.lines.isEmpty());
}

TEST_F(MessageTableTest, MalformedLanguageFilesFallBackToTheBuiltInTable)
{
    const QByteArray good = italianFile();
    // Only the first two bytes matter: 60,000 is 0xEA60, stored as 0x60 and 0xEA, a length far
    // beyond the 38 bytes that follow.
    QByteArray hugeCount(40, 'a');
    hugeCount[0] = static_cast<char>(60000 & 0xFF);
    hugeCount[1] = static_cast<char>(60000 >> 8);
    // The first case keeps one byte of record 100's two-byte length. The others miss the exact
    // count of 188 records by one record, by one extra byte, or hold nothing.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut inside record 100", good.left(recordOffset(good, 100) + 1)},
        {"count of 60,000 in a 40-byte file", hugeCount},
        {"187 records", good.left(recordOffset(good, 187))},
        {"one byte after the last record", good + 'x'},
        {"empty file", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good file is loaded before each bad one, so a failed load that left the old table, or
        // half of the new one, would be noticed.
        writeLanguageFile(3, good);
        ASSERT_TRUE(table_.loadLanguage(3));
        writeLanguageFile(4, c.bytes);
        log_.lines.clear();

        EXPECT_FALSE(table_.loadLanguage(4));

        EXPECT_EQ(log_.lines, QStringList({"Status Error (langError): 0", "(0) "}));
        expectBuiltInTable();
    }
}

TEST(ShellServices, LanguageFailuresReachTheProgramLog)
{
    const platform::ManualClock clock;
    shell::FormGeometry msgWindow{};
    shelltest::FakeMainFrame mainFrame;
    shelltest::RecordingFleet fleet;
    shelltest::RecordingOptions options;
    QTemporaryDir base;
    shell::ShellServices services(clock, {}, kTableVersion, base.path(), msgWindow, {mainFrame, fleet, options});
    services.messages().setDefaultLanguage();
    services.messages().setLanguageFolder(base.path());

    EXPECT_FALSE(services.messages().loadLanguage(2));

    ASSERT_EQ(services.log().lines().size(), 2);
    // Compares the end of the line because the log puts a prefix closed by a bracket before the
    // text.
    EXPECT_TRUE(services.log().lines()[0].endsWith("]  Status Error (langError): 0"));
    // Repeated calls must return the same box and not build a new one.
    EXPECT_EQ(&services.msgBox(), &services.msgBox());
}
