/*
 * Clicks the file name and the explorer tool and checks which folder the window asks to have
 * opened. The file name leads to a folder built from the data folder, the site and the recording's
 * part; the explorer uses the path in its own tooltip. A folder that is missing or resolves to a
 * place outside the data folder is replaced by the data folder itself. Real temporary folders are
 * used, because the outcome depends on what exists on disk and where links lead, and requests are
 * recorded in harness.folders.opened.
 */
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
        // This is the root that every folder opened in these tests is measured against.
        state.lastPath = data;
        engine.partPathText = QStringLiteral("P");
        site(QStringLiteral("Site A"));
        tool("ID_FileName").setCaption(QStringLiteral("SN1_0001.trc"));
        harness.folders.opened.clear();
    }

    void site(const QString& text)
    {
        // With keys off the new text does not run the typing handler, which would rewrite the
        // explorer tooltip.
        state.enableKeys = false;
        form.tools().setText(QStringLiteral("ID_Site"), text);
        state.enableKeys = true;
    }
    void click(const char* key) { form.onToolClick(QString::fromLatin1(key)); }
    // Resolves links and ".." so that two spellings of a folder compare equal. Qt returns an empty
    // string for a path that does not exist, so pass existing folders only.
    static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
    QStringList opened() const { return harness.folders.opened; }

    // Owns the whole tree and deletes it when the test ends.
    QTemporaryDir top;
    QString data;
    QString outside;
};

TEST_F(FolderCommandsTest, TheFileNameOpensTheRecordingFolderOrElseTheDataFolder)
{
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data + QStringLiteral("Site A/P"))});

    harness.folders.opened.clear();
    // With the part missing, the fallback goes straight to the data folder, not to the existing
    // "Site A" above it.
    engine.partPathText = QStringLiteral("missing");
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data)});

    harness.folders.opened.clear();
    // Short naming leaves the part out of the path, so "Site A" opens although the part is still
    // "missing".
    harness.settings.fileNameFlags = devicewindow::WindowIdentity::kShortNaming;
    click("ID_FileName");
    EXPECT_EQ(opened(), QStringList{canonical(data + QStringLiteral("Site A"))});
}

TEST_F(FolderCommandsTest, ABlankFileNameOpensNothing)
{
    // Spaces alone count as blank, even though the recording folder exists and could be opened.
    tool("ID_FileName").setCaption(QStringLiteral("  "));
    click("ID_FileName");
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(FolderCommandsTest, AFileWindowOpensItsRecordingsFolder)
{
    state.isFile = true;
    // A window on a file ignores the tooltip, so this outside path must have no effect on either
    // click.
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

// Without a file manager to start, the window names the folder it could not show.
TEST_F(FolderCommandsTest, AFolderThatCouldNotBeShownIsNamedInTheBannerAndTheLog)
{
    struct Case {
        const char* key;
        QString tooltip;
        QString shown;
    };
    // The message names the folder that was tried, so the missing tooltip folder is reported as
    // the data folder. The file name does not use the tooltip, hence the empty one.
    const Case cases[] = {
        {"ID_Explorer", data + QStringLiteral("Site A/P"), canonical(data + QStringLiteral("Site A/P"))},
        {"ID_Explorer", data + QStringLiteral("Site A/none"), canonical(data)},
        {"ID_FileName", QString(), canonical(data + QStringLiteral("Site A/P"))},
    };
    // Makes the file manager fail to start while the folders themselves exist.
    harness.folders.starts = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        harness.log.lines.clear();
        // A message left by the previous case would otherwise satisfy the check.
        form.banner().infoLabelText.clear();
        tool("ID_Explorer").setToolTip(c.tooltip);
        click(c.key);
        const QString text = QStringLiteral("Folder could not be opened: ") + c.shown;
        EXPECT_EQ(harness.log.lines, QStringList{QStringLiteral("SN1: ") + text});
        EXPECT_EQ(bannerText(), text);
        EXPECT_EQ(form.banner().infoLabelColor, form.errorColour());
    }

    harness.folders.starts = true;
    harness.log.lines.clear();
    form.banner().infoLabelText.clear();
    click("ID_FileName");
    EXPECT_TRUE(harness.log.lines.isEmpty());
    EXPECT_TRUE(bannerText().isEmpty());
}

// Whatever leads outside the data folder opens the data folder itself and is logged.
TEST_F(FolderCommandsTest, NothingOutsideTheDataFolderIsEverOpened)
{
    // The link's own path lies inside the data folder and only its target is outside. If it could
    // not be made, the link cases would merely test a missing folder.
    ASSERT_TRUE(QFile::link(outside, data + QStringLiteral("Site A/link")));
    struct Escape {
        const char* name;
        std::function<void()> arrange;
        const char* key;
    };
    // Each entry leads out by another way: ".." in the site, a link as the part, an absolute
    // tooltip, and a tooltip ending in a link. The first resolves data/../outside/P to outside/P.
    const Escape escapes[] = {
        {"site ../x", [this] { site(QStringLiteral("../outside")); }, "ID_FileName"},
        {"link out", [this] { engine.partPathText = QStringLiteral("link"); }, "ID_FileName"},
        {"absolute tooltip", [this] { tool("ID_Explorer").setToolTip(outside); }, "ID_Explorer"},
        {"tooltip through a link", [this] { tool("ID_Explorer").setToolTip(data + QStringLiteral("Site A/link")); },
            "ID_Explorer"},
    };
    // The target of the first case has to exist, or the data folder would open just because the
    // path is missing.
    QDir().mkpath(top.path() + QStringLiteral("/data/../outside/P"));
    for (const Escape& e : escapes) {
        SCOPED_TRACE(e.name);
        harness.folders.opened.clear();
        harness.log.lines.clear();
        // Undoes the site and part set by the previous case; the tooltip needs no reset, since the
        // cases that read it set it themselves.
        site(QStringLiteral("Site A"));
        engine.partPathText = QStringLiteral("P");
        e.arrange();
        click(e.key);
        EXPECT_EQ(opened(), QStringList{canonical(data)});
        // One click logs one line, and the check also guards the index below.
        ASSERT_EQ(harness.log.lines.size(), 1);
        EXPECT_TRUE(harness.log.lines[0].startsWith(QStringLiteral("SN1: folder outside the data folder: ")));
    }
}

}  // namespace
}  // namespace devicewindowtest
