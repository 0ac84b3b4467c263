/*
 * Checks the frame around a device window: activation, bounds, the draggable split line, closing
 * and full screen. Bounds are in twips, 15 to a pixel, while mouse positions and widget sizes are
 * in pixels. Closing is a state rather than a blocking call: a close that has to wait returns with
 * the window still shown, and the window is hidden and released later from the event loop. The
 * tests therefore wait with qWaitFor before they look at the result.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/files/FixedText.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

const char* const kAllBars[] = {"ToolBarTop2", "ToolBarTop3", "ToolBarTop", "ToolBarBottom", "ToolBarLeft", "ToolBarRight"};
// The four bars that full screen hides; ToolBarTop2 and ToolBarTop3 are left out because it must
// not touch them.
const char* const kFullScreenBars[] = {"ToolBarTop", "ToolBarBottom", "ToolBarLeft", "ToolBarRight"};

class FrameTest : public ::testing::Test {
protected:
    // Stores a configuration for SN1 before any test opens it. Its bounds in twips come to 40 px
    // top, 20 px left, 300 px high and 600 px wide. Bars the form does not have yet are added, so
    // that bar() finds each name.
    FrameTest()
    {
        harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig& config) {
            shell::setFixedText(config.block2.alias, QStringLiteral("Alias"));
            config.block2.top = 600;
            config.block2.left = 300;
            config.block2.height = 4500;
            config.block2.width = 9000;
        });
        for (const char* name : kAllBars) {
            if (!form.findChild<QToolBar*>(QString::fromLatin1(name)))
                form.addToolBar(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
        }
    }

    // Dereferences the search result directly, so the name must be one of kAllBars, which the
    // constructor has made sure exist.
    QToolBar& bar(const char* name) { return *form.findChild<QToolBar*>(QString::fromLatin1(name)); }
    devicewindow::SplitSurface& surface() { return form.frame().surface(); }

    // The surface gets an inner height of height pixels.
    void setInnerHeight(int height)
    {
        // The window is taller than the surface by its title and borders. That difference is added
        // to the wanted height, and everything is multiplied by 15 because setBounds takes twips.
        const QRect place = form.subWindow().geometry();
        const int extra = place.height() - surface().height();
        form.setBounds(place.top() * 15, place.left() * 15, (height + extra) * 15, place.width() * 15);
        ASSERT_EQ(surface().height(), height);
    }

    void mouse(QEvent::Type type, int y, Qt::MouseButtons buttons)
    {
        const QPointF at(10, y);
        // A move is not caused by a button, so it carries NoButton here; the buttons held during a
        // drag are passed separately in buttons.
        QMouseEvent event(type, at, surface().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            buttons, Qt::NoModifier);
        QApplication::sendEvent(&surface(), &event);
    }

    // Must stay the first member: form and engine are references taken from it during
    // construction.
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
};

TEST_F(FrameTest, ActivationNamesTheWindowInTheStatusBar)
{
    ASSERT_EQ(harness.open(), 0);
    harness.area.setActiveSubWindow(nullptr);
    harness.area.setActiveSubWindow(&form.subWindow());
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral("SN1"));

    form.state().isFile = true;
    form.state().windowKey = QStringLiteral("3");
    harness.area.setActiveSubWindow(nullptr);
    harness.area.setActiveSubWindow(&form.subWindow());
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral("4"));

    // With ID_AllWindows pressed, activation leaves the status text alone. Key 7 would otherwise
    // show as 8, so the old 4 proves that nothing was written.
    harness.mainFrame.pressedTools.append(QStringLiteral("ID_AllWindows"));
    form.state().windowKey = QStringLiteral("7");
    harness.area.setActiveSubWindow(nullptr);
    harness.area.setActiveSubWindow(&form.subWindow());
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral("4"));
}

TEST_F(FrameTest, DraggingTheSplitLine)
{
    ASSERT_EQ(harness.open(), 0);
    ASSERT_TRUE(form.state().enabledWindowAlarm);
    setInnerHeight(400);
    // Without a button held, a move changes only the cursor. The line stands at 0.7 * 400 = 280,
    // yet the resize cursor already appears at 200.
    mouse(QEvent::MouseMove, 200, Qt::NoButton);
    EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, 0.7F);
    EXPECT_EQ(surface().cursor().shape(), Qt::SizeVerCursor);

    mouse(QEvent::MouseButtonPress, 278, Qt::LeftButton);
    mouse(QEvent::MouseMove, 200, Qt::LeftButton);
    EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, 0.5F);
    EXPECT_EQ(surface().splitLine(), 200);
    mouse(QEvent::MouseButtonRelease, 200, Qt::NoButton);
    EXPECT_FALSE(surface().testAttribute(Qt::WA_SetCursor));

    // Without the alarm window there is no line to drag, so the cursor must not change.
    form.setEnabledWindowAlarm(false);
    mouse(QEvent::MouseMove, 100, Qt::NoButton);
    EXPECT_FALSE(surface().testAttribute(Qt::WA_SetCursor));
}

TEST_F(FrameTest, TheCloseBoxHidesAndReleasesTheWindow)
{
    ASSERT_EQ(harness.open(), 0);
    form.subWindow().close();
    EXPECT_TRUE(form.subWindow().isHidden());
    EXPECT_EQ(harness.windows.calls, QStringList{QStringLiteral("closeWindow(SN1, 0, False)")});
}

TEST_F(FrameTest, ACloseDuringBindingIsRefused)
{
    // Queued because a direct call would close the window before binding starts; this way the
    // close arrives when events are processed.
    QMetaObject::invokeMethod(&form.subWindow(), &QMdiSubWindow::close, Qt::QueuedConnection);
    ASSERT_EQ(harness.open(), 0);
    EXPECT_FALSE(form.subWindow().isHidden());
    EXPECT_TRUE(harness.windows.calls.isEmpty());
}

TEST_F(FrameTest, TheCloseWaitsForTheAlarmReplayAndHandlesEventsMeanwhile)
{
    ASSERT_EQ(harness.open(), 0);
    engine.notReadyToExit = 3;
    // Queued so that the page arrives after close() has begun. The one acknowledged page shows
    // that events are still handled while the close waits.
    QMetaObject::invokeMethod(&engine, [this] { engine.firePage(0); }, Qt::QueuedConnection);
    form.subWindow().close();
    EXPECT_FALSE(form.subWindow().isHidden()) << "the close waits for the replay";
    EXPECT_TRUE(harness.windows.calls.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.subWindow().isHidden(); }, 30000));
    EXPECT_EQ(engine.pagesAcknowledged, 1);
    EXPECT_EQ(harness.windows.calls, QStringList{QStringLiteral("closeWindow(SN1, 0, False)")});
}

// An unload by code waits for the engine's close as a state: the window is not free for the
// next binding meanwhile, and unloads once the engine reports, or once the limit runs out.
TEST_F(FrameTest, AnUnloadWaitsForTheEngineToCloseWhileTheWindowIsNotFree)
{
    struct Case {
        bool engineCloses;
        QStringList logged;
    };
    // In the first row the engine reports closed and nothing is logged. In the second it does not,
    // so the limit ends the wait with one log line, and the window is still hidden, released and
    // free.
    for (const Case& row : {Case{true, {}}, Case{false, {QStringLiteral("SN1: close: readyToClose did not come in time")}}}) {
        DeviceWindowHarness fresh;
        ASSERT_EQ(fresh.open(), 0);
        fresh.engine().readyToCloseFlag = false;
        devicewindow::FormPlotter& window = fresh.form();
        EXPECT_FALSE(window.unload(1));
        EXPECT_TRUE(window.closing());
        EXPECT_EQ(window.state().binding, shell::BindingState::Closing);
        EXPECT_FALSE(window.subWindow().isHidden());
        fresh.engine().readyToCloseFlag = row.engineCloses;
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.closing(); }, 30000));
        EXPECT_TRUE(window.subWindow().isHidden());
        EXPECT_EQ(window.state().binding, shell::BindingState::Free);
        // The 1 passed to unload arrives here as the second argument; a close by the user gives 0.
        EXPECT_EQ(fresh.windows.calls, QStringList{QStringLiteral("closeWindow(SN1, 1, False)")});
        EXPECT_EQ(fresh.log.lines.filter(QStringLiteral("did not come")), row.logged);
    }
}

TEST_F(FrameTest, FullScreenHidesTheFourToolbars)
{
    ASSERT_EQ(harness.open(), 0);
    form.fullScreen(true);
    // The repeated call must not spoil the way back: a single fullScreen(false) still shows the
    // four bars again.
    form.fullScreen(true);
    for (const char* name : kFullScreenBars)
        EXPECT_TRUE(bar(name).isHidden()) << name;
    EXPECT_FALSE(bar("ToolBarTop2").isHidden());
    EXPECT_FALSE(bar("ToolBarTop3").isHidden());
    EXPECT_FALSE(form.frame().CommandNormalSize().isHidden());
    // Hidden by hand during full screen, it must stay hidden afterwards, because leaving full
    // screen restores only the four bars.
    bar("ToolBarTop3").hide();
    form.fullScreen(false);
    for (const char* name : kFullScreenBars)
        EXPECT_FALSE(bar(name).isHidden()) << name;
    EXPECT_TRUE(bar("ToolBarTop3").isHidden());
    EXPECT_TRUE(form.frame().CommandNormalSize().isHidden());
}

TEST_F(FrameTest, TheReturnButtonShowsTheFullScreenToolsPictureAndTooltip)
{
    ASSERT_EQ(harness.open(), 0);
    form.fullScreen(true);
    QToolButton& button = form.frame().CommandNormalSize();
    const QAction& tool = form.tools().tool(QStringLiteral("ID_FullScreen")).action();
    EXPECT_FALSE(button.toolTip().isEmpty());
    EXPECT_EQ(button.toolTip(), tool.toolTip());
    ASSERT_FALSE(button.icon().isNull());
    // Equal cache keys mean that both icons share the same content, which is a stricter check than
    // the icon not being null.
    EXPECT_EQ(button.icon().cacheKey(), tool.icon().cacheKey());

    // On screen: the picture's pixels set it apart from a blank button of its size.
    QToolButton blank;
    // Both grabs need the same size, since they are compared pixel by pixel.
    blank.resize(button.size());
    const QImage shown = button.grab().toImage();
    const QImage empty = blank.grab().toImage();
    ASSERT_EQ(shown.size(), empty.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != empty.pixel(x, y) ? 1 : 0;
    }
    // More than a tenth of the pixels must differ, for example over 40 in a 20 by 20 button, so a
    // few stray pixels do not pass for a picture.
    EXPECT_GT(differing, shown.width() * shown.height() / 10);
}

TEST_F(FrameTest, TheReturnButtonInAllDevicesModeAsksEveryWindow)
{
    ASSERT_EQ(harness.open(), 0);
    form.fullScreen(true);
    // In this mode the button passes the request to the fleet. The fake only records it, so this
    // window stays in full screen until the mode is off and the button acts on the window itself.
    harness.globals.allDevicesMode = true;
    QTest::mouseClick(&form.frame().CommandNormalSize(), Qt::LeftButton);
    EXPECT_EQ(harness.fleet.fullScreenAll, std::vector<bool>{false});
    EXPECT_TRUE(form.state().isFullScreen);
    harness.globals.allDevicesMode = false;
    QTest::mouseClick(&form.frame().CommandNormalSize(), Qt::LeftButton);
    EXPECT_FALSE(form.state().isFullScreen);
}

TEST_F(FrameTest, SetBoundsPlacesTheWindowInTwips)
{
    // The order is top, left, height, width, while QRect takes x, y, width, height. Divided by 15
    // they give 10, 20, 200 and 400.
    form.setBounds(150, 300, 3000, 6000);
    EXPECT_EQ(form.subWindow().geometry(), QRect(20, 10, 400, 200));
    EXPECT_TRUE(form.state().resizable);
}

}  // namespace
}  // namespace devicewindowtest
