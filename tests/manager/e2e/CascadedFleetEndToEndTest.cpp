// A fleet's device windows cascaded by the main window's command, and a maximised one in the main
// window's full screen, in the program as main starts it, offscreen: every window stays where the
// operator can reach its title bar buttons, and the area is used.

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/mainwindow/MainStatusBar.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Outcome = shell::Startup::Outcome;

// Sets both the number of simulated instruments and the number of windows opened, so each index
// the loop in startWith reaches has an instrument behind it.
constexpr int kCascadedFleet = 12;

// Puts a rectangle into a failure message as position, then size: x 20, y 40, 600 wide and 400
// high gives "20,40 600x400".
std::string placeOf(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

class CascadedFleetEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(e2etest::quietInstruments(kCascadedFleet));
    }

    // Hands the windows over through forms_ instead of returning them, because the ASSERT macros
    // compile only in a function that returns void.
    void startWith(int windows)
    {
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
        shell::WindowManager& manager = program_->wiring().windows();
        for (int i = 0; i < windows; ++i) {
            const QString serial = e2etest::quietSerial(i);
            ASSERT_EQ(manager.openWindow(serial, false, true), 0) << serial.toStdString();
            devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), serial);
            ASSERT_NE(form, nullptr);
            forms_.push_back(form);
        }
    }

    // Sub-window geometries are relative to the area's viewport, so a rectangle at 0,0 with the
    // viewport's size compares with them directly. It is measured anew at each call, since the
    // main window's size changes during the tests.
    QRect room() { return QRect(QPoint(0, 0), main().mdiArea().viewport()->size()); }

    std::vector<QMdiSubWindow*> shownBackToFront()
    {
        std::vector<QMdiSubWindow*> shown;
        // Stacking order lists the topmost window last, which expectCascadeInSight relies on to
        // know what can cover what.
        for (QMdiSubWindow* sub : main().mdiArea().subWindowList(QMdiArea::StackingOrder)) {
            if (sub->isVisible() && !sub->isMinimized())
                shown.push_back(sub);
        }
        return shown;
    }

    // Each window in the area with its close button uncovered, and the cascade down to the
    // area's bottom edge.
    void expectCascadeInSight()
    {
        const std::vector<QMdiSubWindow*> shown = shownBackToFront();
        // At least, not exactly: the test bench may be shown as well. Without this check an empty
        // list would pass the loop unnoticed.
        EXPECT_GE(shown.size(), forms_.size());
        int lowest = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i]->windowTitle().toStdString());
            const QRect place = shown[i]->geometry();
            EXPECT_TRUE(room().contains(place)) << placeOf(place) << " in " << placeOf(room());
            // The button's rectangle is relative to its own window; adding the window's top left
            // brings it into the viewport's coordinates, where it can be compared with the room
            // and the other windows.
            const QRect close = e2etest::titleBarPart(*shown[i], QStyle::SC_TitleBarCloseButton).translated(place.topLeft());
            EXPECT_TRUE(room().contains(close)) << placeOf(close);
            // Only windows later in the list lie above this one, so overlaps with earlier ones
            // don't matter.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(close.intersects(shown[j]->geometry())) << "under " << shown[j]->windowTitle().toStdString();
            lowest = std::max(lowest, place.bottom());
        }
        // QRect::bottom() is the last row inside, so both sides count alike: a room 900 high has
        // its bottom at 899, and the lowest window must end on that row.
        EXPECT_EQ(lowest, room().bottom()) << "the lower area left empty";
    }

    std::vector<devicewindow::FormPlotter*> forms_;
};

TEST_F(CascadedFleetEndToEndTest, EveryCascadedWindowLiesInTheAreaWithItsCloseButtonInSight)
{
    startWith(kCascadedFleet);
    QMdiSubWindow& bench = program_->wiring().testBench().form().subWindow();
    // The four rounds share one program, so each cascade starts from the arrangement the round
    // before left.
    for (const QSize screen : {QSize(1600, 1000), QSize(1280, 800)}) {
        for (const bool withBench : {true, false}) {
            SCOPED_TRACE(placeOf(QRect(QPoint(), screen)) + (withBench ? " with the test bench" : " alone"));
            main().resize(screen);
            // Shown or hidden before the command runs, so that the cascade meets the bench in the
            // state this round checks.
            bench.setVisible(withBench);
            action("ID_Cascade").trigger();
            // Saved ahead of the checks, so a failing round leaves its picture too.
            e2etest::saveGrab(main(), QStringLiteral("cascade-%1x%2-%3")
                                          .arg(screen.width())
                                          .arg(screen.height())
                                          .arg(withBench ? QStringLiteral("bench") : QStringLiteral("alone")));
            expectCascadeInSight();
            if (withBench) {
                EXPECT_GE(bench.width(), room().width() / 2) << placeOf(bench.geometry());
                EXPECT_GE(bench.height(), room().height() / 3) << placeOf(bench.geometry());
            }
        }
    }
}

// Full screen takes the toolbar and the status bar away: the maximised window takes their room.
TEST_F(CascadedFleetEndToEndTest, AMaximisedWindowFillsTheAreaInAndOutOfFullScreen)
{
    startWith(1);
    devicewindow::FormPlotter& form = *forms_.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.engine().acquiring(); }, e2etest::kGenerousMs));
    QMdiSubWindow& sub = form.subWindow();
    sub.showMaximized();
    // Waits for the geometry as well as the state, so the full screen rounds start from a window
    // that already fills the area.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub.isMaximized() && sub.geometry() == room(); }, e2etest::kGenerousMs));
    const QStatusBar& status = main().statusBarInfo().bar();
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full screen" : "back");
        // The same command switches both ways: the first round enters full screen, the second
        // leaves it.
        action("ID_FullScreen").trigger();
        // With full true this waits until the status bar is hidden, with false until it is back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return status.isVisible() != full; }, e2etest::kGenerousMs));
        // Both sides are read again at each look, because the viewport and the window may settle
        // at different moments.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sub.geometry() == room(); }, e2etest::kGenerousMs))
            << placeOf(sub.geometry()) << " in " << placeOf(room());
        EXPECT_TRUE(sub.isMaximized());
    }
}

}  // namespace
