#include "manager/shell/browser/QtFileChooser.h"

#include <QFileDialog>

namespace shell {

QString QtFileChooser::existingFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(owner_, title, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString QtFileChooser::openFileName(const QString& title, const QString& filter, const QString& startFolder)
{
    return QFileDialog::getOpenFileName(owner_, title, startFolder, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

}  // namespace shell
