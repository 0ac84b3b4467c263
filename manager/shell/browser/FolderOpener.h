#pragma once

#include <QString>

namespace shell {

// Shows a folder in the desktop's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;

    // False when no file manager could be started for it.
    virtual bool openFolder(const QString& folder) = 0;
};

}  // namespace shell
