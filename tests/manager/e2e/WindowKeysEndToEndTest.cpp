// Whatever way an idle instrument's window becomes active, its keys go to the window: "-" steps
// its gains, "+" typed with Shift held steps them back, and the site and alias boxes, which take
// keys only once the operator clicks or tabs into them, keep their texts. Idle, those boxes are
// enabled: a "-" typed there would rename the instrument's site once the focus left the box.

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/shell/mainwindow/MainStatusBar.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/WindowManager.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/manager/shell/support/FocusingWindowManager.h"

#include <QStyleOptionTitleBar>

#include <memory>
#include <string>
#include <vector>

namespace windowkeystest {
namespace {

using Outcome = shell::Startup::Outcome;

// The ways index windows 0 to 2, so three is the least they work with: when the front one goes,
// two are left and the nearer should take over.
constexpr int kInstruments = 3;

QString serialOf(int node)
{
    return QStringLiteral("KEYS%1").arg(node + 1, 4, 10, QLatin1Char('0'));
}

// Idle instruments the bridge lists.
QByteArray idleInstruments()
{
    QByteArray text = "nodes = " + QByteArray::number(kInstruments) + '\n';
    for (int node = 0; node < kInstruments; ++node) {
        const QByteArray prefix = "node." + QByteArray::number(node) + '.';
        text += prefix + "model = 192\n" + prefix + "serial = " + serialOf(node).toLatin1() + '\n';
    }
    return text;
}

// A new way needs a case in nameOf and in activate as well as an entry in the list of values at
// the end; nothing adds it there by itself.
enum class Activation {
    ClickOnTraces,
    ClickOnTitleBar,
    Tile,
    Cascade,
    OpenAllThenListClosed,
    WindowAboveHidden,
    WindowAboveClosed,
    WindowAboveMinimised,
    RestoreButton,
    WindowMenu,
};

// Becomes the suffix of the test's name, where googletest accepts only letters, digits and
// underscores and wants each name once, and also the end of the grab's name.
std::string nameOf(Activation way)
{
    switch (way) {
    case Activation::ClickOnTraces:
        return "ClickOnTraces";
    case Activation::ClickOnTitleBar:
        return "ClickOnTitleBar";
    case Activation::Tile:
        return "Tile";
    case Activation::Cascade:
        return "Cascade";
    case Activation::OpenAllThenListClosed:
        return "OpenAllThenListClosed";
    case Activation::WindowAboveHidden:
        return "WindowAboveHidden";
    case Activation::WindowAboveClosed:
        return "WindowAboveClosed";
    case Activation::WindowAboveMinimised:
        return "WindowAboveMinimised";
    case Activation::RestoreButton:
        return "RestoreButton";
    case Activation::WindowMenu:
        return "WindowMenu";
    }
    return {};
}

class WindowKeysEndToEndTest : public e2etest::ProgramFixture, public ::testing::WithParamInterface<Activation> {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(idleInstruments());
    }

    void TearDown() override
    {
        // The window manager was made on the main window, so it goes before the base fixture tears
        // the program down.
        manager_.reset();
        e2etest::ProgramFixture::TearDown();
    }

