// Windows the operator opens from the main window's menus come to the front: a recording opened
// with File > Open or from the recent files over a maximised window, and the log shown with
// Tools > Log.

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/log/Log.h"
#include "manager/shell/log/LogWindow.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/manager/shell/support/FocusingWindowManager.h"
#include "tests/manager/shell/support/RaiseWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Outcome = shell::Startup::Outcome;

class FrontWindowsEndToEndTest : public e2etest::ProgramFixture {
protected:
    QString writeRecording(const QString& name)
    {
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(zvtest::TraceFileBuilder().samples(128 * 4, [](std::size_t, std::size_t) { return 0; }).write(path));
        return path;
    }
    // The shown device window whose title is that, or nothing.
    QMdiSubWindow* shownWindowTitled(const QString& title)
    {
        for (QMdiSubWindow* sub : main().mdiArea().subWindowList()) {
            if (qobject_cast<devicewindow::FormPlotter*>(sub->widget()) && sub->isVisible() && sub->windowTitle() == title)
                return sub;
        }
        return nullptr;
    }
    // Whether the device window in that frame is free for the next recording: a closed window is
    // free once its engine has closed, a moment after the window went.
    bool isFree(const QMdiSubWindow& window)
    {
        for (const auto& port : context().plotterWindows()) {
            if (&port->subWindow() == &window)
                return port->members().indexPlot == -1 && port->members().binding == shell::BindingState::Free;
        }
        return false;
    }
    void TearDown() override
    {
        manager_.reset();
        e2etest::ProgramFixture::TearDown();
    }
    // The program started on that recording at 1600 x 1000 under a window manager, once the
    // recording's window shows and the manager has settled; that window, or nothing.
    QMdiSubWindow* startUnderAWindowManager(const QString& path)
    {
        EXPECT_EQ(start({path}), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
        manager_ = std::make_unique<shelltest::FocusingWindowManager>(main());
        QMdiSubWindow* window = nullptr;
        const QString title = QFileInfo(path).fileName();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = shownWindowTitled(title)) != nullptr; }, e2etest::kGenerousMs));
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return manager_->settled(); }, e2etest::kGenerousMs));
        return window;
    }
    // A recording opened from the recent files: its window once shown and the manager settled.
    QMdiSubWindow* openFromRecentFiles(const QString& path)
    {
        main().addLastFile(path);
        action("ID_File1").trigger();
        const QString title = QFileInfo(path).fileName();
        QMdiSubWindow* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = shownWindowTitled(title)) != nullptr && manager_->settled(); }, e2etest::kGenerousMs));
        return window;
    }
    bool inFront(QMdiSubWindow& window)
    {
        QMdiArea& area = main().mdiArea();
        return area.activeSubWindow() == &window && area.subWindowList(QMdiArea::StackingOrder).last() == &window;
    }

    QTemporaryDir folder_;
    std::unique_ptr<shelltest::FocusingWindowManager> manager_;
};

}  // namespace

// How the operator opens the recording: its path typed into File > Open, or its entry among the
// recent files of the File menu.
enum class OpenWay { FileOpen, RecentFile };

class OpenedRecordingEndToEndTest : public FrontWindowsEndToEndTest, public ::testing::WithParamInterface<OpenWay> {
protected:
    // The operator's click on the File menu's title, then on the entry once the menu is up.
    void chooseFromFileMenu(QAction& entry)
    {
        auto* file = main().findChild<QMenu*>(QStringLiteral("ID_File"));
        ASSERT_NE(file, nullptr);
        QMenuBar* bar = main().menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, e2etest::kGenerousMs));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(&entry).center());
    }
};

// Under a window manager the file dialog and the waiting note each take the focus, and the main
// window gets it back only after the recording's window has been put in front.
TEST_P(OpenedRecordingEndToEndTest, ComesToTheFrontOverAMaximisedWindowUnderAWindowManager)
{
    const QString first = writeRecording(QStringLiteral("first.trc"));
    const QString second = writeRecording(QStringLiteral("second.trc"));
    QMdiSubWindow* firstWindow = startUnderAWindowManager(first);
    ASSERT_NE(firstWindow, nullptr);
    // The operator works in the window, then maximises it.
    main().mdiArea().setActiveSubWindow(firstWindow);
    firstWindow->setFocus();
    ASSERT_TRUE(firstWindow->isAncestorOf(QApplication::focusWidget()));
    firstWindow->showMaximized();
    ASSERT_TRUE(inFront(*firstWindow));

    if (GetParam() == OpenWay::FileOpen) {
        e2etest::typeIntoFileDialogWhenShown(second);
        chooseFromFileMenu(action("ID_Open"));
    } else {
        main().addLastFile(second);
        chooseFromFileMenu(action("ID_File1"));
    }
    QMdiSubWindow* secondWindow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (secondWindow = shownWindowTitled(QStringLiteral("second.trc"))) != nullptr; }, e2etest::kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager_->settled(); }, e2etest::kGenerousMs));
    EXPECT_TRUE(inFront(*secondWindow));
    EXPECT_TRUE(secondWindow->isMaximized());
    EXPECT_TRUE(main().windowTitle().endsWith(QStringLiteral("[second.trc]"))) << main().windowTitle().toStdString();
    EXPECT_TRUE(firstWindow->isVisible());
    e2etest::saveGrab(main(), QStringLiteral("front-opened-recording"));
}

