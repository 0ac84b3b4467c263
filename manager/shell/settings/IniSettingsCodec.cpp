/*
 * Turns the settings record into bytes and back. Each section has a write and a read function that
 * visit the same fields in the same order with the same widths; the bytes carry no field names, so
 * a change to one must be mirrored in the other. The two public functions run the sections in file
 * order over one writer or reader, whose position is the state the sections share. Single reads
 * are not checked: decoding asks the reader once, at the end.
 */
#include "manager/shell/settings/IniSettingsCodec.h"

#include "manager/shell/files/RecordReader.h"
#include "manager/shell/files/RecordWriter.h"

namespace shell {

namespace {

void writePath(RecordWriter& writer, const PathEntry& path)
{
    writer.writeText(path.folder);
    writer.writeText(path.file);
}

PathEntry readPath(RecordReader& reader)
{
    // Separate statements fix the order, folder before file, as writePath puts them.
    PathEntry path;
    path.folder = reader.readText();
    path.file = reader.readText();
    return path;
}

void writeDisplay(RecordWriter& writer, const DisplaySettings& display)
{
    // Goes out as a whole packed struct, so the memory layout is the file layout: 1,050 bytes,
    // then 256 texts, then 4,210 bytes. Moving or resizing a struct field changes the file.
    writer.writeBlock(display.part1);
    for (const QString& name : display.channelNames)
        writer.writeText(name);
    writer.writeBlock(display.part2);
}

void readDisplay(RecordReader& reader, DisplaySettings& display)
{
    reader.readBlock(display.part1);
    // The number of names is not stored. Exactly 256 texts are read, empty ones included;
    // otherwise part2 would start at the wrong byte.
    for (QString& name : display.channelNames)
        name = reader.readText();
    reader.readBlock(display.part2);
}

void writeHeadAndFolders(RecordWriter& writer, const IniSettings& s)
{
    writer.writeI16(s.version);
    writer.writeI32(s.fileNameFlags);
    writer.writeI32(s.reservedLong);
    writer.writeI16(s.reservedInteger);
    writer.writeI32(s.logFlags);
    writer.writeI16(s.applicationState);
    writer.writeI16(s.foldersVersion);
    for (const PathEntry* path : {&s.settingsPath, &s.languagePath, &s.tracePath, &s.alarmPath, &s.allAlarmsPath, &s.snapshotPath})
        writePath(writer, *path);
    // Sits between the sixth and the seventh path, which is why the ten paths need two loops.
    writer.writeI16(s.alarmSameAsTrace);
    for (const PathEntry* path : {&s.configPath, &s.reservedPath, &s.logPath, &s.schedulesPath})
        writePath(writer, *path);
    writer.writeI16(s.foldersReserved);
}

void readHeadAndFolders(RecordReader& reader, IniSettings& s)
{
    s.version = reader.readI16();
    s.fileNameFlags = reader.readI32();
    s.reservedLong = reader.readI32();
    s.reservedInteger = reader.readI16();
    s.logFlags = reader.readI32();
    s.applicationState = reader.readI16();
    s.foldersVersion = reader.readI16();
    for (PathEntry* path : {&s.settingsPath, &s.languagePath, &s.tracePath, &s.alarmPath, &s.allAlarmsPath, &s.snapshotPath})
        *path = readPath(reader);
    s.alarmSameAsTrace = reader.readI16();
    for (PathEntry* path : {&s.configPath, &s.reservedPath, &s.logPath, &s.schedulesPath})
        *path = readPath(reader);
    s.foldersReserved = reader.readI16();
}

void writeWindowsAndRecent(RecordWriter& writer, const IniSettings& s)
{
    writer.writeI16(s.windowsVersion);
    // windowPlaces fixes the order of the nine blocks for writing and reading alike. Reordering it
    // would give windows of existing files each other's places.
    for (const FormGeometry* window : windowPlaces(s))
        writer.writeBlock(*window);
    writer.writeI16(s.recentVersion);
    // Written as it stands; nothing here compares it with the length of recentFiles.
    writer.writeI16(s.recentFileCount);
    writer.writeTextArray(s.recentFilesLowerBound, s.recentFiles);
}

void readWindowsAndRecent(RecordReader& reader, IniSettings& s)
{
    s.windowsVersion = reader.readI16();
    for (FormGeometry* window : windowPlaces(s))
        reader.readBlock(*window);
    s.recentVersion = reader.readI16();
    s.recentFileCount = reader.readI16();
    // An array that yields no value becomes an empty list here; whether the record as a whole
    // fails is decided by the reader's state at the end.
    s.recentFiles = reader.readTextArray(s.recentFilesLowerBound).value_or(QStringList());
}

void writeMail(RecordWriter& writer, const IniSettings& s)
{
    writer.writeI16(s.mailVersion);
    writer.writeI16(s.mailEnabled);
    writer.writeBlock(s.mailCode);
    writer.writeBlock(s.mailCodeEntered);
    for (const QString* text : {&s.smtpServer, &s.mailFrom, &s.mailTo, &s.mailCc, &s.mailBcc, &s.mailSubject})
        writer.writeText(*text);
    // Besides its texts the section takes 2 + 2 + 16 + 16 + 5 x 4 = 56 bytes.
    for (const std::int32_t value : {s.mailFlags, s.mailReserved, s.mailInterval, s.eventsPerMail, s.mailEventCount})
        writer.writeI32(value);
}

void readMail(RecordReader& reader, IniSettings& s)
{
    s.mailVersion = reader.readI16();
    s.mailEnabled = reader.readI16();
    reader.readBlock(s.mailCode);
    reader.readBlock(s.mailCodeEntered);
    for (QString* text : {&s.smtpServer, &s.mailFrom, &s.mailTo, &s.mailCc, &s.mailBcc, &s.mailSubject})
        *text = reader.readText();
    for (std::int32_t* value : {&s.mailFlags, &s.mailReserved, &s.mailInterval, &s.eventsPerMail, &s.mailEventCount})
        *value = reader.readI32();
}

void writeAlert(RecordWriter& writer, const IniSettings& s)
{
    for (const std::int16_t value : {s.alertVersion, s.alertEnabled, s.alertReserved1, s.alertReserved2, s.alertBoxEnabled,
             s.alertReserved3, s.alertWindowEnabled, s.multipleAlarmsEnabled})
        writer.writeI16(value);
    // From here the widths are mixed, so the fields cannot share one loop. The section takes 8 x 2
    // + 4 + 2 + 4 + 4 + 3 x 4 = 42 bytes.
    writer.writeI32(s.multipleAlarmsCount);
    writer.writeI16(s.alertAutoStop);
    writer.writeI32(s.alertStopSeconds);
    writer.writeI32(s.alertBoxPort);
    for (const std::int32_t value : s.alertReserved)
        writer.writeI32(value);
}

void readAlert(RecordReader& reader, IniSettings& s)
{
    // The list must match the one in writeAlert: swapping two entries in only one of them would
    // exchange their values on each save and load.
    for (std::int16_t* value : {&s.alertVersion, &s.alertEnabled, &s.alertReserved1, &s.alertReserved2, &s.alertBoxEnabled,
             &s.alertReserved3, &s.alertWindowEnabled, &s.multipleAlarmsEnabled})
        *value = reader.readI16();
    s.multipleAlarmsCount = reader.readI32();
    s.alertAutoStop = reader.readI16();
    s.alertStopSeconds = reader.readI32();
    s.alertBoxPort = reader.readI32();
    for (std::int32_t& value : s.alertReserved)
        value = reader.readI32();
}

}  // namespace

QByteArray encodeIniSettings(const IniSettings& settings)
{
    RecordWriter writer;
    writeHeadAndFolders(writer, settings);
    writeWindowsAndRecent(writer, settings);
    writeMail(writer, settings);
    writeAlert(writer, settings);
    writeDisplay(writer, settings.display);
    // The second version closes the record, so a caller can compare it with the first to notice a
    // read that slipped out of step.
    writer.writeI16(settings.versionCheck);
    return writer.bytes();
}

std::optional<IniSettings> decodeIniSettings(QByteArrayView bytes)
{
    RecordReader reader(bytes);
    IniSettings settings;
    readHeadAndFolders(reader, settings);
    readWindowsAndRecent(reader, settings);
    readMail(reader, settings);
    readAlert(reader, settings);
    readDisplay(reader, settings.display);
    settings.versionCheck = reader.readI16();
    // Tested before the record is handed out, since fields read after the bytes ran out hold no
    // stored values.
    if (!reader.ok())
        return std::nullopt;
    return settings;
}

}  // namespace shell
