#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace shell {

// The recent-files list of the settings, most recent first, and the "ID_File1".."ID_File5"
// tools that show it.
class RecentFiles {
public:
    static constexpr int kCount = 5;

    struct Tool {
        QString key;
        bool visible = false;
        QString caption;
        QString tooltip;
    };

    // entries is the settings' list; it is kept at kCount entries, empty texts for unused ones.
    explicit RecentFiles(QStringList& entries);

    // To the front; a path already listed moves there and the others keep their order.
    void add(const QString& path);
    // The later entries move up and the last becomes empty; an unlisted path changes nothing.
    void remove(const QString& path);
    std::array<Tool, kCount> tools() const;

private:
    QStringList& entries_;
};

}  // namespace shell
