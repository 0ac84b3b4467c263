#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace zvhost {

// The files under a folder and its subfolders whose names match the filters, each with its
// size and time of change, as they were when taken.
class FileSnapshot {
public:
    FileSnapshot(const QString& dir, const QStringList& nameFilters);

    // The files, in path order, that are new here or changed since the earlier snapshot.
    std::vector<QString> changedSince(const FileSnapshot& earlier) const;

private:
    std::map<QString, std::pair<qint64, QDateTime>> files_;
};

}  // namespace zvhost
