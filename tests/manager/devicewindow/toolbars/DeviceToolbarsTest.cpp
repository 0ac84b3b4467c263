/*
 * Checks the device window's tools and bars against two tables, kRows for the tools and kBars for
 * the bars, and then drives the real widgets. The fixture puts the toolbars on a bare main window,
 * so what it reads at first are the plain definitions; one test builds the whole form through
 * DeviceWindowHarness instead and checks what its load changes. Tests reach a tool by its key, a
 * bar by its name, and a widget through the tool's action on its bar. The tests of input, layout
 * and visibility show the window first, because a widget takes part in these only once it is
 * shown.
 */
#include "manager/devicewindow/toolbars/DeviceToolbars.h"

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using devicewindow::DeviceToolbars;
using shell::Tool;

namespace {

using K = shell::ToolKind;

// What the window's load does to a tool.
enum class Load { None, Hidden, Shown, Disabled };

// Expected values for one tool. The definition test compares the fields with a tool fresh from the
// fixture, and the load test reads enabled and load again to work out the state inside the loaded
// form. Caption and text are decoded as UTF-8 because a text such as 200 mm/s² /div holds a
// character of more than one byte; the other strings are plain ASCII and are read as Latin-1.
struct Row {
    const char* key;
    const char* caption;  // UTF-8
    K kind;
    const char* category;
    const char* toolTip;
    const char* bar;  // "" for none
    int width;
    // What a combo or text field shows at the start. It is independent of the entry list:
    // ID_Second shows 10 sec. although its list is still empty and its index is -1.
    const char* text;
    // The state before any load. Load::Disabled can only take it away, so ID_Threshold is true
    // here and yet disabled in the loaded form.
    bool enabled;
    // Also tells the visibility before the load: a tool marked Shown starts hidden, and every
    // other tool starts visible, those marked Hidden included.
    Load load;
};

// Thirty characters once the escapes are resolved, with no space between the backslash and the
// slash. A later test checks that length and the closing quote, so an edit here has to be carried
// over there.
constexpr char kSiteTip[] = "No Symbols: \\/ * ? < . : > | \"";

// The device window's tools as the operator's documentation gives them.
const Row kRows[] = {
        {"ID_Second", "Second", K::Combo, "Channels", "Second", "ToolBarTop", 75, "10 sec.", true, Load::None},
        {"ID_SecondDown", "SecondDown", K::Button, "Channels", "Second", "ToolBarTop", 75, "", true, Load::None},
        {"ID_SecondUp", "SecondUp", K::Button, "Channels", "Second", "ToolBarTop", 75, "", true, Load::None},
        {"ID_GainViewVel", "GainView", K::Combo, "Channels", "Gain View", "ToolBarTop", 91, "500 mm/s /div", true, Load::None},
        {"ID_GainViewVelUp", "GainViewUp", K::Button, "Channels", "Gain View", "ToolBarTop", 75, "", true, Load::None},
        {"ID_GainViewVelDown", "GainViewDown", K::Button, "Channels", "Gain View", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Grid", "Grid", K::Combo, "Channels", "div/channel", "ToolBarTop", 70, "10 div/ch", true, Load::None},
        {"ID_GridDown", "Grid", K::Button, "Channels", "div/channel", "ToolBarTop", 75, "", true, Load::None},
        {"ID_GridUp", "GridUp", K::Button, "Channels", "div/channel", "ToolBarTop", 75, "", true, Load::None},
        {"ID_GainViewAcc", "Gain View", K::Combo, "Channels", "", "ToolBarTop", 98, "200 mm/s\u00b2 /div", true, Load::None},
        {"ID_GainViewAccUp", "Gain View", K::Button, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_GainViewAccDown", "Gain View", K::Button, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Channels", "Channels", K::Combo, "Channels", "Channels", "", 75, "255 Ch.", true, Load::None},
        {"ID_ChannelsUp", "ChannelsUp", K::Button, "Channels", "Channels", "", 75, "", false, Load::None},
        {"ID_ChannelsDown", "ChannelsDown", K::Button, "Channels", "Channels", "", 75, "", false, Load::None},
        {"ID_FirstChannel", "FirstChannel", K::Combo, "Channels", "First Channel", "", 75, "NORTH", true, Load::None},
        {"ID_FirstChannelUp", "FirstChannelUp", K::Button, "Channels", "First Channel", "", 75, "", false, Load::None},
        {"ID_FirstChannelDown", "FirstChannelDown", K::Button, "Channels", "First Channel", "", 75, "", false, Load::None},
        {"ID_ToolBarUpDown", "ToolBarUpDown", K::StateButton, "General", "Hide toolBar", "ToolBarTop", 75, "", true, Load::None},
        {"ID_ViewTraces", "View traces", K::StateButton, "Acquisition", "", "ToolBarTop", 75, "", false, Load::None},
        {"ID_North_Hi", "NORTH", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_East_Hi", "EAST", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Up_Hi", "UP", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_North_Low", "North", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_East_Low", "east", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Up_Low", "up", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_X", "X", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Y", "Y", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_Z", "Z", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_T", "Trigger", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_G", "GPS", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_S", "SYNC", K::StateButton, "Channels", "", "ToolBarTop", 75, "", true, Load::None},
        {"ID_SetAlarms", "Set alarms", K::StateButton, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_SetClock", "Set clock", K::Button, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_Radio", "Radio", K::StateButton, "Link", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_High", "Ch. high", K::StateButton, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_Low", "Ch. low", K::StateButton, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_Accelerometer", "Ch. acceler.", K::StateButton, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_Trigger", "Ch. trigger", K::StateButton, "Alarms", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_GPS", "GPS", K::StateButton, "Channels", "", "", 75, "", true, Load::None},
        {"ID_SYNC", "SYNC", K::StateButton, "Channels", "", "", 75, "", true, Load::None},
        {"ID_Acquire", "Run", K::StateButton, "Acquisition", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_Save", "Save", K::StateButton, "Acquisition", "Save", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_SaveOnZelvark", "Save on Zelvark", K::StateButton, "Acquisition", "", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_SaveOnFile", "Save on File", K::StateButton, "Acquisition", "", "", 75, "", false, Load::None},
        {"ID_ExpFile", "Export file", K::StateButton, "General", "Export file", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_Import", "Import", K::StateButton, "Acquisition", "Import Zelvark traces", "ToolBarTop2", 75, "", false, Load::None},
        {"ID_ImportSiteNumber", "99", K::Label, "General", "Site Number", "ToolBarTop2", 43, "", false, Load::None},
        {"ID_Beep", "Beep", K::Button, "Link", "", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_ButtonDown", "ButtonDown", K::Button, "General", "Down", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_ButtonUp", "ButtonUp", K::Button, "General", "Up", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_ButtonLeft", "ButtonLeft", K::Button, "General", "Left", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_ButtonRight", "ButtonRight", K::Button, "General", "OK", "ToolBarTop2", 75, "", true, Load::None},
        {"ID_Site", "Folder/Site:", K::Text, "SetAcquisition", kSiteTip, "ToolBarTop3", 98, "Site Default", false, Load::None},
        {"ID_Alias", "Alias:", K::Text, "SetAcquisition", kSiteTip, "ToolBarTop3", 89, "Alias", false, Load::None},
        {"ID_SiteNumber", "Site number:", K::Combo, "SetAcquisition", "", "ToolBarTop3", 46, "99", false, Load::None},
        {"ID_Freq", "Freq:", K::Combo, "SetAcquisition", "", "ToolBarTop3", 65, "128 Hz", false, Load::None},
        {"ID_Duration", "Duration:", K::Combo, "SetAcquisition", "[hh:mm]", "ToolBarTop3", 66, "hh:mm", false, Load::None},
        {"ID_TimeLoop", "TimeLoop", K::Label, "General", "", "ToolBarTop3", 75, "", true, Load::None},
        {"ID_FreeTimeLoop", "Time loop:", K::Combo, "SetAcquisition", "", "", 75, "No loop", false, Load::None},
        {"ID_Explorer", "Explorer", K::Button, "Menu", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_FileName", "File Name", K::Button, "Window", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_Back", "Back", K::Button, "Play", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_Next", "Next", K::Button, "Play", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_Play", "Play", K::Button, "Play", "", "", 75, "", false, Load::None},
        {"ID_LengthTime", "00:00:00", K::Label, "Play", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_RelativeTime", "00:00:00", K::Label, "General", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_AbsoluteTime", "00:00:00", K::Label, "General", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_ExportFile", "Export file", K::StateButton, "Play", "", "ToolBarBottom", 75, "", true, Load::None},
        {"ID_BaseLine", "BaseLine", K::StateButton, "Filter", "", "ToolBarBottom", 75, "", true, Load::Hidden},
        {"ID_Notch", "Notch", K::StateButton, "Filter", "", "ToolBarBottom", 75, "", true, Load::Hidden},
        {"ID_HighPass01", "HighPass01", K::StateButton, "Filter", "", "ToolBarBottom", 75, "", true, Load::Hidden},
        {"ID_BandPass", "BandPass", K::StateButton, "Filter", "", "ToolBarBottom", 75, "", true, Load::Hidden},
        {"ID_LowPass", "LowPass", K::StateButton, "Filter", "", "ToolBarBottom", 75, "", true, Load::Hidden},
        {"ID_FullScreen", "FullScreen", K::Button, "Drawing", "", "ToolBarLeft", 75, "", true, Load::None},
        {"ID_Threshold", "Threshold", K::StateButton, "Measures", "", "ToolBarLeft", 75, "", true, Load::Disabled},
        {"ID_BandV", "Band", K::StateButton, "Measures", "", "ToolBarLeft", 75, "", true, Load::Hidden},
        {"ID_BandH", "Band", K::StateButton, "Measures", "", "ToolBarLeft", 75, "", true, Load::Hidden},
        {"ID_GridDivision", "GridDivision", K::StateButton, "Drawing", "", "ToolBarLeft", 75, "", true, Load::None},
        {"ID_SubGridDivision", "Sub Grid Division", K::StateButton, "Drawing", "", "ToolBarLeft", 75, "", true, Load::None},
        {"ID_Snapshot", "Capture traces", K::Button, "General", "", "ToolBarLeft", 75, "", true, Load::None},
        {"ID_MovingTraces", "MovingTraces", K::StateButton, "Drawing", "", "ToolBarRight", 75, "", true, Load::None},
        {"ID_Rotate", "Rotate", K::StateButton, "Drawing", "", "ToolBarRight", 75, "", true, Load::None},
        {"ID_HorizontalUp", "Horizontal Up", K::Button, "Window", "", "ToolBarRight", 75, "", true, Load::Hidden},
        {"ID_HorizontalDown", "Horizontal Down", K::Button, "Window", "", "ToolBarRight", 75, "", true, Load::Hidden},
        {"ID_Normalize", "Normalize", K::StateButton, "Drawing", "", "ToolBarRight", 75, "", true, Load::Hidden},
        {"ID_Wiggle", "Wiggle", K::StateButton, "Drawing", "", "ToolBarRight", 75, "", true, Load::Hidden},
        {"ID_TriggerLine", "Trigger line", K::StateButton, "Measures", "", "", 75, "", true, Load::Hidden},
        {"ID_Lock", "Lock", K::StateButton, "Channels", "", "", 75, "", true, Load::Shown},
        {"ID_Blank", "Blank", K::Button, "Channels", "", "", 75, "", false, Load::None},
        {"ID_HNorth", "High North", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_HEast", "High East", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_HUp", "High Up", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_LNorth", "Low North", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_LEast", "Low East", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_LUp", "Low Up", K::StateButton, "Selected", "", "", 75, "", true, Load::None},
        {"ID_Link", "Link", K::StateButton, "Link", "", "", 75, "", true, Load::None},
        {"ID_AllWindows", "ALL", K::StateButton, "Acquisition", "", "", 75, "", false, Load::None},
        {"ID_Schedule", "Schedule", K::Button, "Menu", "Schedule", "", 75, "", true, Load::None},
};

// Each bar in the documentation's notation: a vertical bar is a separator.
const struct {
    // The entries stand in the order in which the tool set lists its bars; the bar test collects
    // these names and compares the whole list, so moving an entry makes it fail.
    const char* name;
    Qt::ToolBarArea area;
    // Only the quoted keys and the vertical bars count. Two bars side by side stand for two
    // separators, as after ID_BaseLine, where three follow one another.
    const char* order;
} kBars[] = {
    {"ToolBarTop2", Qt::TopToolBarArea,
        R"("ID_SetAlarms" | "ID_SetClock" | "ID_Radio" | "ID_High" | "ID_Low" | "ID_Accelerometer" | "ID_Trigger" | "ID_Acquire" | "ID_Save", "ID_SaveOnZelvark", "ID_ExpFile" | "ID_Import", "ID_ImportSiteNumber" | "ID_Beep" | "ID_ButtonDown", "ID_ButtonUp", "ID_ButtonLeft", "ID_ButtonRight")"},
    {"ToolBarTop3", Qt::TopToolBarArea, R"("ID_Site" | "ID_Alias" | "ID_SiteNumber" | "ID_Freq" | "ID_Duration", "ID_TimeLoop")"},
    {"ToolBarTop", Qt::TopToolBarArea,
        R"("ID_ToolBarUpDown" | "ID_SecondDown", "ID_Second", "ID_SecondUp" | "ID_GainViewVelUp", "ID_GainViewVel", "ID_GainViewVelDown" | "ID_GridDown", "ID_Grid", "ID_GridUp" | "ID_GainViewAccUp", "ID_GainViewAcc", "ID_GainViewAccDown" | "ID_ViewTraces" | "ID_North_Hi", "ID_East_Hi", "ID_Up_Hi" | "ID_North_Low", "ID_East_Low", "ID_Up_Low" | "ID_X", "ID_Y", "ID_Z" | "ID_T" | "ID_G" | "ID_S")"},
    {"ToolBarBottom", Qt::BottomToolBarArea,
        R"("ID_BaseLine" | | | "ID_Explorer" | "ID_FileName" | "ID_Back", "ID_Next" | "ID_LengthTime" | "ID_RelativeTime" | "ID_AbsoluteTime" | "ID_ExportFile" | "ID_Notch" | "ID_HighPass01" | "ID_BandPass" | "ID_LowPass")"},
    {"ToolBarLeft", Qt::LeftToolBarArea,
        R"("ID_FullScreen", "ID_Threshold" | "ID_BandV", "ID_BandH" | "ID_GridDivision", "ID_SubGridDivision" | "ID_Snapshot")"},
    {"ToolBarRight", Qt::RightToolBarArea,
        R"("ID_MovingTraces" | "ID_Rotate", "ID_HorizontalUp" | "ID_HorizontalDown" | "ID_Normalize" | "ID_Wiggle")"},
};

// Background of a released letter button and, below it, of a pressed one. Both are compared
// exactly, so a shade that differs by one step in one channel no longer counts.
const QColor kGrey(192, 192, 192);
const QColor kGreen(0, 160, 0);

// Turns the notation of kBars into the list that the bar test builds from the real actions. The
// pattern matches either a quoted key or a bar, so commas, blanks and quotes fall out: "ID_Back",
// "ID_Next" | "ID_LengthTime" gives ID_Back, ID_Next, |, ID_LengthTime.
QStringList tokens(const char* order)
{
    QStringList list;
    // The raw string needs its own delimiter, since the pattern itself contains a quote followed
    // by a closing parenthesis, which would end a plain raw string early.
    const QRegularExpression token(QStringLiteral(R"re("(ID_\w+)"|\|)re"));
    for (const QRegularExpressionMatch& m : token.globalMatch(QString::fromLatin1(order)))
        list.append(m.captured(1).isEmpty() ? QStringLiteral("|") : m.captured(1));
    return list;
}

// Counts exact matches, leaving alpha out because QColor::rgb() always reports an opaque value.
// The rect is taken in image pixels and has to lie inside the image.
int countColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rect, not one past them,
    // hence the inclusive comparisons here and in countGreenTinted.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    }
    return count;
}

// Pixels of a green letter on grey, its smoothed edges with it: however thin the font's strokes,
// the letter tints them.
int countGreenTinted(const QImage& image, const QRect& rect)
{
    // How far green must lead the stronger of red and blue. Pure kGrey leads by 0 and pure kGreen
    // by 160; an edge pixel with a quarter of the letter's colour is about (144, 184, 144) and
    // leads by 40, so it just counts.
    constexpr int kTint = 40;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.green() - std::max(c.red(), c.blue()) >= kTint ? 1 : 0;
        }
    }
    return count;
}

// Gives each test its own window and toolbars, so a caption, pressed state or visibility changed
// in one test cannot reach the next.
class DeviceToolbarsTest : public ::testing::Test {
protected:
    DeviceToolbarsTest()
    {
        zvtest::TestApplication::instance();
        // The bars need a central part to stand around, and the grab test reads its geometry to
        // check that the top rows end above it. The window owns the widget.
        window_.setCentralWidget(new QWidget(&window_));
        // Wide enough for the tools to stand on their bars. A QToolBar that is too short moves the
        // rest into its extension popup, where the tests could neither click nor grab them.
        window_.resize(1800, 700);
    }

    // The fixture is const here but the tool is not: the reference leads to the live tool, so a
    // test can enable, press or rename it and then look at the widget.
    Tool& tool(const char* key) const { return toolbars_.tool(QString::fromLatin1(key)); }
    QToolBar& bar(const char* name) const { return toolbars_.toolBar(QString::fromLatin1(name)); }
    // The bar a tool stands on, if any.
    std::optional<QString> barOf(const Tool& tool) const
    {
        // Compares the address of the action, not its name, so a bar counts only if it holds this
        // very tool. The first match in the set's order wins; a tool on no bar gives nullopt,
        // which the definition test turns into the empty string that kRows uses.
        for (const QString& name : toolbars_.set().toolBarNames()) {
            if (toolbars_.toolBar(name).actions().contains(&tool.action()))
                return name;
        }
        return std::nullopt;
    }
    // The widget the window shows for a tool, by the tool's own kind.
    template <typename W>
    W* shown(const char* key, const char* barName) const
    {
        // Null when the tool's action does not stand on the named bar, and null is passed on, so
        // callers assert before they use the result.
        QWidget* widget = bar(barName).widgetForAction(&tool(key).action());
        if (auto* direct = qobject_cast<W*>(widget))
            return direct;
        // A setting with a caption beside it, such as ID_Site, sits on the bar inside a container,
        // so the cast above fails and the editor is found as a child that bears the key as its
        // object name.
        return widget ? widget->findChild<W*>(QString::fromLatin1(key)) : nullptr;
    }

    // Declared before the toolbars because they are built on it: members are constructed in this
    // order and destroyed in reverse, so the window is there for the toolbars' whole life.
    QMainWindow window_;
    DeviceToolbars toolbars_{window_};
};

}  // namespace

// Reads the tools before any load has run. Together the two counts and the lookup by key catch a
// tool missing on either side: a tool added to the set alone breaks the second count.
TEST_F(DeviceToolbarsTest, EveryToolHasItsDefinition)
{
    ASSERT_EQ(std::size(kRows), 99u);
    ASSERT_EQ(toolbars_.set().keys().size(), 99);
    for (const Row& row : kRows) {
        // Adds the key to each failure message in the loop, without which a failed comparison
        // would not tell which of the rows it came from.
        SCOPED_TRACE(row.key);
        const Tool& t = tool(row.key);
        EXPECT_EQ(t.kind(), row.kind);
        EXPECT_EQ(t.caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(t.category(), QString::fromLatin1(row.category));
        EXPECT_EQ(t.toolTip(), QString::fromLatin1(row.toolTip));
        EXPECT_EQ(barOf(t).value_or(QString()), QString::fromLatin1(row.bar));
        EXPECT_EQ(t.width(), row.width);
        EXPECT_EQ(t.text(), QString::fromUtf8(row.text));
        // No combo has a selected entry at the start, so the text checked above is shown without a
        // selection.
        EXPECT_EQ(t.index(), -1);
        // Only the two free text fields have a limit; 0 is what a tool without one reports.
        EXPECT_EQ(t.maxLength(), QByteArray(row.key) == "ID_Site" || QByteArray(row.key) == "ID_Alias" ? 22 : 0);
        EXPECT_EQ(t.action().isCheckable(), row.kind == K::StateButton);
        // The bar test and the tests of the looks identify a tool by the object name of its
        // action, so this equality carries them too.
        EXPECT_EQ(t.action().objectName(), QString::fromLatin1(row.key));
        EXPECT_EQ(t.isEnabled(), row.enabled);
        // Before the load the lock is the one hidden tool. The tools that the load hides are still
        // visible here, so the test would notice if the hiding moved into the definition.
        EXPECT_EQ(t.isVisible(), row.load != Load::Shown);
    }
    // The last entry alone carries the longer unit, and it is also the combo's text at the start.
    EXPECT_EQ(tool("ID_Grid").entries(), QStringList({"1 div", "2 div", "3 div", "4 div", "5 div", "6 div", "7 div",
                                             "8 div", "9 div", "10 div/ch"}));
    EXPECT_EQ(tool("ID_Freq").entries(), QStringList({"128 Hz", "256 Hz", "512 Hz", "1024 Hz"}));
    // These combos are defined with a text but without a list.
    for (const char* key : {"ID_Second", "ID_GainViewVel", "ID_GainViewAcc", "ID_SiteNumber", "ID_Duration"})
        EXPECT_TRUE(tool(key).entries().isEmpty()) << key;
}

// The window's load shows the lock, disables the threshold and hides the bands, the trigger
// line, the filters, wiggle and normalize, and with the alarm pane off the split-line tools;
// every other tool keeps its definition.
TEST_F(DeviceToolbarsTest, TheWindowsLoadSetsTheToolsItNames)
{
    // Builds a form of its own; the fixture's toolbars stay out of this test and keep their plain
    // definitions.
    devicewindowtest::DeviceWindowHarness harness;
    const shell::ToolSet& tools = harness.form().tools();
    ASSERT_EQ(tools.keys().size(), 99);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.key);
        const Tool& t = tools.tool(QString::fromLatin1(row.key));
        // The load never enables a tool here: one defined as disabled stays so, and a tool defined
        // as enabled is off only if it is marked Disabled.
        EXPECT_EQ(t.isEnabled(), row.enabled && row.load != Load::Disabled);
        EXPECT_EQ(t.isVisible(), row.load != Load::Hidden);
    }
    // Compares the order as well as the names, and the loop after it makes sure that the form's
    // child of that name is the very bar the set hands out, not a second one.
    EXPECT_EQ(tools.toolBarNames(), QStringList({"ToolBarTop2", "ToolBarTop3", "ToolBarTop", "ToolBarBottom",
                                        "ToolBarLeft", "ToolBarRight"}));
    for (const QString& name : tools.toolBarNames())
        EXPECT_EQ(harness.form().findChild<QToolBar*>(name), &tools.toolBar(name)) << name.toStdString();
}

TEST_F(DeviceToolbarsTest, EachBarHoldsItsToolsInOrderWithItsSeparatorsInItsArea)
{
    QStringList names;
    for (const auto& expected : kBars) {
        SCOPED_TRACE(expected.name);
        names.append(QString::fromLatin1(expected.name));
        QStringList sequence;
        // A separator is an action of its own on a QToolBar, so walking the actions yields tools
        // and separators in the order in which they stand.
        for (const QAction* action : bar(expected.name).actions())
            sequence.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
        EXPECT_EQ(sequence, tokens(expected.order));
        EXPECT_EQ(window_.toolBarArea(&bar(expected.name)), expected.area);
    }
    // Checked after the loop because it compares the complete list: a bar in the set that kBars
    // lacks would otherwise go unnoticed.
    EXPECT_EQ(toolbars_.set().toolBarNames(), names);
    // A break before a bar starts a new row. ToolBarTop2 opens the first row and needs none; the
    // other two have one, which makes three rows.
    EXPECT_FALSE(window_.toolBarBreak(&bar("ToolBarTop2")));
    EXPECT_TRUE(window_.toolBarBreak(&bar("ToolBarTop3")));
    EXPECT_TRUE(window_.toolBarBreak(&bar("ToolBarTop")));
}

TEST_F(DeviceToolbarsTest, SiteAndAliasNameTheSymbolsTheyDropAndHoldTwentyTwoCharacters)
{
    // Counts the text after the escapes, so an escape lost or doubled in the definition shows up
    // as a wrong length.
    EXPECT_EQ(tool("ID_Site").toolTip().size(), 30);
    EXPECT_TRUE(tool("ID_Site").toolTip().endsWith(QLatin1String(" | \"")));
    QLineEdit* site = shown<QLineEdit>("ID_Site", "ToolBarTop3");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->toolTip(), QString::fromLatin1(kSiteTip));
    // The tool's limit and width have to arrive at the real editor, not just be reported by the
    // tool as in the definition test.
    EXPECT_EQ(site->maxLength(), 22);
    EXPECT_EQ(site->text(), QStringLiteral("Site Default"));
    EXPECT_EQ(site->width(), 98);
    EXPECT_FALSE(site->isEnabled());
}

// Captions stand beside the five settings of the third row; labels show their caption.
TEST_F(DeviceToolbarsTest, CaptionsStandBesideTheSettingsAndFollowTheirTools)
{
    for (const char* key : {"ID_Site", "ID_Alias", "ID_SiteNumber", "ID_Freq", "ID_Duration"}) {
        SCOPED_TRACE(key);
        // For these five tools the bar holds a container with the caption label and the editor in
        // it; exactly one label is expected, so labels[0] is the caption.
        QWidget* pair = bar("ToolBarTop3").widgetForAction(&tool(key).action());
        ASSERT_NE(pair, nullptr);
        const QList<QLabel*> labels = pair->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), tool(key).caption());
    }
    // Set after the widgets exist, so the new text can reach the label only if the label follows
    // its tool.
    tool("ID_Freq").setCaption(QStringLiteral("Rate:"));
    EXPECT_EQ(bar("ToolBarTop3").widgetForAction(&tool("ID_Freq").action())->findChild<QLabel*>()->text(),
              QStringLiteral("Rate:"));
    QLabel* siteNumber = shown<QLabel>("ID_ImportSiteNumber", "ToolBarTop2");
    ASSERT_NE(siteNumber, nullptr);
    // A label tool has no separate text: its caption is what it shows. The width stays at the
    // defined 43 although the caption becomes shorter.
    tool("ID_ImportSiteNumber").setCaption(QStringLiteral("3"));
    EXPECT_EQ(siteNumber->text(), QStringLiteral("3"));
    EXPECT_EQ(siteNumber->width(), 43);
    EXPECT_EQ(shown<QLabel>("ID_LengthTime", "ToolBarBottom")->text(), QStringLiteral("00:00:00"));
}

