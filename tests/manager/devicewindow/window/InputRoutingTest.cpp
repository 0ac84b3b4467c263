// Keys and pointer moves of several device windows pass through the program's one filter, which
// hands each to the window it is aimed at.

#include "manager/devicewindow/window/ProgramInputFilter.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace devicewindowtest {
namespace {

// Window 1 needs a neighbour on each side, and the tests index up to 2. If this grows, the
// expected cursor list in the last test must grow too: missing entries would silently become zero,
// which is Qt::ArrowCursor.
constexpr std::size_t kWindows = 3;

class InputRoutingTest : public ::testing::Test {
protected:
    InputRoutingTest()
    {
        // Every harness exists before the first window opens, and the logs are cleared only after
        // the last has opened, so no line logged during opening is counted as a test's key.
        for (auto& harness : harnesses)
            harness = std::make_unique<DeviceWindowHarness>();
        for (std::size_t i = 0; i < kWindows; ++i)
            EXPECT_EQ(harnesses[i]->open(static_cast<std::int16_t>(i)), 0);
        for (auto& harness : harnesses)
            harness->log.lines.clear();
    }

    devicewindow::FormPlotter& form(std::size_t i) { return harnesses[i]->form(); }
    // Dereferences the harness, so it must not be asked about a window whose harness was reset.
    QStringList keyLines(std::size_t i) const { return harnesses[i]->log.lines.filter(QStringLiteral("key: ")); }
    // The split line of a window being dragged: its surface shows the resize arrow.
    void dragSplitLine(std::size_t i)
    {
        devicewindow::SplitSurface& surface = form(i).frame().surface();
        form(i).setEnabledWindowAlarm(true);
        const QPoint onLine(10, surface.splitLine());
        QMouseEvent press(QEvent::MouseButtonPress, onLine, surface.mapToGlobal(onLine), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&surface, &press);
        const QPoint below = onLine + QPoint(0, 5);
        // The move carries the held left button and no release follows, so the drag is still under
        // way when the helper returns.
        QMouseEvent drag(
            QEvent::MouseMove, below, surface.mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&surface, &drag);
        ASSERT_EQ(surface.cursor().shape(), Qt::SizeVerCursor);
    }
    void movePointerOverToolBar(std::size_t i)
    {
        QToolBar& bar = form(i).tools().toolBar(QStringLiteral("ToolBarTop"));
        QWidget* button = bar.widgetForAction(&form(i).tools().tool(QStringLiteral("ID_SecondDown")).action());
        ASSERT_NE(button, nullptr);
        const QPoint over(2, 2);
        // Sent to the button, a child of the bar, with no mouse button held: a plain hover whose
        // window must be found from the widget under it.
        QMouseEvent move(QEvent::MouseMove, over, button->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }

    std::array<std::unique_ptr<DeviceWindowHarness>, kWindows> harnesses;
};

std::size_t programFilters()
{
    // Counts only filters that are direct children of the application object.
    return static_cast<std::size_t>(
        qApp->findChildren<devicewindow::ProgramInputFilter*>(Qt::FindDirectChildrenOnly).size());
}

TEST_F(InputRoutingTest, OneFilterServesEveryWindowAndForgetsAClosedOne)
{
    EXPECT_EQ(programFilters(), 1U);
    EXPECT_EQ(devicewindow::ProgramInputFilter::instance().windowCount(), kWindows);
    // Destroys the harness; from here form(1) and keyLines(1) would dereference null, so only
    // windows 0 and 2 are checked.
    harnesses[1].reset();
    EXPECT_EQ(programFilters(), 1U);
    EXPECT_EQ(devicewindow::ProgramInputFilter::instance().windowCount(), kWindows - 1);
    // The closed window's events are gone with it; the others still get theirs.
    QTest::keyClick(&form(2).frame().PlotterTraces(), 'a');
    EXPECT_EQ(keyLines(2).size(), 1);
    EXPECT_TRUE(keyLines(0).isEmpty());
}

TEST_F(InputRoutingTest, AKeyReachesTheWindowItIsTypedInAlone)
{
    for (std::size_t typed = 0; typed < kWindows; ++typed) {
        SCOPED_TRACE(typed);
        QTest::keyClick(&form(typed).frame().PlotterTraces(), 'a');
        for (std::size_t i = 0; i < kWindows; ++i) {
            // The logs are not cleared between passes. After typing in window 1, windows 0 and 1
            // hold one line each and window 2 none; a key leaking back to window 0 would make its
            // count 2.
            EXPECT_EQ(keyLines(i).size(), i <= typed ? 1 : 0) << i;
            // The window's key lock, so that its next key is not dropped.
            form(i).state().keyReady = true;
        }
    }
}

// A closed window is hidden, not destroyed, and may still hold the focus of its widgets.
TEST_F(InputRoutingTest, AKeyAimedInsideAHiddenWindowReachesNoWindow)
{
    form(1).hideWindow();
    // keyClick delivers to the widget it is given, so the hidden window is aimed at whatever has
    // the focus.
    QTest::keyClick(&form(1).frame().PlotterTraces(), '-');
    for (std::size_t i = 0; i < kWindows; ++i)
        EXPECT_TRUE(keyLines(i).isEmpty()) << i;

    // The same key after showing proves that hiding caused the silence, and that the ignored press
    // did not leave the key lock taken.
    form(1).showWindow();
    QTest::keyClick(&form(1).frame().PlotterTraces(), '-');
    EXPECT_EQ(keyLines(1).size(), 1);
}

TEST_F(InputRoutingTest, APointerOverOneWindowsToolBarResetsThatWindowsArrowAlone)
{
    // All windows get the resize arrow first; otherwise a reset reaching the wrong window would go
    // unnoticed.
    for (std::size_t i = 0; i < kWindows; ++i)
        dragSplitLine(i);
    movePointerOverToolBar(1);
    const Qt::CursorShape expected[kWindows] = {Qt::SizeVerCursor, Qt::ArrowCursor, Qt::SizeVerCursor};
    for (std::size_t i = 0; i < kWindows; ++i)
        EXPECT_EQ(form(i).frame().surface().cursor().shape(), expected[i]) << i;
}

}  // namespace
}  // namespace devicewindowtest
