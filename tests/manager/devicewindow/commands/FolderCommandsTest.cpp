#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/window/WindowIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace devicewindowtest {
namespace {

// A data folder with the site "Site A" and the part "P" in it, and a folder beside it.
class FolderCommandsTest : public EventsFixture {
public:
    FolderCommandsTest()
    {
        data = top.path() + QStringLiteral("/data/");
        outside = top.path() + QStringLiteral("/outside");
        QDir().mkpath(data + QStringLiteral("Site A/P"));
        QDir().mkpath(outside);
        state.lastPath = data;
        engine.partPathText = QStringLiteral("P");
        site(QStringLiteral("Site A"));
        tool("ID_FileName").setCaption(QStringLiteral("SN1_0001.trc"));
        harness.folders.opened.clear();
    }

    void site(const QString& text)
    {
        state.enableKeys = false;
        form.tools().setText(QStringLiteral("ID_Site"), text);
        state.enableKeys = true;
    }
    void click(const char* key) { form.onToolClick(QString::fromLatin1(key)); }
    static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
    QStringList opened() const { return harness.folders.opened; }

    QTemporaryDir top;
    QString data;
    QString outside;
};

TEST_F(FolderCommandsTest, TheFileNameOpensTheRecordingFolderOrElseTheDataFolder)
{
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data + QStringLiteral("Site A/P"))});

    harness.folders.opened.clear();
    engine.partPathText = QStringLiteral("missing");
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data)});

    harness.folders.opened.clear();
    harness.settings.fileNameFlags = devicewindow::WindowIdentity::kShortNaming;
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data + QStringLiteral("Site A"))});
}

TEST_F(FolderCommandsTest, ABlankFileNameOpensNothing)
{
    tool("ID_FileName").setCaption(QStringLiteral("  "));
    click("ID_FileName");
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(FolderCommandsTest, AFileWindowOpensItsRecordingsFolder)
{
    state.isFile = true;
    tool("ID_Explorer").setToolTip(outside);
    click("ID_Explorer");
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList({canonical(data), canonical(data)}));
}

TEST_F(FolderCommandsTest, TheExplorerOpensTheTooltipsFolderInsideTheDataFolder)
{
    // The folder keys act on this window in all-devices mode too.
    harness.globals.allDevicesMode = true;
    tool("ID_Explorer").setToolTip(data + QStringLiteral("Site A/P"));
    click("ID_Explorer");
    tool("ID_Explorer").setToolTip(data + QStringLiteral("Site A/none"));
    click("ID_Explorer");
    EXPECT_EQ(opened(), QStringList({canonical(data + QStringLiteral("Site A/P")), canonical(data)}));
}

// Whatever leads outside the data folder opens the data folder itself and is logged.
TEST_F(FolderCommandsTest, NothingOutsideTheDataFolderIsEverOpened)
{
    ASSERT_TRUE(QFile::link(outside, data + QStringLiteral("Site A/link")));
    struct Escape {
        const char* name;
        std::function<void()> arrange;
        const char* key;
    };
    const Escape escapes[] = {
        {"site ../x", [this] { site(QStringLiteral("../outside")); }, "ID_FileName"},
        {"link out", [this] { engine.partPathText = QStringLiteral("link"); }, "ID_FileName"},
        {"absolute tooltip", [this] { tool("ID_Explorer").setToolTip(outside); }, "ID_Explorer"},
        {"tooltip through a link", [this] { tool("ID_Explorer").setToolTip(data + QStringLiteral("Site A/link")); },
            "ID_Explorer"},
    };
    QDir().mkpath(top.path() + QStringLiteral("/data/../outside/P"));
    for (const Escape& e : escapes) {
        SCOPED_TRACE(e.name);
        harness.folders.opened.clear();
        harness.log.lines.clear();
        site(QStringLiteral("Site A"));
        engine.partPathText = QStringLiteral("P");
        e.arrange();
        click(e.key);
        EXPECT_EQ(opened(), QStringList{canonical(data)});
        ASSERT_EQ(harness.log.lines.size(), 1);
        EXPECT_TRUE(harness.log.lines[0].startsWith(QStringLiteral("SN1folder outside the data folder: ")));
    }
}

}  // namespace
}  // namespace devicewindowtest