INSTANTIATE_TEST_SUITE_P(EitherWay, OpenedRecordingEndToEndTest, ::testing::Values(OpenWay::FileOpen, OpenWay::RecentFile),
    [](const ::testing::TestParamInfo<OpenWay>& info) {
        return std::string(info.param == OpenWay::FileOpen ? "FileOpen" : "RecentFile");
    });

// The window closed maximised is the one the next recording binds: it comes up maximised, in front.
TEST_F(FrontWindowsEndToEndTest, ARecordingOpenedInAWindowClosedMaximisedComesUpMaximised)
{
    const QString first = writeRecording(QStringLiteral("first.trc"));
    const QString second = writeRecording(QStringLiteral("second.trc"));
    QMdiSubWindow* firstWindow = startUnderAWindowManager(first);
    ASSERT_NE(firstWindow, nullptr);
    main().mdiArea().setActiveSubWindow(firstWindow);
    firstWindow->showMaximized();
    QMdiSubWindow* secondWindow = openFromRecentFiles(second);
    ASSERT_NE(secondWindow, nullptr);
    ASSERT_TRUE(secondWindow->isMaximized());
    secondWindow->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFront(*firstWindow) && manager_->settled(); }, e2etest::kGenerousMs));
    ASSERT_TRUE(firstWindow->isMaximized());
    // Till then the next recording binds the next free window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isFree(*secondWindow); }, e2etest::kGenerousMs));
    ASSERT_TRUE(secondWindow->isHidden());

    QMdiSubWindow* again = openFromRecentFiles(second);
    ASSERT_EQ(again, secondWindow);
    EXPECT_TRUE(inFront(*again));
    EXPECT_TRUE(again->isMaximized());
    EXPECT_TRUE(firstWindow->isVisible());
}

// A window hidden maximised, as the scheduler hides one whose instrument records on, stays hidden
// when the next recording comes up in another window over a maximised one.
TEST_F(FrontWindowsEndToEndTest, ARecordingOpenedOverAMaximisedWindowLeavesAWindowHiddenMaximisedHidden)
{
    const QString first = writeRecording(QStringLiteral("first.trc"));
    const QString second = writeRecording(QStringLiteral("second.trc"));
    const QString third = writeRecording(QStringLiteral("third.trc"));
    QMdiSubWindow* firstWindow = startUnderAWindowManager(first);
    ASSERT_NE(firstWindow, nullptr);
    main().mdiArea().setActiveSubWindow(firstWindow);
    firstWindow->showMaximized();
    QMdiSubWindow* secondWindow = openFromRecentFiles(second);
    ASSERT_NE(secondWindow, nullptr);
    ASSERT_TRUE(secondWindow->isMaximized());
    for (const auto& port : context().plotterWindows()) {
        if (&port->subWindow() == secondWindow)
            port->hideWindow();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFront(*firstWindow) && manager_->settled(); }, e2etest::kGenerousMs));
    ASSERT_TRUE(firstWindow->isMaximized());
    ASSERT_TRUE(secondWindow->isHidden());

    QMdiSubWindow* thirdWindow = openFromRecentFiles(third);
    ASSERT_NE(thirdWindow, nullptr);
    EXPECT_NE(thirdWindow, secondWindow);
    EXPECT_TRUE(inFront(*thirdWindow));
    EXPECT_TRUE(thirdWindow->isMaximized());
    EXPECT_TRUE(secondWindow->isHidden());
    EXPECT_TRUE(firstWindow->isVisible());
}

TEST_F(FrontWindowsEndToEndTest, ToolsLogBringsTheLogWindowToTheFrontOnTopAsTicked)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    shell::LogWindow& log = context().log().logWindow();
    auto* onTop = log.findChild<QCheckBox*>(QStringLiteral("CheckPrimoPiano"));
    ASSERT_NE(onTop, nullptr);
    shelltest::RaiseWatch watch(log);
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        log.show();
        if (onTop->isChecked() != ticked)
            QTest::mouseClick(onTop, Qt::LeftButton, {}, QPoint(4, onTop->height() / 2));
        ASSERT_EQ(onTop->isChecked(), ticked);
        log.close();
        ASSERT_FALSE(log.isVisible());
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &main(); }, e2etest::kGenerousMs));

        action("ID_Log").trigger();
        EXPECT_TRUE(log.isVisible());
        EXPECT_TRUE(watch.raisedSinceShown());
        EXPECT_TRUE(QTest::qWaitFor([&log] { return QApplication::activeWindow() == &log; }, e2etest::kGenerousMs));
        EXPECT_EQ(log.windowFlags().testFlag(Qt::WindowStaysOnTopHint), ticked);
        ASSERT_NE(log.windowHandle(), nullptr);
        EXPECT_EQ(log.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), ticked);
        EXPECT_EQ((context().log().flags() & shell::Log::kOnTop) != 0, ticked);
    }
}

