#pragma once

#include "manager/shell/browser/FolderOpener.h"

namespace shell {

// The desktop's handler of local folders; nothing is started through a command line.
class QtFolderOpener final : public FolderOpener {
public:
    bool openFolder(const QString& folder) override;
};

}  // namespace shell