// The window's own widgets notify by the program's one rule.
TEST_F(DeviceToolbarsTest, TheWindowsToolbarWidgetsNotifyByTheOneRule)
{
    // Has to come before the focus, key and mouse steps below, which need a visible widget to act
    // on.
    window_.show();
    shell::ToolSet& set = toolbars_.set();
    QSignalSpy clicked(&set, &shell::ToolSet::toolClicked);
    QSignalSpy comboChanged(&set, &shell::ToolSet::comboChanged);
    QSignalSpy textChanged(&set, &shell::ToolSet::textChanged);
    QSignalSpy editEnded(&set, &shell::ToolSet::editEnded);

    QComboBox* grid = shown<QComboBox>("ID_Grid", "ToolBarTop");
    ASSERT_NE(grid, nullptr);
    // Indexes start at 0, so index 3 of the grid list is 4 div. The signal carries the key and the
    // new index.
    set.setComboIndex(QStringLiteral("ID_Grid"), 3);
    ASSERT_EQ(comboChanged.size(), 1);
    EXPECT_EQ(comboChanged.at(0), (QVariantList{QStringLiteral("ID_Grid"), 3}));
    EXPECT_EQ(grid->currentText(), QStringLiteral("4 div"));
    // Neither choosing the same index again nor emptying the list may notify, which is why the
    // count is still 1 after both calls.
    set.setComboIndex(QStringLiteral("ID_Grid"), 3);
    set.setComboEntries(QStringLiteral("ID_Grid"), {});
    EXPECT_EQ(comboChanged.size(), 1);

    // A text set by the program reports a change but no end of editing. It works although ID_Alias
    // is disabled, for that state only holds back the user.
    set.setText(QStringLiteral("ID_Alias"), QStringLiteral("North ridge"));
    EXPECT_EQ(textChanged.size(), 1);
    EXPECT_EQ(editEnded.size(), 0);

    // The field is disabled by definition, and a disabled widget takes no keys.
    tool("ID_Site").setEnabled(true);
    QLineEdit* site = shown<QLineEdit>("ID_Site", "ToolBarTop3");
    ASSERT_NE(site, nullptr);
    site->setFocus();
    // Drops the change recorded for ID_Alias, so the count below covers the typed letters alone.
    textChanged.clear();
    // Eleven letters follow the twelve characters of Site Default. Ten of them fill the field to
    // 22, one signal each; the k is refused and gives none.
    QTest::keyClicks(site, QStringLiteral("abcdefghijk"));
    EXPECT_EQ(textChanged.size(), 10) << "the eleventh character is past the 22";
    EXPECT_EQ(tool("ID_Site").text(), QStringLiteral("Site Defaultabcdefghij"));
    QTest::keyClick(site, Qt::Key_Return);
    ASSERT_EQ(editEnded.size(), 1);
    EXPECT_EQ(editEnded.at(0).at(0).toString(), QStringLiteral("ID_Site"));

    tool("ID_Acquire").setEnabled(true);
    // Empty until the handler runs, so the last check tells three cases apart: not notified,
    // notified while still released, and notified when already pressed.
    std::optional<bool> pressedWhenNotified;
    QObject::connect(&set, &shell::ToolSet::toolClicked, &set,
                     [&](const QString& key) { pressedWhenNotified = set.tool(key).isPressed(); });
    QWidget* acquire = bar("ToolBarTop2").widgetForAction(&tool("ID_Acquire").action());
    ASSERT_NE(acquire, nullptr);
    // A button that had moved into the bar's extension popup would be hidden, and the click below
    // would then prove nothing.
    ASSERT_TRUE(acquire->isVisible());
    QTest::mouseClick(acquire, Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("ID_Acquire"));
    // The handler read the state during the signal, so this shows that the button changes its
    // state before it notifies. An empty optional compares unequal to true and fails as well.
    EXPECT_EQ(pressedWhenNotified, true);
}

