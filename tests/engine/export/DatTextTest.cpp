/*
 * Checks the text side of a .dat export: the fixed-width cells of a sample row, the header above
 * the rows, and the functions that find or overwrite a place in the written file. The header tests
 * start from liveHeader(), which writes a default trace file, lifts its header bytes into a
 * HeaderImage and has DatHeader build the blank live form. The later tests put that text on disk
 * and let DatFileText work on the real file.
 */
#include "iozelvark/export/DatCells.h"
#include "iozelvark/export/DatFileText.h"
#include "iozelvark/export/DatHeader.h"
#include "platform/files/File.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using iozelvark::DatCells;
using iozelvark::DatFileText;
using iozelvark::DatHeader;

namespace {

constexpr double kVelocity192 = 4.3687200000000004e-08;

std::string rowOf(std::uint16_t sample, double coefficient)
{
    // The other coefficients stay zero; one sample with a channel count of one gives a single cell
    // and the line end.
    iozelvark::ChannelModel::Coefficients coefficients{};
    coefficients[0] = coefficient;
    std::string row;
    const std::uint16_t samples[] = {sample};
    DatCells::appendRows(row, samples, 1, coefficients);
    return row;
}

bool writeText(const QString& path, const QByteArray& text)
{
    // WriteOnly truncates, so a second call on the same path replaces the whole earlier text.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A live header of three channels, as the export writes it.
std::string liveHeader(std::uint16_t kindMask)
{
    const zvtest::TraceFileBuilder builder;
    QTemporaryDir dir;
    const QString path = dir.filePath("h.trc");
    EXPECT_TRUE(builder.write(path));
    iozelvark::protocol::HeaderImage header;
    const QByteArray bytes = readText(path);
    // The file must be at least as long as the header image for this copy.
    std::copy(bytes.begin(), bytes.begin() + static_cast<qsizetype>(header.bytes().size()), header.bytes().begin());
    // No window is passed, which yields the live form with blank times.
    return DatHeader::build(header, "h.trc", kindMask, std::nullopt);
}

}  // namespace

TEST(DatTextTest, CellsHoldThousandthsInTwelveCharacters)
{
    struct Case {
        std::uint16_t sample;
        double coefficient;
        const char* row;
    };
    // Sample 33768 lies 1000 counts above the zero level 32768: 1000 x 4.36872e-08 x 1000 =
    // 0.0436872, shown as 0.04369. Large values lose decimals to stay within twelve characters,
    // and the minus sign costs one more.
    const Case cases[] = {
        {33768, kVelocity192, "0.04369     \r\n"},
        {31768, kVelocity192, "-0.04369    \r\n"},
        {32868, kVelocity192, "0.00437     \r\n"},
        {32768, kVelocity192, "0.00000     \r\n"},
        {0, kVelocity192, "-1.43154    \r\n"},
        {65535, 1.0, "32767000.000\r\n"},
        {0, 1.0, "-32768000.00\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowOf(c.sample, c.coefficient), c.row) << c.sample;
}

TEST(DatTextTest, ShortNamesDropTheFolder)
{
    EXPECT_EQ(DatFileText::shortFileName("C:\\Data\\Rome\\a.trc"), "a.trc");
    EXPECT_EQ(DatFileText::shortFileName("/data/Rome/b.trc"), "b.trc");
    // Both separators count, and the last one of either kind ends the folder.
    EXPECT_EQ(DatFileText::shortFileName("/data\\mixed/c.trc"), "c.trc");
    EXPECT_EQ(DatFileText::shortFileName("plain.trc"), "plain.trc");
    EXPECT_EQ(DatFileText::shortFileName(""), "");
}

TEST(DatTextTest, TheLiveHeaderLeavesItsValueLinesBlank)
{
    const std::string text = liveHeader(1);
    const QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
    // 32 fixed lines and one per channel make 35, and the split adds an empty piece after the last
    // line end.
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[4], QByteArray(21, ' ') + "\r");
    EXPECT_EQ(lines[7], QByteArray(21, ' ') + "\r");
    EXPECT_EQ(lines[22], QByteArray(20, ' ') + "\r");
    EXPECT_EQ(lines[33], "[mm/s]      [mm/s]      [mm/s]      \r");
}

TEST(DatTextTest, AccelerationUnitsAreLatin1Bytes)
{
    const QList<QByteArray> lines = QByteArray::fromStdString(liveHeader(4)).split('\n');
    ASSERT_EQ(lines.size(), 36);
    // The superscript two is one byte, so the unit takes 7 bytes and 5 blanks fill the
    // 12-character column.
    EXPECT_EQ(lines[33], "[mm/s\xB2]     [mm/s\xB2]     [mm/s\xB2]     \r");
}

TEST(DatTextTest, TheDataStartIsFoundFromTheChannelCount)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath("r.trc");
    const std::string header = liveHeader(1);
    ASSERT_TRUE(writeText(trace + ".dat", QByteArray::fromStdString(header) + "0.00000     \r\n"));
    EXPECT_EQ(DatFileText::findDatDataStart(trace), static_cast<std::int32_t>(header.size()));

    EXPECT_EQ(DatFileText::findDatDataStart(dir.filePath("missing.trc")), -1);

    // The 15-character caption grows to 1000, and the data start is no longer found.
    const QByteArray longHeader = QByteArray::fromStdString(header).replace("Channel labels:", QByteArray(1000, 'x'));
    ASSERT_TRUE(writeText(trace + ".dat", longHeader));
    EXPECT_EQ(DatFileText::findDatDataStart(trace), -1);

    // Without a number in the channel count line, the header's length cannot be told.
    ASSERT_TRUE(writeText(trace + ".dat", QByteArray::fromStdString(header).replace("\r\n3\r\n", "\r\nx\r\n")));
    EXPECT_EQ(DatFileText::findDatDataStart(trace), -1);
}

TEST(DatTextTest, WritingAtALineOverwritesOnlyTheText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("w.dat");
    const QByteArray before = QByteArray::fromStdString(liveHeader(1));
    ASSERT_TRUE(writeText(path, before));
    platform::File file;
    ASSERT_TRUE(file.open(QFile::encodeName(path).toStdString(), platform::File::Mode::OpenExisting));

    // Lines count from zero. The 16 characters leave the last 5 of the line's 21 blanks, so no
    // later byte moves.
    EXPECT_TRUE(DatFileText::writeAtLine(file, 4, "05/03/2014 17:04"));
    EXPECT_FALSE(DatFileText::writeAtLine(file, 0, "never"));
    EXPECT_FALSE(DatFileText::writeAtLine(file, 400, "past the end"));
    file.close();

    QByteArray expected = before;
    // The caption has 16 characters and its line end 2, hence 18.
    const qsizetype line4 = expected.indexOf("Start recording:\r\n") + 18;
    expected.replace(line4, 16, "05/03/2014 17:04");
    EXPECT_EQ(readText(path), expected);
}
