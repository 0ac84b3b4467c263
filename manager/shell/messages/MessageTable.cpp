/*
 * Supplies the program's numbered texts, either from a compiled-in English array or from a
 * language file. A file is parsed completely before it replaces the table, and a failure is logged
 * and answered with English, so message() does not see a half-loaded table. The version data is
 * kept as a member because each return to English writes it over four entries again.
 */
#include "manager/shell/messages/MessageTable.h"

#include "manager/shell/files/PosixFile.h"
#include "manager/shell/messages/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>
#include <string_view>
#include <utility>

namespace shell {

namespace {

// Positions counted from 0. The array holds blanks there, which fillDefaultMessages overwrites
// after copying the rest.
constexpr int kCompanyEntry = 3;
constexpr int kProductEntry = 4;
constexpr int kTableVersionEntry = 5;
constexpr int kLegalNoticeEntry = 6;

// The built-in English table; entries 3 to 6 come from the version block.
constexpr std::string_view kEnglish[] = {
    "English", "0", "1", "", "", "", "", "",  // 0-7
    "ZelvarkManagerManualENG.pdf", "Traces", "Alarms", "Current Resolution", "Minimum Resolution",  // 8-12
    "File", "Open", "Exit", "Channels", "Ch. high", "Ch. low", "Ch. acceler.", "Ch. trigger",  // 13-20
    "Tools", "", "Radio", "Run ", "Stop", "Save on Zelvark", "Save on Hard Disk", "Set Alarms",  // 21-28
    "Set Clock", "Setup", "Folder", "New Folder", "Options", "Languages", "", "Window",  // 29-36
    "Split Horizontally", "View Traces", "Plot Alarms", "Log", "Help", "User's Manual", "Tutorial",  // 37-43
    "Zelvark Home Page", "About Zelvark Manager", "Site", "Acq. freq.", "Acq. duration", "Site Number",  // 44-49
    "OK", "Cancel", "Help", "START", "STOP",  // 50-54
    "OK", "Invalid handle.", "Device not found.", "Device not open.", "IO error.",  // 55-59
    "Insufficient resource.", "Invalid parameter.", "Invalid baud rate.", "Device not opened for erase.",  // 60-63
    "Device not opened for write.", "Failed to write device.", "EEPROM read failed.",  // 64-66
    "EEPROM write failed.", "EEPROM erase failed.", "EEPROM not present.", "EEPROM not programmed.",  // 67-70
    "Invalid arguments.", "Not supported.", "Error.", "Device not connented", "Checksum error",  // 71-75
    "Process aborted", "", "", "", "", "", "", "",  // 76-83
    "Driver not found", "File not found", "Time out...", "Linking...", "Link OFF", "Link ON",  // 84-89
    "Data error.", "Invalid command.", "", "Failed to start transmission", "Device not ready.",  // 90-94
    "Device not supported", "File error.", "Acquisition error", "Folder error", "serial buffer full",  // 95-99
    "", "", "Open file.", "Open TRC File.", "Save TRC File.", "Open ZVK File.", "Save ZVK File.",  // 100-106
    "NORTH", "SOUTH", "EAST", "WEST", "UP", "DOWN",  // 107-112
    "north", "south", "east", "west", "up", "down",  // 113-118
    "Y", "Y", "X", "X", "Z", "Z", "TRG", "TRG", "GPS", "GPS", "SYNC", "SYNC", "MRK", "MRK",  // 119-132
    "Relative time", "Absolute time", "Current time", "Duration", "Load", "Module", "Modules",  // 133-139
    "not responding", "Press OK to continue", "Error start acquire", "Alarm detected", "Please wait",  // 140-144
    "No module actived", "Select new Folder", "COM", "ver.", "Loop time",  // 145-149
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Ch.",  // 150-157
    "Acquisition failed", "Acquiring not active", "Acquiring", "Saving not active", "Saving on Zelvark",  // 158-162
    "Saving on file", "Stopped saving on file", "Stopped saving on Zelvark", "Acquisition stopped",  // 163-166
    "Save failed", "Traces not found", "Synchronizing", "Incremented file", "Import", "Aborted",  // 167-172
    "Attention: the equalization routine of Hadrex works for recordings sampled at 128 and 512 Hz only."
    "\r\n\r\nDo you want to continue?",  // 173
    "Add schedule", "Double click to open frame", "Export file", "Enabled", "Disabled", "",  // 174-179
    "Import trace", "Import alarm", "Export trace", "Export alarm", "Close window", "Delete schedule",  // 180-185
    "Ready", "Site default",  // 186-187
};
// A forgotten comma would silently join two neighbouring literals and shift every later index; the
// count check turns that into a compile error. Entry 173 is joined from two literals on purpose.
static_assert(std::size(kEnglish) == kMessageCount);

}  // namespace

// The texts stay empty after construction; setDefaultLanguage, fillDefaultMessages or loadLanguage
// must run before message() has anything to return.
MessageTable::MessageTable(VersionInfo version, LogSink& log)
    : version_(std::move(version)), log_(log)
{
}

void MessageTable::setDefaultLanguage()
{
    // Refills from the stored version, so a version given later through fillDefaultMessages
    // survives a change of language and back.
    fillDefaultMessages(version_);
    currentLanguage_ = 0;
}

void MessageTable::fillDefaultMessages(const VersionInfo& version)
{
    version_ = version;
    for (int i = 0; i < kMessageCount; ++i)
        messages_[i] = QString::fromLatin1(kEnglish[i]);
    // These four follow the loop because it has just written the array's blanks into them.
    messages_[kCompanyEntry] = version.company;
    messages_[kProductEntry] = version.product;
    messages_[kTableVersionEntry] = QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
    messages_[kLegalNoticeEntry] = version.legalNotice;
}

// A failed load does not keep the earlier language: with 2 in use and 3 malformed, the table ends
// up English and currentLanguage_ is 0.
bool MessageTable::loadLanguage(qint16 n)
{
    if (n == 0) {
        setDefaultLanguage();
        return true;
    }
    const QString path = languageFilePath(n);
    // A missing file has no system error to report: the log shows "(0) ".
    int error = 0;
    if (QFileInfo(path).isFile()) {
        PosixFile file = PosixFile::openForReading(path);
        // The size limit keeps an oversized file from being read whole; no well-formed file
        // exceeds it.
        const std::optional<QByteArray> bytes = file.readAll(kMaxLanguageFileSize);
        if (bytes) {
            if (std::optional<MessageTexts> texts = parseLanguageFile(*bytes)) {
                // The whole table is taken over, entries 3 to 6 included, so while this language
                // is in use those texts are the file's and not the stored version's.
                messages_ = std::move(*texts);
                currentLanguage_ = n;
                return true;
            }
        }
        // Reached both when the read gave nothing and when the bytes did not parse; the log gets
        // whatever error the file object holds.
        error = file.error();
    }
    log_.addLogLine(QStringLiteral("Status Error (langError): 0"));
    log_.addLogLine(systemErrorLine(error));
    setDefaultLanguage();
    return false;
}

QString MessageTable::message(int index) const
{
    // Index 187 is the last entry; -1 and 188 both give the empty text.
    return index >= 0 && index < kMessageCount ? messages_[index] : QString();
}

QString MessageTable::languageFilePath(qint16 n) const
{
    // The number is written in plain decimal without padding, so 3 gives "ZelvarkManager3.lang".
    return QDir(languageFolder_).filePath(QStringLiteral("ZelvarkManager%1.lang").arg(n));
}

}  // namespace shell