// A recording opened over a maximised window goes, closed with its close box or hidden while
// bound, as the scheduler hides a window whose instrument records on: the window beneath comes to
// the front maximised, active, takes the keys and is named in the status bar, alone or in "All
// devices" mode; the window that went never gets a key.
enum class Goes { ClosedWithItsBox, HiddenWhileBound };

struct GoingCase {
    Goes goes;
    bool allDevices;
};

std::string caseName(const GoingCase& c)
{
    return std::string(c.goes == Goes::ClosedWithItsBox ? "Closed" : "HiddenWhileBound") + (c.allDevices ? "AllDevices" : "OneWindow");
}

class ClosedRecordingEndToEndTest : public FrontWindowsEndToEndTest, public ::testing::WithParamInterface<GoingCase> {
protected:
    bool allDevices() const { return GetParam().allDevices; }
    // The operator's click on the close button that a maximised window shows at the right of the
    // menu bar.
    void clickMenuBarCloseButton()
    {
        QWidget* controls = main().menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(controls, nullptr);
        QStyleOptionComplex option;
        option.initFrom(controls);
        option.subControls = QStyle::SC_All;
        const QRect close = controls->style()->subControlRect(QStyle::CC_MdiControls, &option, QStyle::SC_MdiCloseButton, controls);
        ASSERT_TRUE(close.isValid());
        QTest::mouseClick(controls, Qt::LeftButton, {}, close.center());
    }
    void letGo(QMdiSubWindow& window)
    {
        if (GetParam().goes == Goes::ClosedWithItsBox) {
            clickMenuBarCloseButton();
            return;
        }
        for (const auto& port : context().plotterWindows()) {
            if (&port->subWindow() == &window)
                port->hideWindow();
        }
    }
    int keyLines(const QString& key)
    {
        return static_cast<int>(logLines().filter(key + QStringLiteral(": key: 45")).size());
    }
};

TEST_P(ClosedRecordingEndToEndTest, TheWindowBeneathTakesTheKeysUnderAWindowManager)
{
    const QString first = writeRecording(QStringLiteral("first.trc"));
    const QString second = writeRecording(QStringLiteral("second.trc"));
    QMdiSubWindow* firstWindow = startUnderAWindowManager(first);
    ASSERT_NE(firstWindow, nullptr);
    main().mdiArea().setActiveSubWindow(firstWindow);
    firstWindow->showMaximized();
    QMdiSubWindow* secondWindow = openFromRecentFiles(second);
    ASSERT_NE(secondWindow, nullptr);
    ASSERT_TRUE(inFront(*secondWindow));
    if (allDevices()) {
        clickOnBar("ID_AllWindows");
        ASSERT_TRUE(context().globals().allDevicesMode);
    }
    auto& firstForm = *qobject_cast<devicewindow::FormPlotter*>(firstWindow->widget());
    const QString firstKey = firstForm.getSerialNumber();
    const QString secondKey = qobject_cast<devicewindow::FormPlotter*>(secondWindow->widget())->getSerialNumber();
    const int gainBefore = firstForm.tools().tool(QStringLiteral("ID_GainViewVel")).index();

    ASSERT_TRUE(secondWindow->isMaximized());
    letGo(*secondWindow);
    ASSERT_FALSE(secondWindow->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inFront(*firstWindow) && manager_->settled(); }, e2etest::kGenerousMs));
    EXPECT_TRUE(firstWindow->isMaximized());
    EXPECT_TRUE(firstWindow->isAncestorOf(QApplication::focusWidget()));
    const QString panel2 = main().statusBarInfo().panel2();
    if (allDevices())
        EXPECT_TRUE(panel2.startsWith(QStringLiteral("All devices"))) << panel2.toStdString();
    else
        EXPECT_EQ(panel2, QString::number(firstKey.toInt() + 1));
    // The operator's "-", to whatever the window system sends it.
    QTest::keyClick(main().windowHandle(), '-');
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyLines(firstKey) == 1; }, e2etest::kGenerousMs));
    EXPECT_EQ(keyLines(secondKey), 0);
    EXPECT_EQ(firstForm.tools().tool(QStringLiteral("ID_GainViewVel")).index(), gainBefore + 1);
    e2etest::saveGrab(main(), QStringLiteral("front-after-") + QString::fromStdString(caseName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(EitherWay, ClosedRecordingEndToEndTest,
    ::testing::Values(GoingCase{Goes::ClosedWithItsBox, false}, GoingCase{Goes::ClosedWithItsBox, true},
        GoingCase{Goes::HiddenWhileBound, false}),
    [](const ::testing::TestParamInfo<GoingCase>& info) { return caseName(info.param); });
