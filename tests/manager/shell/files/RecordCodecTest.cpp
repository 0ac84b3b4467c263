/*
 * Pins down the byte layout shared by RecordWriter and RecordReader, and the fixed-width text
 * fields. The writer is checked against literal bytes, the reader against what the writer produced
 * and against hand-made bytes that are damaged or in another encoding. The fixed-text tests check
 * width, padding and characters the code page cannot hold.
 */
#include "manager/shell/files/FixedText.h"
#include "manager/shell/files/RecordReader.h"
#include "manager/shell/files/RecordWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(RecordWriter, WritesLittleEndianFieldsAndUtf8Texts)
{
    shell::RecordWriter writer;
    writer.writeI16(-1);
    writer.writeI32(0x01020304);
    writer.writeF32(60.0f);
    writer.writeF64(172800.0);
    writer.writeText(QStringLiteral("Zürich µ"));
    writer.writeText(QStringLiteral("5 €"));
    // An array is stored as a 16-bit dimension count, the 32-bit number of elements, the 32-bit
    // lower bound, then the texts. A null QString is written like an empty one, as length 0.
    writer.writeTextArray(0, {QStringLiteral("a"), QString()});

    // A text's 16-bit length counts bytes, not characters: "Zürich µ" has 8 characters but takes
    // 10 bytes, hence 0a 00.
    EXPECT_EQ(writer.bytes().toHex(' '),
        QByteArray("ff ff 04 03 02 01 00 00 70 42 00 00 00 00 00 18 05 41 0a 00 5a c3 bc 72 69 63 68 20 c2 b5 05 00 35 20 "
                   "e2 82 ac 01 00 02 00 00 00 00 00 00 00 01 00 61 00 00"));
}

TEST(RecordWriter, LongTextIsCutBeforeTheCharacterThatCrossesTheLimit)
{
    shell::RecordWriter writer;
    // The length field holds at most 65535. After 65534 letters one byte is free, but é needs two,
    // so both are dropped rather than leaving half a character; the length is 65534, or fe ff.
    writer.writeText(QString(65534, u'a') + QStringLiteral("éé"));
    EXPECT_EQ(writer.bytes().first(2).toHex(), QByteArray("feff"));
    EXPECT_EQ(writer.bytes().size(), 2 + 65534);

    shell::RecordReader reader(writer.bytes());
    EXPECT_EQ(reader.readText(), QString(65534, u'a'));
}

// Texts this program wrote are UTF-8; any other bytes come from the original program's files,
// written in its code page.
TEST(RecordReader, TextIsUtf8WhenValidElseWindows1252)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Zelvark \xd0\x94\xd0\xb0\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb5", QStringLiteral("Zelvark Данные")},
        {"caf\xc3\xa9", QStringLiteral("café")},
        {"caf\xe9", QStringLiteral("café")},
        {"5 \x80 \x99 \x8a\x9f", QStringLiteral("5 € ™ ŠŸ")},
        {"\x81\x8d\x8f\x90\x9d", QString() + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
        {"\xc3", QStringLiteral("Ã")},
        {"\xed\xa0\x80", QStringLiteral("í\u00a0€")},
        {"plain", QStringLiteral("plain")},
    };
    for (const auto& c : cases) {
        shell::RecordWriter writer;
        // The length and bytes are written by hand, since writeText would turn every text into
        // valid UTF-8. A lone c3 and the encoded surrogate ed a0 80 are not valid UTF-8 and so
        // fall back to the code page; bytes it leaves undefined, such as 81, keep their number as
        // the character.
        writer.writeI16(static_cast<std::int16_t>(c.bytes.size()));
        writer.writeBytes(c.bytes.constData(), c.bytes.size());
        shell::RecordReader reader(writer.bytes());
        EXPECT_EQ(reader.readText(), c.text) << c.bytes.toHex().toStdString();
        EXPECT_TRUE(reader.ok());
    }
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
    // Exact comparison is right here, as the same bits come back and nothing is calculated.
    EXPECT_EQ(reader.readF32(), 0.7f);
    EXPECT_EQ(reader.readF64(), -1e-300);
    EXPECT_EQ(reader.readText(), QStringLiteral("Zürich µ"));
    // Starts at 0 so that the -3 checked below can only have come from the reader.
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
    // The failed text has ended the reader: later reads give 0 or empty, and remaining() reports 0
    // although the byte 41 was never consumed. Callers can thus read a whole record and check ok()
    // once.
    EXPECT_EQ(reader.readI16(), 0);
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(RecordReader, TextArraysMustBeOneDimensionalAndFitTheBytesLeft)
{
    // The first case is two empty texts in the 4 bytes left. Three texts would need at least 6
    // bytes, so they are refused, as are two dimensions, a count of 1000000 and a count of -1. An
    // array of no elements is accepted with any lower bound, here 5.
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
    char field[22];
    shell::setFixedText(field, QStringLiteral("Zürich"));
    // The field carries no terminating zero, so the length 22 is given explicitly: 6 characters, ü
    // being one byte, and 16 blanks.
    EXPECT_EQ(QByteArray(field, 22), QByteArray("Z\xfcrich                "));
    shell::setFixedText(field, QStringLiteral("a text much longer than the field"));
    EXPECT_EQ(QByteArray(field, 22), QByteArray("a text much longer tha"));
    EXPECT_EQ(shell::fixedText(field), QStringLiteral("a text much longer tha"));
}

// The instrument's code page: "€" and "™" have their bytes there; what it lacks is "?".
TEST(FixedText, HoldsWindows1252AndMarksWhatItLacks)
{
    char field[22];
    // The emoji is two UTF-16 units but yields one question mark: 14 characters are used and 8
    // blanks follow. Reading back keeps those blanks and cannot restore the replaced letters.
    shell::setFixedText(field, QStringLiteral("5 € ™ Данные ") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(QByteArray(field, 22), QByteArray("5 \x80 \x99 ?????? ?        ", 22));
    EXPECT_EQ(shell::fixedText(field), QStringLiteral("5 € ™ ?????? ?        "));
}

}  // namespace
