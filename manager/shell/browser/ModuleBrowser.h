#pragma once

#include <QString>

namespace shell {

class FileChooser;
class MainFramePort;
class MessageTable;

// The folder browser, the open-file dialogs and the path helpers the program's windows share.
// Paths split at "/" and at "\" alike; a folder's path ends with "/".
class ModuleBrowser {
public:
    ModuleBrowser(FileChooser& chooser, const MessageTable& messages, MainFramePort& mainFrame);

    // The folder the operator chose, "" when cancelled.
    QString browseFolder(const QString& startFolder);
    // The chosen folder, or startFolder when cancelled.
    QString browseFolderOrKeep(const QString& startFolder);
    // True when the folder exists, making it (one level) when missing.
    static bool ensureFolder(const QString& path);
    // What follows the last separator, trimmed; the whole text when there is none.
    static QString getFileName(const QString& path);
    // Up to and including the last separator, trimmed; "" when there is none.
    static QString getFolder(const QString& path);
    // Modes 1 and 2 open a ".zvk", 3 and 4 a ".trc"; the title also goes to status panel 1.
    // The dialog starts in startFolder ("" for the current folder). The chosen path, "" on
    // cancel or for another mode.
    QString showFileDialog(int mode, const QString& startFolder = {});

private:
    FileChooser& chooser_;
    const MessageTable& messages_;
    MainFramePort& mainFrame_;
};

}  // namespace shell