TEST_F(DeviceToolbarsTest, AGrabShowsTheThreeTopRowsInOrderAndTheLetterPictures)
{
    window_.show();
    const auto rowOf = [this](const char* name) { return bar(name).geometry(); };
    // bottom() is the last pixel line inside a bar, so a row may begin directly below the one
    // before it, but an overlap of two lines or more fails.
    EXPECT_LE(rowOf("ToolBarTop2").bottom(), rowOf("ToolBarTop3").top());
    EXPECT_LE(rowOf("ToolBarTop3").bottom(), rowOf("ToolBarTop").top());
    EXPECT_LE(rowOf("ToolBarTop").bottom(), window_.centralWidget()->geometry().top());

    QWidget* x = bar("ToolBarTop").widgetForAction(&tool("ID_X").action());
    ASSERT_NE(x, nullptr);
    // The grab has its origin at the window's corner, so the button's rect is mapped from its own
    // coordinates to the window's before pixels are counted in it.
    const QRect xRect(x->mapTo(&window_, QPoint(0, 0)), x->size());
    EXPECT_TRUE(rowOf("ToolBarTop").contains(xRect.center()));
    const QImage released = window_.grab().toImage();
    released.save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/device-toolbars.png"));
    // The limits are low on purpose, because the exact counts depend on font and style: they only
    // require a clear grey area and some trace of a letter.
    EXPECT_GT(countColour(released, xRect, kGrey), 100);
    EXPECT_GT(countGreenTinted(released, xRect), 10) << "the green letter";

    // The same rect is grabbed again after the press. Green has to replace the grey completely, so
    // not a single grey pixel may remain.
    tool("ID_X").setPressed(true);
    const QImage pressed = window_.grab().toImage();
    EXPECT_GT(countColour(pressed, xRect, kGreen), 100) << "the letter on green";
    EXPECT_EQ(countColour(pressed, xRect, kGrey), 0);

    for (const char* key : {"ID_Site", "ID_Alias", "ID_Freq"}) {
        QWidget* widget = bar("ToolBarTop3").widgetForAction(&tool(key).action());
        // Tests the centre of each widget, so a border that reaches slightly beyond the bar does
        // no harm while a widget on another row fails.
        EXPECT_TRUE(rowOf("ToolBarTop3").contains(widget->mapTo(&window_, widget->rect().center()))) << key;
    }
    QWidget* acquire = bar("ToolBarTop2").widgetForAction(&tool("ID_Acquire").action());
    EXPECT_TRUE(rowOf("ToolBarTop2").contains(acquire->mapTo(&window_, acquire->rect().center())));
}

TEST_F(DeviceToolbarsTest, BarsAreShownAndHiddenByName)
{
    // QToolBar::isVisible() is false while its window is hidden, so without this call the
    // comparison of the real bars below could not succeed.
    window_.show();
    shell::ToolSet& set = toolbars_.set();
    const QStringList upper{QStringLiteral("ToolBarTop2"), QStringLiteral("ToolBarTop3")};
    for (const QString& name : set.toolBarNames()) {
        if (!upper.contains(name))
            set.setToolBarVisible(name, false);
    }
    for (const QString& name : set.toolBarNames()) {
        // The set's own flag and the real widget are checked side by side; they agree as long as
        // the window is shown and part once it is hidden.
        EXPECT_EQ(set.isToolBarVisible(name), upper.contains(name)) << name.toStdString();
        EXPECT_EQ(set.toolBar(name).isVisible(), upper.contains(name)) << name.toStdString();
    }
    window_.hide();
    EXPECT_TRUE(set.isToolBarVisible(QStringLiteral("ToolBarTop2"))) << "the flag outlives the window's hiding";
    // An unknown name throws rather than giving a null or a new bar.
    EXPECT_THROW(set.toolBar(QStringLiteral("ToolBarMiddle")), std::out_of_range);
}