    // The program at 1600 x 1000 under a window manager, its instruments listed.
    void startListed()
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
        // Made before anything asks settled(), which dereferences it, and before the main window
        // is activated, so that it is there for that activation.
        manager_ = std::make_unique<shelltest::FocusingWindowManager>(main());
        main().activateWindow();
        fleet::Grid& grid = link().MSHFlexGridLink;
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Rows() == kInstruments + 1 && settled(); }, e2etest::kGenerousMs));
    }
    // The windows of the instruments, opened in order: the last one is in front.
    void openAll()
    {
        for (int node = 0; node < kInstruments; ++node) {
            // Opening in node order leaves node 2 in front with node 1 beneath it, which the ways
            // that remove the front window rely on. forms_ is filled in the same order, so its
            // index is the node.
            ASSERT_EQ(program_->wiring().windows().openWindow(serialOf(node), false, true), 0) << node;
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serialOf(node));
            ASSERT_NE(form, nullptr);
            forms_.push_back(form);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return settled(); }, e2etest::kGenerousMs));
    }

    fleet::FormLink& link() { return program_->wiring().deviceList().form(); }
    bool settled() const { return manager_->settled(); }
    QMdiSubWindow& sub(int node) { return forms_.at(static_cast<std::size_t>(node))->subWindow(); }
    // Null when nothing is active and also when the active sub-window holds something other than
    // an instrument's window, such as the device list.
    devicewindow::FormPlotter* activeForm()
    {
        QMdiSubWindow* active = main().mdiArea().activeSubWindow();
        return active ? qobject_cast<devicewindow::FormPlotter*>(active->widget()) : nullptr;
    }
    // The operator's click on a button of a sub-window's title bar, as it stands (minimised or not).
    static void clickTitleBarButton(QMdiSubWindow& window, QStyle::SubControl button)
    {
        // The title bar's buttons are painted by the style and are not widgets, so the style is
        // asked where it puts them, with an option that describes this window's title bar.
        QStyleOptionTitleBar option;
        option.initFrom(&window);
        option.titleBarFlags = window.windowFlags();
        // The state decides which buttons there are: a minimised window offers the restore button
        // in place of the minimise one.
        option.titleBarState = window.windowState();
        option.subControls = QStyle::SC_All;
        option.rect = QRect(0, 0, window.width(), window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window));
        const QRect place = window.style()->subControlRect(QStyle::CC_TitleBar, &option, button, &window);
        ASSERT_TRUE(place.isValid());
        e2etest::pointer(window, QEvent::MouseMove, place.center(), Qt::NoButton);
        e2etest::pointer(window, QEvent::MouseMove, place.center(), Qt::NoButton);
        // Pressed as the window system presses, which gives the focus.
        QTest::mousePress(&window, Qt::LeftButton, {}, place.center());
        QTest::mouseRelease(&window, Qt::LeftButton, {}, place.center());
    }
    // The operator works in the window, then minimises it; the window beneath takes the front.
    void minimiseAfterUse(int node)
    {
        // The click makes the window the active one, so minimising it really takes the front away
        // and another window has to be chosen.
        QTest::mouseClick(&forms_.at(static_cast<std::size_t>(node))->frame().PlotterTraces(), Qt::LeftButton);
        ASSERT_EQ(main().mdiArea().activeSubWindow(), &sub(node));
        clickTitleBarButton(sub(node), QStyle::SC_TitleBarMinButton);
        // Waits for a different instrument's window to take over, so that bringing this one back
        // is a real change of activation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return activeForm() && activeForm() != forms_[static_cast<std::size_t>(node)] && settled(); },
            e2etest::kGenerousMs));
    }
    // The device list in front, as its tool shows it.
    void showDeviceList()
    {
        // The tool is a toggle: if it is already down, one click would take the list away, so it
        // is let up first and the next click shows the list again.
        if (action("ID_Link").isChecked())
            clickOnBar("ID_Link");
        clickOnBar("ID_Link");
        ASSERT_TRUE(QTest::qWaitFor([this] { return main().mdiArea().activeSubWindow() == &link().subWindow() && settled(); },
            e2etest::kGenerousMs));
    }

    // The window the way makes active, or null when the way has no one window in view.
    devicewindow::FormPlotter* activate(Activation way)
    {
        // Handled apart because here the list opens the windows, not openAll(), so forms_ stays
        // empty.
        if (way == Activation::OpenAllThenListClosed) {
            // The list stays in front of the windows it opens, until the operator closes it.
            showDeviceList();
            QTest::mouseClick(&link().CommandSelectAll, Qt::LeftButton);
            // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in
            // a function that returns a pointer.
            EXPECT_TRUE(QTest::qWaitFor([this] { return boundWindows() == kInstruments && settled(); }, e2etest::kGenerousMs));
            e2etest::clickCloseBox(link().subWindow());
            return nullptr;
        }
        openAll();
        switch (way) {
        case Activation::ClickOnTraces:
            QTest::mouseClick(&forms_[0]->frame().PlotterTraces(), Qt::LeftButton);
            return forms_[0];
        case Activation::ClickOnTitleBar:
            QTest::mouseClick(&sub(0), Qt::LeftButton, {}, e2etest::titleBarPart(sub(0), QStyle::SC_TitleBarLabel).center());
            return forms_[0];
        case Activation::Tile:
            // With the list active first, no instrument's window is active when the command runs,
            // so the one found active later got there after it.
            showDeviceList();
            action("ID_TileHorizontal").trigger();
            return nullptr;
        case Activation::Cascade:
            showDeviceList();
            action("ID_Cascade").trigger();
            return nullptr;
        case Activation::WindowAboveHidden:
            forms_[2]->hideWindow();
            return forms_[1];
        case Activation::WindowAboveClosed:
            e2etest::clickCloseBox(sub(2));
            return forms_[1];
        case Activation::WindowAboveMinimised:
            clickTitleBarButton(sub(2), QStyle::SC_TitleBarMinButton);
            return forms_[1];
        case Activation::RestoreButton:
            minimiseAfterUse(0);
            clickTitleBarButton(sub(0), QStyle::SC_TitleBarNormalButton);
            return forms_[0];
        case Activation::WindowMenu:
            minimiseAfterUse(0);
            // The entries are numbered from 01: indexPlot 0 gives ID_Win01. The temporary byte
            // array lives to the end of the statement, so the pointer stays valid for the call.
            action(QStringLiteral("ID_Win%1").arg(forms_[0]->state().indexPlot + 1, 2, 10, QLatin1Char('0')).toLatin1().constData())
                .trigger();
            return forms_[0];
        case Activation::OpenAllThenListClosed:
            break;
        }
        return nullptr;
    }

    int boundWindows()
    {
        int count = 0;
        // An indexPlot of -1 marks a window bound to no instrument, so plotterWindows() can hold
        // more windows than are counted.
        for (const auto& window : context().plotterWindows())
            count += window->members().indexPlot != -1 ? 1 : 0;
        return count;
    }
    int keyLines(const char* code)
    {
        // Counts the lines that contain the text, with the character's code in decimal: 45 is "-"
        // and 43 is "+".
        return static_cast<int>(logLines().filter(QStringLiteral("key: ") + QLatin1String(code)).size());
    }

    std::unique_ptr<shelltest::FocusingWindowManager> manager_;
    std::vector<devicewindow::FormPlotter*> forms_;
};

