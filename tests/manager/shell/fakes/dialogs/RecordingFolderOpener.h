#pragma once

#include "manager/shell/browser/FolderOpener.h"

#include <QStringList>

namespace shelltest {

// Keeps every folder it was asked to show, in order; fails them all while starts is false.
class RecordingFolderOpener final : public shell::FolderOpener {
public:
    bool openFolder(const QString& folder) override
    {
        opened.append(folder);
        return starts;
    }

    QStringList opened;
    bool starts = true;
};

}  // namespace shelltest
