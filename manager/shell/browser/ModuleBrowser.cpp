/*
 * Asks the operator for folders and files through the injected chooser and supplies the path
 * helpers that go with it. Dialog titles come from the message table, and an empty string means no
 * choice was made. The helpers for splitting paths share one search for the last separator.
 */
#include "manager/shell/browser/ModuleBrowser.h"

#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/browser/FileChooser.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

constexpr int kSelectFolderEntry = 146;

struct DialogMode {
    int titleEntry;
    const char* filter;
};

constexpr const char* kZvkFilter = "ZVK Files (*.zvk);;All Files (*)";
constexpr const char* kTrcFilter = "TRC Files (*.trc);;All Files (*)";
// Indexed by mode - 1, so the order is part of the interface: mode 3 takes title entry 103 and the
// TRC filter.
constexpr DialogMode kModes[] = {{105, kZvkFilter}, {106, kZvkFilter}, {103, kTrcFilter}, {104, kTrcFilter}};

qsizetype lastSeparator(const QString& path)
{
    // Each search gives -1 when its separator is absent, so the larger result is right for mixed
    // paths too: "C:\data/x.trc" splits at index 7.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

}  // namespace

ModuleBrowser::ModuleBrowser(FileChooser& chooser, const MessageTable& messages, MainFramePort& mainFrame)
    : chooser_(chooser), messages_(messages), mainFrame_(mainFrame)
{
}

QString ModuleBrowser::browseFolder(const QString& startFolder)
{
    QString folder = chooser_.existingFolder(messages_.message(kSelectFolderEntry), startFolder);
    // The empty test comes first because a cancelled dialog would otherwise become "/", the root
    // folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ModuleBrowser::browseFolderOrKeep(const QString& startFolder)
{
    const QString folder = browseFolder(startFolder);
    return folder.isEmpty() ? startFolder : folder;
}

bool ModuleBrowser::ensureFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    // The result of mkdir is not used; the second look decides, so a folder that something else
    // made in the meantime still counts.
    QDir().mkdir(path);
    return QFileInfo(path).isDir();
}

QString ModuleBrowser::getFileName(const QString& path)
{
    return path.mid(lastSeparator(path) + 1).trimmed();
}

QString ModuleBrowser::getFolder(const QString& path)
{
    const qsizetype separator = lastSeparator(path);
    return separator < 0 ? QString() : path.left(separator + 1).trimmed();
}

QString ModuleBrowser::showFileDialog(int mode, const QString& startFolder)
{
    if (mode < 1 || mode > int(std::size(kModes)))
        return {};
    const DialogMode& dialog = kModes[mode - 1];
    const QString title = messages_.message(dialog.titleEntry);
    // Set before the dialog opens, because openFileName returns only once the operator has
    // answered.
    mainFrame_.setStatusText(title);
    return chooser_.openFileName(title, QString::fromLatin1(dialog.filter), startFolder);
}

}  // namespace shell
