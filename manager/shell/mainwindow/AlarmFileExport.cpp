/*
 * Runs the export through the bridge and turns a result other than 0 into one message: the file,
 * the reason and where the alarms can be read. The last part looks at the disk when the text is
 * built, so the same result can give different texts.
 */
#include "manager/shell/mainwindow/AlarmFileExport.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/messages/MsgBox.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

// The bridge's results of the export.
constexpr std::int32_t kExportWritten = 0;
constexpr std::int32_t kExportTextNotWritten = 1;
constexpr std::int32_t kExportNotAlarmFile = 35;
constexpr std::int32_t kExportNoMinuteRecord = 43;

constexpr qint32 kExportBoxWithOk = 1;

// The trailing blank is part of the match, so a name such as "AlarmsNorth" is not taken for this
// pattern.
const QString kZvkNameWord = QStringLiteral("Alarms ");
const QString kAlmNameWord = QStringLiteral("Events ");

QString exportQuoted(const QString& text)
{
    return u'"' + text + u'"';
}

// One line each, so that the box stays narrow beside long paths.
QString exportFailureReason(const QString& path, std::int32_t result)
{
    switch (result) {
    case kExportTextNotWritten:
        // The suffix goes behind the full name: "a.zvk" is exported to "a.zvk.txt".
        return QStringLiteral("Its text file could not be written:\r\n") + exportQuoted(path + QStringLiteral(".txt"));
    case kExportNotAlarmFile:
        return QStringLiteral("It is missing, unreadable, in use or not an alarm file.");
    case kExportNoMinuteRecord:
        return QStringLiteral("It holds only the alarms seen live, not the minute counts the export reads.");
    default:
        return QStringLiteral("The export answered %1.").arg(result);
    }
}

QString exportAlarmsWhere(const QString& alarmFilePath)
{
    const QString textPath = AlarmFileExport::alarmTextPathOf(alarmFilePath);
    if (QFileInfo(textPath).isFile())
        return QStringLiteral("The recording's alarms are listed in its alarm text file:\r\n") + exportQuoted(textPath);
    return QStringLiteral("No alarm text file of the recording lies beside it:\r\n") + exportQuoted(textPath);
}

}  // namespace

std::int32_t AlarmFileExport::exportFile(const QString& path)
{
    const std::int32_t result = bridge_.exportZVK2TXT(path);
    if (result == kExportWritten)
        return result;
    box_.setTypeOfMessage(kExportBoxWithOk);
    box_.msgBx(failureText(path, result));
    return result;
}

QString AlarmFileExport::alarmTextPathOf(const QString& alarmFilePath)
{
    const QFileInfo file(alarmFilePath);
    QString stem = file.fileName();
    // "Alarms 7.zvk" loses its four-character ending, becomes "Events 7" and gives "Events 7.alm";
    // "North.ZVK" gives "North.alm". A name with another ending keeps it, and ".alm" is added
    // behind.
    if (stem.endsWith(QStringLiteral(".zvk"), Qt::CaseInsensitive))
        stem.chop(4);
    if (stem.startsWith(kZvkNameWord))
        stem = kAlmNameWord + stem.mid(kZvkNameWord.size());
    return file.dir().filePath(stem + QStringLiteral(".alm"));
}

QString AlarmFileExport::failureText(const QString& path, std::int32_t result)
{
    // Tested here too, because callers may pass a result without going through exportFile.
    if (result == kExportWritten)
        return {};
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("Alarm file not exported:") + lineBreak + exportQuoted(path) + lineBreak +
        exportFailureReason(path, result) + lineBreak + lineBreak + exportAlarmsWhere(path);
}

}  // namespace shell
