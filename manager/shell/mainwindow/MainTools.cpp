/*
 * Creates the main window's tools and places them in the menus and the top toolbar. Each tool is
 * added once to the shared ToolSet under its key, and that key is what a click is later told apart
 * by. A tool that stands in both a menu and the toolbar is one action in two places, so its
 * caption and state agree. Captions come from the message table or from the entry itself.
 */
#include "manager/shell/mainwindow/MainTools.h"

#include "manager/shell/messages/MessageTable.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace shell {

namespace {

// One menu tool. An entry has either a message number and an empty caption, or kNoMessage and the
// caption's text; captionOf ignores the caption whenever there is a number.
struct ToolEntry {
    const char* key;
    ToolKind kind;
    int message;  // the caption's message table entry, -1 when the caption is below
    const char* caption;
};

constexpr int kNoMessage = -1;
// Must stay at 9 or below: MainCommands::toolClick knows a recent file by a key of 8 characters,
// and "ID_File10" has 9.
constexpr int kRecentFiles = 5;
// The keys carry two digits and MainCommands::activateWindow reads two, so up to 99 would work.
constexpr int kWindowTools = 12;

// The header's action joins the set under its own key, beside the tools, so header keys and tool
// keys must differ.
QMenu* addMenu(QMainWindow& window, ToolSet& set, const QString& key, const QString& caption)
{
    QMenu* menu = window.menuBar()->addMenu(caption);
    menu->setObjectName(key);
    set.addMenuHeader(key, menu->menuAction(), caption);
    return menu;
}

// Captions held in the entries are read as Latin-1, so other characters have to come from the
// message table.
QString captionOf(const ToolEntry& entry, const MessageTable& messages)
{
    return entry.message == kNoMessage ? QString::fromLatin1(entry.caption) : messages.message(entry.message);
}

// The order of the entries is the order in the menu.
void addTools(QMenu& menu, ToolSet& set, const MessageTable& messages, std::initializer_list<ToolEntry> entries)
{
    for (const ToolEntry& entry : entries)
        menu.addAction(&set.add(QString::fromLatin1(entry.key), entry.kind, captionOf(entry, messages)).action());
}

}  // namespace

MainTools::MainTools(QMainWindow& window, const MessageTable& messages) : window_(window), set_(window)
{
    // The menus come first, because buildToolBar looks up tools that they add to the set.
    buildMenus(messages);
    buildToolBar();
}

