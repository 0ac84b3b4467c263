#include "manager/shell/browser/QtFolderOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

void QtFolderOpener::openFolder(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace shell
