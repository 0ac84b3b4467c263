#include "manager/shell/browser/QtFileChooser.h"

#include "platform/sync/NestedWaits.h"

#include <QFileDialog>

namespace shell {

namespace {

// The dialog as the static helpers make it, except that, waiting for the answer, it stands over
// windows kept on top, the log's by default. Its caller waits for the answer (NestedWaits).
QString askFor(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    const platform::NestedWaits::Loop wait(platform::NestedWaits::For::Answer);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtFileChooser::existingFolder(const QString& title, const QString& startFolder)
{
    QFileDialog dialog(owner_, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return askFor(dialog);
}

QString QtFileChooser::openFileName(const QString& title, const QString& filter, const QString& startFolder)
{
    QFileDialog dialog(owner_, title, startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return askFor(dialog);
}

}  // namespace shell
