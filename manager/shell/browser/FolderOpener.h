#pragma once

#include <QString>

namespace shell {

// Shows a folder in the desktop's file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;

    virtual void openFolder(const QString& folder) = 0;
};

}  // namespace shell
