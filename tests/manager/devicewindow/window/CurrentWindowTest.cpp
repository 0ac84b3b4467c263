// Which device window the program takes as the current one: the bound window last activated.
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <QLabel>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

// Holds one bound device window and one window of another kind in the same area, so tests can move
// the activation between them.
class CurrentWindowTest : public ::testing::Test {
protected:
    CurrentWindowTest()
    {
        EXPECT_EQ(harness.open(2), 0);
        harness.form().state().binding = shell::BindingState::Bound;
        other = harness.area.addSubWindow(new QLabel(QStringLiteral("another kind of window")));
        other->show();
    }

    // Clears the activation first, because activating a window that is already active would signal
    // nothing.
    void activate(QMdiSubWindow* window)
    {
        harness.area.setActiveSubWindow(nullptr);
        harness.area.setActiveSubWindow(window);
    }

    DeviceWindowHarness harness;
    // Owned by the area, which takes over the windows added to it.
    QMdiSubWindow* other = nullptr;
};

TEST_F(CurrentWindowTest, ActivatingABoundWindowMakesItCurrent)
{
    // Opening alone must not make the window current; otherwise the check after activation would
    // prove nothing.
    ASSERT_EQ(harness.globals.currentWindowIndex, -1);
    activate(&harness.form().subWindow());
    EXPECT_EQ(harness.globals.currentWindowIndex, 2);
}

TEST_F(CurrentWindowTest, AnotherKindOfWindowKeepsIt)
{
    // The index also has to survive the moment inside activate when no window is active.
    activate(&harness.form().subWindow());
    activate(other);
    EXPECT_EQ(harness.globals.currentWindowIndex, 2);
}

TEST_F(CurrentWindowTest, AllDevicesModeStillMakesItCurrent)
{
    harness.mainFrame.pressedTools.append(QStringLiteral("ID_AllWindows"));
    activate(&harness.form().subWindow());
    EXPECT_EQ(harness.globals.currentWindowIndex, 2);
}

TEST_F(CurrentWindowTest, AWindowStillBindingIsNotTaken)
{
    // Undoes the Bound state set by the constructor, so activation finds the window halfway
    // through its binding.
    harness.form().state().binding = shell::BindingState::Binding;
    activate(&harness.form().subWindow());
    EXPECT_EQ(harness.globals.currentWindowIndex, -1);
}

}  // namespace
}  // namespace devicewindowtest