// Takes an index from 0 and pads the number to two digits: 0 gives "ID_Win01" and 11 gives
// "ID_Win12". activateWindow undoes this by reading the last two characters and subtracting 1.
QString MainTools::windowToolKey(int index)
{
    return QStringLiteral("ID_Win%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Also counts from 0, but without padding: 0 gives "ID_File1" and 4 gives "ID_File5".
QString MainTools::recentFileKey(int index)
{
    return QStringLiteral("ID_File%1").arg(index + 1);
}

void MainTools::buildMenus(const MessageTable& messages)
{
    using K = ToolKind;
    QMenu* file = addMenu(window_, set_, QStringLiteral("ID_File"), messages.message(13));
    addTools(*file, set_, messages, {{"ID_Open", K::Button, 14, ""}});
    // The recent files start with empty captions, as no path is known here; their place in the
    // menu is fixed between opening and exporting.
    for (int i = 0; i < kRecentFiles; ++i)
        file->addAction(&set_.add(recentFileKey(i), K::Button, QString()).action());
    addTools(*file, set_, messages,
        {{"ID_ExportFile", K::Button, kNoMessage, "Export alarm file..."},
            {"ID_LinkFromFile", K::StateButton, kNoMessage, "Link from file..."},
            {"ID_Exit", K::Button, 15, ""}});

    QMenu* tools = addMenu(window_, set_, QStringLiteral("ID_Tools"), messages.message(21));
    addTools(*tools, set_, messages,
        {{"ID_Link", K::StateButton, kNoMessage, "Device list"}, {"ID_AllWindows", K::StateButton, kNoMessage, "All devices"},
            {"ID_Alert", K::StateButton, kNoMessage, "ALERT"}, {"ID_Schedule", K::Button, kNoMessage, "Scheduler"},
            {"ID_Log", K::Button, 40, ""}, {"ID_Test", K::Button, kNoMessage, "Test bench"},
            {"ID_Debug", K::Button, kNoMessage, "Debug"}});

    QMenu* channels = addMenu(window_, set_, QStringLiteral("ID_Channels"), messages.message(16));
    addTools(*channels, set_, messages,
        {{"ID_High", K::StateButton, kNoMessage, "High gain"}, {"ID_Low", K::StateButton, kNoMessage, "Low gain"},
            {"ID_Accelerometer", K::StateButton, kNoMessage, "Accelerometer"},
            {"ID_Trigger", K::StateButton, kNoMessage, "Trigger"}, {"ID_Radio", K::StateButton, 23, ""}});

    QMenu* setup = addMenu(window_, set_, QStringLiteral("ID_Setup"), messages.message(30));
    addTools(*setup, set_, messages, {{"ID_Options", K::Button, 33, ""}});

    QMenu* windows = addMenu(window_, set_, QStringLiteral("ID_Window"), messages.message(36));
    addTools(*windows, set_, messages,
        {{"ID_SplitHorizontally", K::Button, 37, ""}, {"ID_Cascade", K::Button, kNoMessage, "Cascade"},
            {"ID_TileHorizontal", K::Button, kNoMessage, "Tile horizontally"},
            {"ID_TileVertical", K::Button, kNoMessage, "Tile vertically"},
            {"ID_ArrangeIcons", K::Button, kNoMessage, "Arrange icons"},
            {"ID_FullScreen", K::StateButton, kNoMessage, "Full screen"}});
    windows->addSeparator();
    // The captions are the bare numbers 1 to 12, matching the numbers in the keys.
    for (int i = 0; i < kWindowTools; ++i)
        windows->addAction(&set_.add(windowToolKey(i), K::Button, QString::number(i + 1)).action());

    QMenu* help = addMenu(window_, set_, QStringLiteral("ID_Help"), messages.message(41));
    addTools(*help, set_, messages, {{"ID_About", K::Button, 45, ""}});
}

void MainTools::buildToolBar()
{
    using K = ToolKind;
    struct BarTool {
        const char* key;
        K kind;
        const char* caption;
    };
    // These tools stand in no menu, so they are added to the set here. A tool that gets a menu
    // entry as well belongs in buildMenus, with its key in one of the lookup lists below.
    static constexpr BarTool kBarOnly[] = {{"ID_Acquire", K::StateButton, "Acquire"},
        {"ID_ViewTraces", K::StateButton, "View traces"}, {"ID_SaveOnZelvark", K::StateButton, "Save on Zelvark"},
        {"ID_SaveOnHardDisk", K::StateButton, "Save on disk"}, {"ID_MeanViewTraces", K::StateButton, "Mean view"},
        {"ID_Filter", K::StateButton, "Filter"}, {"ID_Freq", K::Combo, ""}, {"ID_Duration", K::Combo, ""},
        {"ID_SiteNumber", K::Combo, ""}, {"ID_Site", K::Text, ""}, {"ID_Alias", K::Text, ""},
        {"ID_FreeTimeLoop", K::Label, ""}, {"ID_SetClock", K::Button, "Set clock"},
        {"ID_Import", K::StateButton, "Import"}, {"ID_ImportSiteNumber", K::Button, "Import site"},
        {"ID_ButtonUp", K::Button, "Up"}, {"ID_ButtonDown", K::Button, "Down"}, {"ID_ButtonLeft", K::Button, "Left"},
        {"ID_ButtonRight", K::Button, "Right"}, {"ID_Blank", K::Label, " "}};

    toolBarTop_ = window_.addToolBar(QStringLiteral("ToolBarTop"));
    toolBarTop_->setObjectName(QStringLiteral("ToolBarTop"));
    toolBarTop_->setMovable(false);
    set_.addToolBar(*toolBarTop_);
    // Fetches tools the menus already made. A key listed here must have been added by buildMenus,
    // and the order is that on the bar.
    for (const char* key : {"ID_Open", "ID_Link", "ID_AllWindows", "ID_Alert", "ID_Radio"})
        toolBarTop_->addAction(&set_.tool(QString::fromLatin1(key)).action());
    toolBarTop_->addSeparator();
    for (const BarTool& bar : kBarOnly)
        toolBarTop_->addAction(&set_.add(QString::fromLatin1(bar.key), bar.kind, QString::fromLatin1(bar.caption)).action());
    toolBarTop_->addSeparator();
    // Menu tools again, placed after the bar's own ones.
    for (const char* key : {"ID_Log", "ID_Schedule", "ID_FullScreen"})
        toolBarTop_->addAction(&set_.tool(QString::fromLatin1(key)).action());
}

}  // namespace shell
