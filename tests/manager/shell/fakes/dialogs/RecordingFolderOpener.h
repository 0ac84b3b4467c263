#pragma once

#include "manager/shell/browser/FolderOpener.h"

#include <QStringList>

namespace shelltest {

// Keeps every folder it was asked to show, in order.
class RecordingFolderOpener final : public shell::FolderOpener {
public:
    void openFolder(const QString& folder) override { opened.append(folder); }

    QStringList opened;
};

}  // namespace shelltest
