/*
 * Checks the list of five recently used paths and the menu entries made from it. RecentFiles works
 * directly on the string list it is given, so the tests read the outcome from that list, or from
 * tools() for captions, tooltips and visibility. Empty strings fill the unused places at the end.
 */
#include "manager/shell/mainwindow/RecentFiles.h"

#include <gtest/gtest.h>

using shell::RecentFiles;

namespace {

// adds chooses between add and remove; before and after are the whole list around that one call.
struct Case {
    const char* name;
    QStringList before;
    bool adds;
    QString path;
    QStringList after;
};

TEST(RecentFilesTest, AddAndRemoveKeepTheOrder)
{
    const QStringList full{"a", "b", "c", "d", "e"};
    const Case cases[] = {
        {"re-adding the first changes nothing", full, true, "a", full},
        {"re-adding the third moves it to the front", full, true, "c", {"c", "a", "b", "d", "e"}},
        {"a new path on a full list drops the last", full, true, "z", {"z", "a", "b", "c", "d"}},
        {"a new path on a short list", {"a", "", "", "", ""}, true, "z", {"z", "a", "", "", ""}},
        {"removing the middle moves the later ones up", full, false, "c", {"a", "b", "d", "e", ""}},
        {"removing an unlisted path changes nothing", full, false, "q", full},
        {"comparison is exact", full, true, "A", {"A", "a", "b", "c", "d"}},
        {"a stored list of another length is kept at five", {"a", "b"}, true, "b", {"b", "a", "", "", ""}},
    };
    for (const Case& c : cases) {
        QStringList entries = c.before;
        RecentFiles files(entries);
        c.adds ? files.add(c.path) : files.remove(c.path);
        EXPECT_EQ(entries, c.after) << c.name;
    }
}

TEST(RecentFilesTest, ToolsShowNumberedCaptionsShortenedPastSixtyCharacters)
{
    // One slash and 59 letters make exactly 60 characters, still shown in full. The other path has
    // 1 + 10 + 50 = 61 and is cut to its last 50, the run of z.
    const QString sixty = "/" + QString(59, 'x');
    const QString sixtyOne = "/" + QString(10, 'y') + QString(50, 'z');
    QStringList entries{sixty, sixtyOne, "", "/d.trc", ""};
    const auto tools = RecentFiles(entries).tools();

    EXPECT_EQ(tools[0].key, "ID_File1");
    EXPECT_EQ(tools[0].caption, "1 " + sixty);
    EXPECT_EQ(tools[1].caption, "2 ... " + QString(50, 'z'));
    EXPECT_EQ(tools[1].tooltip, sixtyOne) << "the tooltip is the full path";
    EXPECT_FALSE(tools[2].visible);
    EXPECT_TRUE(tools[3].visible);
    EXPECT_EQ(tools[3].caption, "4 /d.trc");
    // Keys and numbers follow the position, so empty entries before it do not renumber this one.
    EXPECT_EQ(tools[4].key, "ID_File5");
    EXPECT_FALSE(tools[4].visible);
}

}  // namespace
