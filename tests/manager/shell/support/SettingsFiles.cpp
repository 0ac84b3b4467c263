/*
 * Builds two kinds of settings file in memory, one field after another in file order. layout3File
 * writes through LayoutBytes, which picks the encoding of each text, while oldLayoutFile writes
 * straight to RecordBytes and so always in UTF-8. No field carries a name or an offset: its place
 * follows from the sizes of all fields before it, so adding, dropping or reordering one call
 * shifts everything behind it.
 */
#include "tests/manager/shell/support/SettingsFiles.h"

#include "tests/manager/shell/support/RecordBytes.h"

namespace shelltest {

namespace {

// Record fields with the texts in either encoding.
struct LayoutBytes {
    bool ansi;
    RecordBytes bytes;

    // Returns LayoutBytes, not the RecordBytes it forwards to, so a text() later in the same chain
    // still goes through the choice of encoding.
    LayoutBytes& i16(std::int32_t value)
    {
        bytes.i16(value);
        return *this;
    }
    LayoutBytes& i32(std::int64_t value)
    {
        bytes.i32(value);
        return *this;
    }
    LayoutBytes& append(const QByteArray& more)
    {
        bytes.append(more);
        return *this;
    }
    LayoutBytes& text(const QString& value)
    {
        // Latin-1 has no euro sign, so it is first swapped for U+0080, which toLatin1() turns into
        // the single byte 0x80. In UTF-8 the same sign takes three bytes, and the count in front
        // of the text grows with it.
        if (ansi)
            bytes.ansiText(QString(value).replace(u'€', QChar(0x80)).toLatin1());
        else
            bytes.text(value);
        return *this;
    }
};

// Appends 20 bytes: two for the flag, four for each of the measures and two for the state. Top
// comes before left and height before width.
LayoutBytes& geometry(LayoutBytes& b, int flag, int top, int left, int height, int width, int state)
{
    return b.i16(flag).i32(top).i32(left).i32(height).i32(width).i16(state);
}

// "Ab3xYz90" as digit pairs.
QByteArray codeDigits()
{
    // Sixteen bytes with no count in front, unlike a text.
    return QByteArray::fromHex("0605090805010C0008090C0205070408");
}

QString channelName(int kind)
{
    // Kind 3 has letters outside ASCII, so its stored length depends on the encoding: 8 bytes in
    // Latin-1, 10 in UTF-8. The other names are the same bytes in both.
    return kind == 3 ? QStringLiteral("Zürich µ") : QStringLiteral("C%1").arg(kind);
}

}  // namespace

QByteArray layout3File(const Layout3File& file)
{
    LayoutBytes b{file.ansiTexts, {}};
    // The version stands here and again as the last field, each from its own member, so a test can
    // make the two disagree.
    b.i16(file.firstVersion).i32(0x0103).i32(0x7A5A5A5A).i16(0x1357).i32(0x15).i16(6);
    b.i16(7).text(file.folder).text(QStringLiteral("ZelvarkManager.ini")).text(QStringLiteral("lang/")).text(QStringLiteral("x.lang"));
    for (const char* name : {"trace", "alarm", "all", "snap"})
        b.text(file.folder + QString::fromLatin1(name) + u'/').text(QString::fromLatin1(name) + QStringLiteral(".f"));
    b.i16(0);
    b.text(file.folder + QStringLiteral("Config/")).text(QStringLiteral("c")).text(QStringLiteral("res/")).text(QStringLiteral("res"));
    b.text(file.folder + QStringLiteral("Log/")).text(QString()).text(file.folder + QStringLiteral("Schedules/")).text(QString());
    b.i16(0x2468);
    b.i16(9);
    // Each window gets its own numbers, so a mixed-up index or field shows. Window 0 has the
    // negative top -7; window 1 has flag 2, top 93, left 3, height 4001, width 4999 and state 1.
    for (int window = 0; window < 9; ++window)
        geometry(b, 1 + window, 100 * window - 7, 3 * window, 4000 + window, 5000 - window, window % 3);
    // The dimensions and the count are only numbers written as given: the two paths below follow
    // whatever they say.
    b.i16(2).i16(3).i16(file.recentDimensions).i32(file.recentCount).i32(-2);
    b.text(QStringLiteral("/data/one.trc")).text(QStringLiteral("/data/twö.trc"));
    b.i16(4).i16(-1).append(codeDigits()).append(codeDigits());
    b.text(QStringLiteral("leak.test")).text(QStringLiteral("a@b")).text(QStringLiteral("c@d")).text(QStringLiteral("cc"))
        .text(QStringLiteral("bcc")).text(QStringLiteral("%_SITE_%"));
    b.i32(0xFE).i32(0x5A5A).i32(77).i32(88).i32(99);
    b.i16(5).i16(-1).i16(0x0B0B).i16(0x0C0C).i16(-1).i16(0x0D0D).i16(0).i16(-1).i32(3).i16(0).i32(33).i32(4).i32(0x11).i32(0x22).i32(0x33);
    // Seed 1 starts this run with 1, 8, 15 and seed 2 starts the later one with 2, 9, 16, so
    // neither can pass for the other.
    b.append(patternBytes(1050, 1));
    for (int kind = 0; kind < 256; ++kind)
        b.text(channelName(kind));
    b.append(patternBytes(4210, 2));
    b.i16(file.lastVersion);
    return b.bytes.bytes();
}

QByteArray oldLayoutFile(const OldLayoutFile& file)
{
    // With emptyTexts each text shrinks to its two-byte count of zero, while the fixed fields keep
    // their values and order.
    const auto text = [&](const QString& value) { return file.emptyTexts ? QString() : value; };
    RecordBytes b;
    // 1. Head.
    b.i16(file.layout).i16(0x1111).i32(0x22222222).i16(0x3333);
    // 2. Folders.
    b.text(text(file.traceFolder)).text(text(QStringLiteral("t.f"))).text(text(file.alarmFolder)).text(text(QStringLiteral("a.f")));
    b.text(text(file.traceFolder)).text(text(QStringLiteral("All alarms.alm"))).text(text(file.alarmFolder)).text(QString());
    b.i16(0).texts(4, text(QStringLiteral("x"))).text(text(file.logFolder)).text(text(QStringLiteral("y"))).i16(0x5555);
    // 3. Windows.
    b.texts(2, text(QStringLiteral("w")));
    // Each filler run repeats one byte, mostly a different one per run, so a read that slips into
    // this one gives 0x44444444 for a 32-bit field.
    b.i32(1).i32(2).i32(3).i32(4).i16(2).fill(36, '\x44');
    b.texts(2, text(QStringLiteral("v"))).fill(8 + 4 + 1070, '\x45');
    // 4. Display.
    b.fill(1048, '\x46').texts(256, text(QStringLiteral("old"))).fill(1026 + 1026 + 6 + 10 + 54 + 1026 + 6, '\x47').fill(2068, '\x48');
    // 5.
    b.fill(84, '\x49');
    // 6. E-mail.
    b.i32(kOldMailInterval).i32(kOldEventsPerMail).i32(kOldMailEventCount).i32(0x7F7F7F7F).i16(-1);
    b.i32(kOldMailFlags).fill(10, '\xEE').append(codeDigits()).append(codeDigits());
    for (int i = 1; i <= 6; ++i)
        b.text(text(QStringLiteral("m%1").arg(i)));
    b.fill(18 + 10, '\xEE');
    // Only layout 2 has these blocks; with any other number the closing layout number follows the
    // e-mail block directly.
    if (file.layout == 2) {
        // 7. Earlier per-device records.
        b.fill(64 * 551, '\xDD');
        // 8. Alerts.
        b.i16(-1).i16(0x0A).i16(0x0B).i16(-1).i16(0x0C).i16(0).i16(-1).i32(kOldMultipleAlarmsCount).i16(0);
        b.i32(kOldAlertStopSeconds).i32(kOldAlertBoxPort).i32(0x10).i32(0x11).i32(0x12);
        // 9.
        b.i32(0x66666666);
    }
    b.i16(file.layout);
    return b.bytes();
}

}  // namespace shelltest
