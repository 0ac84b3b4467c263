/*
 * Records size and modification time of the matching files by path, so that two snapshots can be
 * compared.
 */
#include "tools/zvhost/FileSnapshot.h"

#include <QDirIterator>
#include <QFileInfo>

namespace zvhost {

FileSnapshot::FileSnapshot(const QString& dir, const QStringList& nameFilters)
{
    QDirIterator it(dir, nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files_[info.filePath()] = {info.size(), info.lastModified()};
    }
}

// Looks only at the files of this snapshot, so one deleted since the earlier snapshot is not
// reported.
std::vector<QString> FileSnapshot::changedSince(const FileSnapshot& earlier) const
{
    std::vector<QString> changed;
    for (const auto& [path, stamp] : files_) {
        const auto before = earlier.files_.find(path);
        if (before == earlier.files_.end() || before->second != stamp)
            changed.push_back(path);
    }
    return changed;
}

}  // namespace zvhost
