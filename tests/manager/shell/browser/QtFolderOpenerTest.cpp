#include "manager/shell/browser/QtFolderOpener.h"

#include <QDesktopServices>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's file manager.
class FileManager final : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url) { shown.append(url); }

public:
    QList<QUrl> shown;
};

// The search path emptied for the life of the object: no launcher can be found on it.
class EmptySearchPath {
public:
    EmptySearchPath() : saved_(qgetenv("PATH")) { qputenv("PATH", empty_.path().toLocal8Bit()); }
    ~EmptySearchPath() { qputenv("PATH", saved_); }
    EmptySearchPath(const EmptySearchPath&) = delete;
    EmptySearchPath& operator=(const EmptySearchPath&) = delete;

private:
    QByteArray saved_;
    QTemporaryDir empty_;
};

TEST(QtFolderOpenerTest, SaysWhetherAFileManagerTookTheFolder)
{
    shell::QtFolderOpener opener;
    FileManager manager;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &manager, "open");
    EXPECT_TRUE(opener.openFolder(QStringLiteral("/data/Site A")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(manager.shown, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/data/Site A"))});

    const EmptySearchPath nothingToStart;
    EXPECT_FALSE(opener.openFolder(QStringLiteral("/data/Site A")));
    EXPECT_EQ(manager.shown.size(), 1);
}

}  // namespace

#include "QtFolderOpenerTest.moc"
