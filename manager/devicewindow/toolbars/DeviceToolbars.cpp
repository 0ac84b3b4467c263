/*
 * Builds the device window's tools and toolbars from constant tables, once, in the constructor.
 * addTools turns the rows of kTools into entries of the ToolSet, then returns to some of them by
 * key for length limits, letter pictures and combo entries. addToolBars follows and places the
 * actions of those tools on the bars of kBars, so the tools must exist first. The key strings tie
 * the tables together: a key in kBars, kLetterTools or kSiteTexts has to match one in kTools.
 * Afterwards the ToolSet is the shared state through which the window's classes read and change
 * the tools.
 */
#include "manager/devicewindow/toolbars/DeviceToolbars.h"

#include "manager/devicewindow/toolbars/LetterIcon.h"

#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <span>

namespace devicewindow {

namespace {

using K = shell::ToolKind;

// One row of kTools. The members are plain pointers to string literals, which keeps the table
// constexpr; addTools converts them to QString when it makes the tool.
struct ToolEntry {
    // The tool's identity for lookups, read as Latin-1. Captions cannot serve for this because
    // they repeat: "ID_S" and "ID_SYNC" are both captioned "SYNC".
    const char* key;
    const char* caption;  // UTF-8
    K kind;
    // Does not decide where the tool stands; kBars does that. "ID_Blank" has the category
    // "Channels" yet is on no bar.
    const char* category;
    const char* toolTip;
    int width;         // pixels; 0 for the default
    // Read as UTF-8. An empty string makes addTools skip setText for the tool.
    const char* text;  // a combo's or text box's first text
    // The state at construction only; ToolState::checkButton later sets many tools by the state of
    // the engine.
    bool enabled;
};

// Names for the last column of kTools. A tool that starts off waits for other code to enable it,
// as "ID_SetAlarms" waits for the idle branch of ToolState.
constexpr bool kToolbarOn = true;
constexpr bool kToolbarOff = false;
// Shared by "ID_Site" and "ID_Alias". Two of the backslashes are escapes, so the operator reads
// one backslash before the slash and a plain quotation mark at the end.
constexpr char kSiteToolTip[] = "No Symbols: \\/ * ? < . : > | \"";

// Every tool of the window.
constexpr ToolEntry kTools[] = {
    {"ID_Second", "Second", K::Combo, "Channels", "Second", 0, "10 sec.", kToolbarOn},
    {"ID_SecondDown", "SecondDown", K::Button, "Channels", "Second", 0, "", kToolbarOn},
    {"ID_SecondUp", "SecondUp", K::Button, "Channels", "Second", 0, "", kToolbarOn},
    {"ID_GainViewVel", "GainView", K::Combo, "Channels", "Gain View", 91, "500 mm/s /div", kToolbarOn},
    {"ID_GainViewVelUp", "GainViewUp", K::Button, "Channels", "Gain View", 0, "", kToolbarOn},
    {"ID_GainViewVelDown", "GainViewDown", K::Button, "Channels", "Gain View", 0, "", kToolbarOn},
    {"ID_Grid", "Grid", K::Combo, "Channels", "div/channel", 70, "10 div/ch", kToolbarOn},
    {"ID_GridDown", "Grid", K::Button, "Channels", "div/channel", 0, "", kToolbarOn},
    {"ID_GridUp", "GridUp", K::Button, "Channels", "div/channel", 0, "", kToolbarOn},
    {"ID_GainViewAcc", "Gain View", K::Combo, "Channels", "", 98, "200 mm/s\u00b2 /div", kToolbarOn},
    {"ID_GainViewAccUp", "Gain View", K::Button, "Channels", "", 0, "", kToolbarOn},
    {"ID_GainViewAccDown", "Gain View", K::Button, "Channels", "", 0, "", kToolbarOn},
    {"ID_Channels", "Channels", K::Combo, "Channels", "Channels", 0, "255 Ch.", kToolbarOn},
    {"ID_ChannelsUp", "ChannelsUp", K::Button, "Channels", "Channels", 0, "", kToolbarOff},
    {"ID_ChannelsDown", "ChannelsDown", K::Button, "Channels", "Channels", 0, "", kToolbarOff},
    {"ID_FirstChannel", "FirstChannel", K::Combo, "Channels", "First Channel", 0, "NORTH", kToolbarOn},
    {"ID_FirstChannelUp", "FirstChannelUp", K::Button, "Channels", "First Channel", 0, "", kToolbarOff},
    {"ID_FirstChannelDown", "FirstChannelDown", K::Button, "Channels", "First Channel", 0, "", kToolbarOff},
    {"ID_ToolBarUpDown", "ToolBarUpDown", K::StateButton, "General", "Hide toolBar", 0, "", kToolbarOn},
    {"ID_ViewTraces", "View traces", K::StateButton, "Acquisition", "", 0, "", kToolbarOff},
    {"ID_North_Hi", "NORTH", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_East_Hi", "EAST", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Up_Hi", "UP", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_North_Low", "North", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_East_Low", "east", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Up_Low", "up", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_X", "X", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Y", "Y", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Z", "Z", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_T", "Trigger", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_G", "GPS", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_S", "SYNC", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_SetAlarms", "Set alarms", K::StateButton, "Alarms", "", 0, "", kToolbarOff},
    {"ID_SetClock", "Set clock", K::Button, "Alarms", "", 0, "", kToolbarOff},
    {"ID_Radio", "Radio", K::StateButton, "Link", "", 0, "", kToolbarOff},
    {"ID_High", "Ch. high", K::StateButton, "Alarms", "", 0, "", kToolbarOff},
    {"ID_Low", "Ch. low", K::StateButton, "Alarms", "", 0, "", kToolbarOff},
    {"ID_Accelerometer", "Ch. acceler.", K::StateButton, "Alarms", "", 0, "", kToolbarOff},
    {"ID_Trigger", "Ch. trigger", K::StateButton, "Alarms", "", 0, "", kToolbarOff},
    {"ID_GPS", "GPS", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_SYNC", "SYNC", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Acquire", "Run", K::StateButton, "Acquisition", "", 0, "", kToolbarOff},
    {"ID_Save", "Save", K::StateButton, "Acquisition", "Save", 0, "", kToolbarOff},
    {"ID_SaveOnZelvark", "Save on Zelvark", K::StateButton, "Acquisition", "", 0, "", kToolbarOff},
    {"ID_SaveOnFile", "Save on File", K::StateButton, "Acquisition", "", 0, "", kToolbarOff},
    {"ID_ExpFile", "Export file", K::StateButton, "General", "Export file", 0, "", kToolbarOn},
    {"ID_Import", "Import", K::StateButton, "Acquisition", "Import Zelvark traces", 0, "", kToolbarOff},
    {"ID_ImportSiteNumber", "99", K::Label, "General", "Site Number", 43, "", kToolbarOff},
    {"ID_Beep", "Beep", K::Button, "Link", "", 0, "", kToolbarOn},
    {"ID_ButtonDown", "ButtonDown", K::Button, "General", "Down", 0, "", kToolbarOn},
    {"ID_ButtonUp", "ButtonUp", K::Button, "General", "Up", 0, "", kToolbarOn},
    {"ID_ButtonLeft", "ButtonLeft", K::Button, "General", "Left", 0, "", kToolbarOn},
    {"ID_ButtonRight", "ButtonRight", K::Button, "General", "OK", 0, "", kToolbarOn},
    {"ID_Site", "Folder/Site:", K::Text, "SetAcquisition", kSiteToolTip, 98, "Site Default", kToolbarOff},
    {"ID_Alias", "Alias:", K::Text, "SetAcquisition", kSiteToolTip, 89, "Alias", kToolbarOff},
    {"ID_SiteNumber", "Site number:", K::Combo, "SetAcquisition", "", 46, "99", kToolbarOff},
    {"ID_Freq", "Freq:", K::Combo, "SetAcquisition", "", 65, "128 Hz", kToolbarOff},
    {"ID_Duration", "Duration:", K::Combo, "SetAcquisition", "[hh:mm]", 66, "hh:mm", kToolbarOff},
    {"ID_TimeLoop", "TimeLoop", K::Label, "General", "", 0, "", kToolbarOn},
    {"ID_FreeTimeLoop", "Time loop:", K::Combo, "SetAcquisition", "", 0, "No loop", kToolbarOff},
    {"ID_Explorer", "Explorer", K::Button, "Menu", "", 0, "", kToolbarOn},
    {"ID_FileName", "File Name", K::Button, "Window", "", 0, "", kToolbarOn},
    {"ID_Back", "Back", K::Button, "Play", "", 0, "", kToolbarOn},
    {"ID_Next", "Next", K::Button, "Play", "", 0, "", kToolbarOn},
    {"ID_Play", "Play", K::Button, "Play", "", 0, "", kToolbarOff},
    {"ID_LengthTime", "00:00:00", K::Label, "Play", "", 0, "", kToolbarOn},
    {"ID_RelativeTime", "00:00:00", K::Label, "General", "", 0, "", kToolbarOn},
    {"ID_AbsoluteTime", "00:00:00", K::Label, "General", "", 0, "", kToolbarOn},
    {"ID_ExportFile", "Export file", K::StateButton, "Play", "", 0, "", kToolbarOn},
    {"ID_BaseLine", "BaseLine", K::StateButton, "Filter", "", 0, "", kToolbarOn},
    {"ID_Notch", "Notch", K::StateButton, "Filter", "", 0, "", kToolbarOn},
    {"ID_HighPass01", "HighPass01", K::StateButton, "Filter", "", 0, "", kToolbarOn},
    {"ID_BandPass", "BandPass", K::StateButton, "Filter", "", 0, "", kToolbarOn},
    {"ID_LowPass", "LowPass", K::StateButton, "Filter", "", 0, "", kToolbarOn},
    {"ID_FullScreen", "FullScreen", K::Button, "Drawing", "", 0, "", kToolbarOn},
    {"ID_Threshold", "Threshold", K::StateButton, "Measures", "", 0, "", kToolbarOn},
    {"ID_BandV", "Band", K::StateButton, "Measures", "", 0, "", kToolbarOn},
    {"ID_BandH", "Band", K::StateButton, "Measures", "", 0, "", kToolbarOn},
    {"ID_GridDivision", "GridDivision", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_SubGridDivision", "Sub Grid Division", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_Snapshot", "Capture traces", K::Button, "General", "", 0, "", kToolbarOn},
    {"ID_MovingTraces", "MovingTraces", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_Rotate", "Rotate", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_HorizontalUp", "Horizontal Up", K::Button, "Window", "", 0, "", kToolbarOn},
    {"ID_HorizontalDown", "Horizontal Down", K::Button, "Window", "", 0, "", kToolbarOn},
    {"ID_Normalize", "Normalize", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_Wiggle", "Wiggle", K::StateButton, "Drawing", "", 0, "", kToolbarOn},
    {"ID_TriggerLine", "Trigger line", K::StateButton, "Measures", "", 0, "", kToolbarOn},
    {"ID_Lock", "Lock", K::StateButton, "Channels", "", 0, "", kToolbarOn},
    {"ID_Blank", "Blank", K::Button, "Channels", "", 0, "", kToolbarOff},
    {"ID_HNorth", "High North", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_HEast", "High East", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_HUp", "High Up", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_LNorth", "Low North", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_LEast", "Low East", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_LUp", "Low Up", K::StateButton, "Selected", "", 0, "", kToolbarOn},
    {"ID_Link", "Link", K::StateButton, "Link", "", 0, "", kToolbarOn},
    {"ID_AllWindows", "ALL", K::StateButton, "Acquisition", "", 0, "", kToolbarOff},
    {"ID_Schedule", "Schedule", K::Button, "Menu", "Schedule", 0, "", kToolbarOn},
};

// The tools whose caption stands beside their control. Of the buttons only "ID_FileName"
// shows its caption (the file's name); every other button shows its picture.
constexpr const char* kCaptionBeside[] = {"ID_Site", "ID_Alias", "ID_SiteNumber", "ID_Freq", "ID_Duration"};

// The channel tools' pictures: the letter of the channel, upper case for the high gain; the
// accelerometer letters hold until a binding sets them by the instrument's model.
struct LetterTool {
    // Must be a key of kTools, because the lookup returns a reference and leaves no null to test
    // for.
    const char* key;
    // Case carries meaning here: "N" and "n" are the pictures of two different tools, so the
    // letter must reach LetterIcon unchanged.
    const char* letter;
};

constexpr LetterTool kLetterTools[] = {{"ID_North_Hi", "N"}, {"ID_East_Hi", "E"}, {"ID_Up_Hi", "U"},
    {"ID_North_Low", "n"}, {"ID_East_Low", "e"}, {"ID_Up_Low", "u"}, {"ID_X", "X"}, {"ID_Y", "Y"}, {"ID_Z", "Z"},
    {"ID_T", "T"}, {"ID_G", "G"}, {"ID_S", "S"}};
// The tools of kind Text, whose input addTools limits to kSiteLength characters.
constexpr const char* kSiteTexts[] = {"ID_Site", "ID_Alias"};
// Shown once the window has loaded; hidden until then.
constexpr char kLockKey[] = "ID_Lock";

// The bars, each in its area; "|" stands for a separator.
struct BarEntry {
    // Used three ways: as the bar's title, as its object name and as the name by which it is
    // looked up, so a change here must be repeated in ToolBarRows for the top bars.
    const char* name;
    Qt::ToolBarArea area;
    // An initializer_list does not own its elements. Those written inside kBars live as long as
    // kBars itself, but an entry filled from a list built inside a function would be left pointing
    // at dead storage.
    std::initializer_list<const char*> tools;
};

// Order matters twice. Tools appear along a bar in the order listed, and the top bars stack in
// table order, which has to agree with kTopBars in ToolBarRows.cpp: "ToolBarTop2", "ToolBarTop3",
// "ToolBarTop".
const BarEntry kBars[] = {
    {"ToolBarTop2", Qt::TopToolBarArea,
        {"ID_SetAlarms", "|", "ID_SetClock", "|", "ID_Radio", "|", "ID_High", "|", "ID_Low", "|", "ID_Accelerometer",
            "|", "ID_Trigger", "|", "ID_Acquire", "|", "ID_Save", "ID_SaveOnZelvark", "ID_ExpFile", "|", "ID_Import",
            "ID_ImportSiteNumber", "|", "ID_Beep", "|", "ID_ButtonDown", "ID_ButtonUp", "ID_ButtonLeft",
            "ID_ButtonRight"}},
    {"ToolBarTop3", Qt::TopToolBarArea,
        {"ID_Site", "|", "ID_Alias", "|", "ID_SiteNumber", "|", "ID_Freq", "|", "ID_Duration", "ID_TimeLoop"}},
    {"ToolBarTop", Qt::TopToolBarArea,
        {"ID_ToolBarUpDown", "|", "ID_SecondDown", "ID_Second", "ID_SecondUp", "|", "ID_GainViewVelUp",
            "ID_GainViewVel", "ID_GainViewVelDown", "|", "ID_GridDown", "ID_Grid", "ID_GridUp", "|",
            "ID_GainViewAccUp", "ID_GainViewAcc", "ID_GainViewAccDown", "|", "ID_ViewTraces", "|", "ID_North_Hi",
            "ID_East_Hi", "ID_Up_Hi", "|", "ID_North_Low", "ID_East_Low", "ID_Up_Low", "|", "ID_X", "ID_Y", "ID_Z",
            "|", "ID_T", "|", "ID_G", "|", "ID_S"}},
    {"ToolBarBottom", Qt::BottomToolBarArea,
        {"ID_BaseLine", "|", "|", "|", "ID_Explorer", "|", "ID_FileName", "|", "ID_Back", "ID_Next", "|",
            "ID_LengthTime", "|", "ID_RelativeTime", "|", "ID_AbsoluteTime", "|", "ID_ExportFile", "|", "ID_Notch",
            "|", "ID_HighPass01", "|", "ID_BandPass", "|", "ID_LowPass"}},
    {"ToolBarLeft", Qt::LeftToolBarArea,
        {"ID_FullScreen", "ID_Threshold", "|", "ID_BandV", "ID_BandH", "|", "ID_GridDivision", "ID_SubGridDivision",
            "|", "ID_Snapshot"}},
    {"ToolBarRight", Qt::RightToolBarArea,
        {"ID_MovingTraces", "|", "ID_Rotate", "ID_HorizontalUp", "|", "ID_HorizontalDown", "|", "ID_Normalize", "|",
            "ID_Wiggle"}},
};

// Compares whole keys, case included, one after another. "ID_SiteNumber" is therefore not found
// through "ID_Site"; it needs its own entry in the list. An empty list gives false.
bool listed(const QString& key, std::span<const char* const> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == QLatin1String(k); });
}

}  // namespace

// Takes a window that must outlive this object, since window_ and set_ are references and nothing
// here deletes the ToolSet.
DeviceToolbars::DeviceToolbars(QMainWindow& window) : window_(window), set_(*new shell::ToolSet(window))
{
    // Has to run before addToolBars, which looks up the tools by key to put their actions on the
    // bars.
    addTools();
    addToolBars();
}

// Works in two passes: the loop makes the tools, and the statements after it adjust a few by key.
// An adjustment placed before the loop would look for tools that do not exist yet.
void DeviceToolbars::addTools()
{
    for (const ToolEntry& entry : kTools) {
        const QString key = QString::fromLatin1(entry.key);
        const QString caption = QString::fromUtf8(entry.caption);
        // The choice is made here once because a tool is created either with its caption beside
        // the control or without it. "ID_Freq" takes the first way, "ID_Second" the second.
        const bool beside = listed(key, kCaptionBeside);
        shell::Tool& tool = beside ? set_.addWithCaption(key, entry.kind, caption) : set_.add(key, entry.kind, caption);
        tool.setCategory(QString::fromLatin1(entry.category));
        tool.setToolTip(QString::fromUtf8(entry.toolTip));
        // Zero in the table is a marker and never reaches setWidth: "ID_GainViewVel" gets 91
        // pixels, while "ID_Second" with 0 gets kDefaultWidth.
        tool.setWidth(entry.width > 0 ? entry.width : shell::Tool::kDefaultWidth);
        if (*entry.text)
            set_.setText(key, QString::fromUtf8(entry.text));
        // Set on or off explicitly from the table, so the starting state does not depend on the
        // ToolSet's own default.
        tool.setEnabled(entry.enabled);
    }
    // Caps both boxes at 22 characters, the value of kSiteLength.
    for (const char* key : kSiteTexts)
        tool(QString::fromLatin1(key)).setMaxLength(kSiteLength);
    // Hidden by key after creation, since the table has a column for the enabled state but none
    // for visibility.
    tool(QString::fromLatin1(kLockKey)).setVisible(false);
    // The icon holds both the released and the pressed picture, so later presses need no new icon;
    // it is set again only when the letter itself changes.
    for (const LetterTool& entry : kLetterTools)
        tool(QString::fromLatin1(entry.key)).action().setIcon(LetterIcon::make(QString::fromLatin1(entry.letter)));
    // The entries run in order, so index 0 is one division and index 9 is ten. The last one is
    // spelled "10 div/ch" to equal the starting text of "ID_Grid" in kTools; keep the two the
    // same.
    set_.setComboEntries(QStringLiteral("ID_Grid"),
        {QStringLiteral("1 div"), QStringLiteral("2 div"), QStringLiteral("3 div"), QStringLiteral("4 div"),
            QStringLiteral("5 div"), QStringLiteral("6 div"), QStringLiteral("7 div"), QStringLiteral("8 div"),
            QStringLiteral("9 div"), QStringLiteral("10 div/ch")});
    // Four rates, each double the one before, from 128 to 1024. The first equals the starting text
    // of "ID_Freq" in kTools.
    set_.setComboEntries(QStringLiteral("ID_Freq"),
        {QStringLiteral("128 Hz"), QStringLiteral("256 Hz"), QStringLiteral("512 Hz"), QStringLiteral("1024 Hz")});
}

// Creates the bars in table order and fills each before registering it. The separators belong to
// the bar they are added to, while the other actions belong to the tools and are only shown there.
void DeviceToolbars::addToolBars()
{
    for (const BarEntry& entry : kBars) {
        const QString name = QString::fromLatin1(entry.name);
        // The first top bar needs no break because no bar is registered yet. "ToolBarTop3" and
        // "ToolBarTop" then get one each, which gives three rows. This relies on the top bars
        // coming first in kBars: with another bar ahead of them, the first top bar would get a
        // break as well.
        if (entry.area == Qt::TopToolBarArea && !set_.toolBarNames().isEmpty())
            window_.addToolBarBreak(Qt::TopToolBarArea);
        // The window is the parent, so it deletes the bar. ToolBarRows also searches the window's
        // direct children only and would miss a bar placed deeper.
        auto* bar = new QToolBar(name, &window_);
        // The constructor argument sets just the title. Without the object name, findChild in
        // ToolBarRows would not find the bar and setOneRow would pass over it.
        bar->setObjectName(name);
        // Keeps the operator from dragging a bar out of its row, so the arrangement stays the one
        // set here and by ToolBarRows.
        bar->setMovable(false);
        window_.addToolBar(entry.area, bar);
        // Several marks in a row add several separators, as after "ID_BaseLine", where three
        // follow one another.
        for (const char* key : entry.tools) {
            if (QLatin1String(key) == QLatin1String("|"))
                bar->addSeparator();
            else
                bar->addAction(&tool(QString::fromLatin1(key)).action());
        }
        // Done at the end of the pass because the next pass asks toolBarNames whether a bar exists
        // already; registering the bar before that test would put a break ahead of the first row.
        set_.addToolBar(*bar);
    }
}

}  // namespace devicewindow
