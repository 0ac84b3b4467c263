/*
 * Tells from the settings whether pictures are wanted, and after a send walks the attachments
 * text, deleting just the entries that pass the picture test.
 */
#include "manager/shell/mail/MailPictures.h"

#include "manager/shell/log/LogSink.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/paths/PathPart.h"

#include <QFile>

namespace shell {

namespace {

// What the windows write for the e-mails: JPEG files below the picture folder.
bool isPicture(const QString& path, const QString& pictureFolder)
{
    return path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) && platform::isUnderRoot(pictureFolder, path);
}

}  // namespace

bool MailPictures::wanted(const IniSettings& settings)
{
    return settings.mailEnabled != 0 && settings.isMailAlarmsAsPicture();
}

void MailPictures::removeSent(const QString& attachments, const QString& pictureFolder, LogSink& log)
{
    // Without a folder there is no root to judge a path against, so nothing is deleted.
    if (pictureFolder.isEmpty())
        return;
    for (const QString& path : attachments.split(u';', Qt::SkipEmptyParts)) {
        // A picture listed twice is gone by its second turn and is skipped instead of logged.
        if (!isPicture(path, pictureFolder) || !QFile::exists(path))
            continue;
        if (QFile file(path); !file.remove())
            log.addLogLine(QStringLiteral("Sent picture not removed: ") + path + QStringLiteral(": ") + file.errorString());
    }
}

}  // namespace shell
