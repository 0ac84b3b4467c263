/*
 * Pins down the binary record format byte by byte, then checks that the reader restores what the
 * writer produced and refuses damaged input. Numbers are little-endian, and texts are Latin-1
 * behind a 16-bit length. A reader that meets an impossible length stays failed, which callers can
 * see through ok(). The last test covers texts of fixed width, which carry no length at all.
 */
#include "manager/shell/FixedText.h"
#include "manager/shell/RecordReader.h"
#include "manager/shell/RecordWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(RecordWriter, WritesLittleEndianFieldsAndLatin1Texts)
{
    shell::RecordWriter writer;
    writer.writeI16(-1);
    writer.writeI32(0x01020304);
    writer.writeF32(60.0f);
    writer.writeF64(172800.0);
    writer.writeText(QStringLiteral("Zürich µ"));
    writer.writeText(QStringLiteral("5 €"));
    writer.writeTextArray(0, {QStringLiteral("a"), QString()});

    // 60.0f is 0x42700000 and so appears as 00 00 70 42. The euro sign has no Latin-1 code and
    // becomes 3f, a question mark. The array is written as dimension count 1, element count 2,
    // lower bound 0, then its texts "a" and an empty one of length 0.
    EXPECT_EQ(writer.bytes().toHex(' '),
        QByteArray("ff ff 04 03 02 01 00 00 70 42 00 00 00 00 00 18 05 41 08 00 5a fc 72 69 63 68 20 b5 03 00 35 20 3f "
                   "01 00 02 00 00 00 00 00 00 00 01 00 61 00 00"));
}

TEST(RecordReader, ReadsWhatTheWriterWrote)
{
    shell::RecordWriter writer;
    writer.writeI16(-2);
    writer.writeI32(-70000);
    writer.writeF32(0.7f);
    writer.writeF64(-1e-300);
    writer.writeText(QStringLiteral("Zürich µ"));
    writer.writeTextArray(-3, {QStringLiteral("one"), QStringLiteral("twö")});

    shell::RecordReader reader(writer.bytes());
    EXPECT_EQ(reader.readI16(), -2);
    EXPECT_EQ(reader.readI32(), -70000);
    EXPECT_EQ(reader.readF32(), 0.7f);
    EXPECT_EQ(reader.readF64(), -1e-300);
    EXPECT_EQ(reader.readText(), QStringLiteral("Zürich µ"));
    // Starts at a value other than -3, so the bound checked below must have come from the bytes.
    std::int32_t lowerBound = 0;
    EXPECT_EQ(reader.readTextArray(lowerBound), (QStringList{QStringLiteral("one"), QStringLiteral("twö")}));
    EXPECT_EQ(lowerBound, -3);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(RecordReader, ReadingPastTheEndFailsForGood)
{
    const QByteArray bytes = QByteArray::fromHex("0100 0700 41");
    shell::RecordReader reader(bytes);
    EXPECT_EQ(reader.readI16(), 1);
    EXPECT_EQ(reader.readText(), QString());  // 7 bytes announced, 1 left
    EXPECT_FALSE(reader.ok());
    // After the failure numbers read as 0 and nothing remains, although the byte 41 was never
    // consumed.
    EXPECT_EQ(reader.readI16(), 0);
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(RecordReader, TextArraysMustBeOneDimensionalAndFitTheBytesLeft)
{
    // Two elements fit the 4 bytes left as two empty texts, but three would need at least 6. Also
    // refused are two dimensions, a count of 1000000 (40420f00) and a count of -1; an empty array
    // with lower bound 5 is valid.
    const struct {
        const char* hex;
        bool accepted;
    } cases[] = {
        {"0100 02000000 00000000 0000 0000", true},
        {"0100 03000000 00000000 0000 0000", false},
        {"0200 02000000 00000000 0000 0000", false},
        {"0100 40420f00 00000000 0000 0000", false},
        {"0100 ffffffff 00000000 0000 0000", false},
        {"0100 00000000 05000000", true},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.hex);
        shell::RecordReader reader(bytes);
        std::int32_t lowerBound = 0;
        EXPECT_EQ(reader.readTextArray(lowerBound).has_value(), c.accepted) << c.hex;
        EXPECT_EQ(reader.ok(), c.accepted) << c.hex;
    }
}

TEST(FixedText, PadsWithBlanksAndCutsAtItsWidth)
{
    // The field has no terminator, so the comparisons pass the width 22 explicitly: "Zürich" takes
    // 6 characters and 16 blanks follow.
    char field[22];
    shell::setFixedText(field, QStringLiteral("Zürich"));
    EXPECT_EQ(QByteArray(field, 22), QByteArray("Z\xfcrich                "));
    shell::setFixedText(field, QStringLiteral("a text much longer than the field"));
    EXPECT_EQ(QByteArray(field, 22), QByteArray("a text much longer tha"));
    EXPECT_EQ(shell::fixedText(field), QStringLiteral("a text much longer tha"));
}

}  // namespace