bool isToolBarEditor(const QWidget* widget, devicewindow::FormPlotter& form)
{
    for (const char* key : {"ID_Site", "ID_Alias"}) {
        if (widget && widget == form.tools().tool(QString::fromLatin1(key)).lineEdit())
            return true;
    }
    return false;
}

}  // namespace

TEST_P(WindowKeysEndToEndTest, MinusAndShiftedPlusStepTheGainOfTheActiveWindowAndLeaveItsSite)
{
    startListed();
    devicewindow::FormPlotter* expected = activate(GetParam());
    // A failed ASSERT in a helper leaves only that helper, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    devicewindow::FormPlotter* form = nullptr;
    // Where expected is null, any instrument's window will do, as long as it is active and not
    // minimised.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            form = activeForm();
            return form && (!expected || form == expected) && !form->subWindow().isMinimized() && settled();
        },
        e2etest::kGenerousMs))
        << "active: " << (activeForm() ? activeForm()->getSerialNumber().toStdString() : std::string("none"));
    EXPECT_EQ(main().statusBarInfo().panel2().toStdString(), form->getSerialNumber().trimmed().toStdString());
    // This and the next check are preconditions: were the site box disabled, it could not take the
    // key, and its unchanged text would prove nothing.
    ASSERT_FALSE(form->engine().acquiring());
    ASSERT_TRUE(form->tools().tool(QStringLiteral("ID_Site")).isEnabled());

    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(isToolBarEditor(focused, *form)) << focused->objectName().toStdString();
    EXPECT_TRUE(form->subWindow().isAncestorOf(focused)) << focused->objectName().toStdString();

    const QString site = form->tools().tool(QStringLiteral("ID_Site")).text();
    const QString alias = form->tools().tool(QStringLiteral("ID_Alias")).text();
    const int gain = form->tools().tool(QStringLiteral("ID_GainViewVel")).index();
    // Sent to the top-level window, so Qt passes the key to the widget with the focus, as it does
    // with a real one. Sent straight to the form, it would arrive whatever had the focus.
    QTest::keyClick(main().windowHandle(), '-');
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyLines("45") == 1; }, e2etest::kGenerousMs));
    EXPECT_TRUE(logLines().filter(QStringLiteral("key: 45")).value(0).contains(form->getSerialNumber().trimmed()));
    // Minus moves one entry on in the list of gains and plus one back: from index 3 to 4, then to
    // 3 again. The starting entry must therefore not be the last.
    EXPECT_EQ(form->tools().tool(QStringLiteral("ID_GainViewVel")).index(), gain + 1);
    // Shift goes down first and is held while "+" is typed, as on a US keyboard's "=".
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state().keyReady; }, e2etest::kGenerousMs));
    QTest::keyClick(main().windowHandle(), '+', Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyLines("43") == 1; }, e2etest::kGenerousMs));
    EXPECT_EQ(form->tools().tool(QStringLiteral("ID_GainViewVel")).index(), gain);
    EXPECT_EQ(form->tools().tool(QStringLiteral("ID_Site")).text().toStdString(), site.toStdString());
    EXPECT_EQ(form->tools().tool(QStringLiteral("ID_Alias")).text().toStdString(), alias.toStdString());
    e2etest::saveGrab(main(), QStringLiteral("window-keys-") + QString::fromStdString(nameOf(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WindowKeysEndToEndTest,
    ::testing::Values(Activation::ClickOnTraces, Activation::ClickOnTitleBar, Activation::Tile, Activation::Cascade,
        Activation::OpenAllThenListClosed, Activation::WindowAboveHidden, Activation::WindowAboveClosed,
        Activation::WindowAboveMinimised, Activation::RestoreButton, Activation::WindowMenu),
    [](const ::testing::TestParamInfo<Activation>& info) { return nameOf(info.param); });

}  // namespace windowkeystest
