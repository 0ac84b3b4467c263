// The device list shown over a maximised device window: a tool over the fleet that leaves the
// maximised layout as the operator left it.

#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/fleet/list/LinkHarness.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using fleettest::LinkHarness;
using fleettest::listing;
using namespace std::chrono_literals;

namespace {

// Every test starts with two listed instruments bound to device windows, the first window
// maximised and active, and the list hidden.
class LinkOverMaximisedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.refresh(listing({{0, "QMA/1001"}, {1, "QMA/1002"}}));
        // A listing brings the list to the front, so it is hidden again before the device window
        // is maximised.
        h.form().hideAndRelease();
        h.bind(0, QStringLiteral("QMA/1001"));
        h.bind(1, QStringLiteral("QMA/1002"));
        device().showMaximized();
        area().setActiveSubWindow(&device());
        // A fatal failure here keeps the test body from running on a wrong starting state.
        ASSERT_TRUE(device().isMaximized());
        ASSERT_FALSE(h.form().subWindow().isVisible());
    }

    QMdiArea& area() { return h.shell.main().mdiArea(); }
    QMdiSubWindow& device() { return h.window(0).subWindow(); }
    QMdiSubWindow& list() { return h.form().subWindow(); }
    shell::Tool& link() { return h.shell.main().tool(QStringLiteral("ID_Link")); }
    // Once the list is in front, what its activation queued has run.
    void waitForTheListInFront()
    {
        ASSERT_TRUE(platform::pumpUntil([this] { return area().activeSubWindow() == &list(); }, 10s));
        QCoreApplication::processEvents();
    }
    void expectTheMaximisedLayoutKept()
    {
        EXPECT_TRUE(device().isMaximized());
        // The window must also still fill the whole viewport, since the maximised state alone says
        // nothing about its size.
        EXPECT_EQ(device().geometry(), QRect(QPoint(0, 0), area().viewport()->size()));
        // The other device window must not have been maximised in its place.
        EXPECT_FALSE(h.window(1).subWindow().isMaximized());
    }

    LinkHarness h;
};

// The same tool is triggered twice: the first time shows the list, the second hides it.
TEST_F(LinkOverMaximisedTest, TheToolShowsTheListInFrontAtItsOwnSizeAndTheWindowStaysMaximised)
{
    link().action().trigger();
    waitForTheListInFront();
    EXPECT_TRUE(list().isVisible());
    // By default QMdiArea maximises the next window activated after a maximised one, so the list
    // keeping its own size is not a matter of course.
    EXPECT_FALSE(list().isMaximized());
    EXPECT_LT(list().width(), area().viewport()->width());
    expectTheMaximisedLayoutKept();

    link().action().trigger();
    ASSERT_TRUE(platform::pumpUntil([this] { return !list().isVisible(); }, 10s));
    expectTheMaximisedLayoutKept();
}

TEST_F(LinkOverMaximisedTest, ANewListingShowsTheListAndTheWindowStaysMaximised)
{
    // The tool is not used here: the third instrument's listing alone has to bring up the hidden
    // list.
    h.refresh(listing({{0, "QMA/1001"}, {1, "QMA/1002"}, {2, "QMA/1003"}}));
    waitForTheListInFront();
    EXPECT_FALSE(list().isMaximized());
    expectTheMaximisedLayoutKept();
}

}  // namespace
