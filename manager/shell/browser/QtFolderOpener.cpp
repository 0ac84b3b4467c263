/*
 * Hands a local folder to the desktop as a file URL and reports the outcome.
 */
#include "manager/shell/browser/QtFolderOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

bool QtFolderOpener::openFolder(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace shell
