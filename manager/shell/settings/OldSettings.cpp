/*
 * Reads settings records of the two older layouts, keeping the fields that layout 3 can take over
 * and stepping over the rest. The sections must run in file order, because each skip counts from
 * where the previous read stopped; one wrong size shifts everything after it. The reader is asked
 * once, at the end, whether the bytes sufficed.
 */
#include "manager/shell/settings/OldSettings.h"

#include "manager/shell/files/RecordReader.h"

namespace shell {

namespace {

constexpr int kWindowBlockBytes = 18;
constexpr int kWindowTailBytes = 8 + 4 + 1070;
constexpr int kDisplayHeadBytes = 1048;
// Sums to 5,222 bytes: three blocks of 1,026, the last of 2,068 and 76 in the smaller ones.
constexpr int kDisplayTailBytes = 1026 + 1026 + 6 + 10 + 54 + 1026 + 6 + 2068;
constexpr int kBetweenBytes = 84;
constexpr int kMailGapBytes = 10;
constexpr int kMailTailBytes = 18 + 10;
constexpr int kDeviceRecordBytes = 551;
constexpr int kDeviceRecords = 64;

void readFolders(RecordReader& reader, OldSettings& old)
{
    for (PathEntry& path : old.dataPaths) {
        path.folder = reader.readText();
        path.file = reader.readText();
    }
    old.d = reader.readI16();
    reader.skipTexts(4);
    old.logFolder = reader.readText();
    reader.skipTexts(1);
    old.e = reader.readI16();
}

void readWindows(RecordReader& reader, OldSettings& old)
{
    reader.skipTexts(2);
    old.mainTop = reader.readI32();
    old.mainLeft = reader.readI32();
    old.mainHeight = reader.readI32();
    old.mainWidth = reader.readI32();
    old.mainState = reader.readI16();
    // The main window's block just read is 4 x 4 + 2 = 18 bytes; two more of that size are passed
    // over.
    reader.skip(2 * kWindowBlockBytes);
    reader.skipTexts(2);
    reader.skip(kWindowTailBytes);
}

void skipDisplay(RecordReader& reader)
{
    reader.skip(kDisplayHeadBytes);
    reader.skipTexts(256);
    reader.skip(kDisplayTailBytes);
    reader.skip(kBetweenBytes);
}

void readOldMail(RecordReader& reader, OldSettings& old)
{
    old.mailInterval = reader.readI32();
    old.eventsPerMail = reader.readI32();
    old.mailEventCount = reader.readI32();
    reader.skip(4);
    old.mailEnabled = reader.readI16();
    old.mailFlags = reader.readI32();
    reader.skip(kMailGapBytes);
    reader.readBlock(old.mailCode);
    reader.readBlock(old.mailCodeEntered);
    for (QString& text : old.mailTexts)
        text = reader.readText();
    reader.skip(kMailTailBytes);
}

void readOldAlert(RecordReader& reader, OldSettings& old)
{
    // Seven values against the eight of layout 3, whose alert section starts with a version.
    for (std::int16_t& value : old.alertIntegers)
        value = reader.readI16();
    old.multipleAlarmsCount = reader.readI32();
    old.alertAutoStop = reader.readI16();
    old.alertStopSeconds = reader.readI32();
    old.alertBoxPort = reader.readI32();
    for (std::int32_t& value : old.alertReserved)
        value = reader.readI32();
}

}  // namespace

std::optional<OldSettings> decodeOldSettings(QByteArrayView bytes, int layout)
{
    RecordReader reader(bytes);
    OldSettings old;
    old.version = reader.readI16();
    old.a = reader.readI16();
    old.b = reader.readI32();
    old.c = reader.readI16();
    readFolders(reader, old);
    readWindows(reader, old);
    skipDisplay(reader);
    readOldMail(reader, old);
    // Layout 1 goes straight from the mail section to the version copy. Layout 2 first has 64 x
    // 551 = 35,264 bytes of device records, then the alert block and the flags.
    if (layout == 2) {
        reader.skip(kDeviceRecords * kDeviceRecordBytes);
        readOldAlert(reader, old);
        old.fileNameFlags = reader.readI32();
    }
    old.versionCopy = reader.readI16();
    if (!reader.ok())
        return std::nullopt;
    return old;
}

}  // namespace shell
