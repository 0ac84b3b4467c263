// Windows the operator opens from the main window's menus come to the front: a recording opened
// with File > Open over a maximised window, and the log shown with Tools > Log.

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/log/Log.h"
#include "manager/shell/log/LogWindow.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/manager/shell/support/RaiseWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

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
    bool inFront(QMdiSubWindow& window)
    {
        QMdiArea& area = main().mdiArea();
        return area.activeSubWindow() == &window && area.subWindowList(QMdiArea::StackingOrder).last() == &window;
    }

    QTemporaryDir folder_;
};

}  // namespace

TEST_F(FrontWindowsEndToEndTest, ARecordingOpenedOverAMaximisedWindowComesToTheFront)
{
    const QString first = writeRecording(QStringLiteral("first.trc"));
    const QString second = writeRecording(QStringLiteral("second.trc"));
    ASSERT_EQ(start({first}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1600, 1000);
    QMdiSubWindow* firstWindow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (firstWindow = shownWindowTitled(QStringLiteral("first.trc"))) != nullptr; }, e2etest::kGenerousMs));
    firstWindow->showMaximized();
    main().mdiArea().setActiveSubWindow(firstWindow);
    ASSERT_TRUE(inFront(*firstWindow));

    e2etest::typeIntoFileDialogWhenShown(second);
    action("ID_Open").trigger();
    QMdiSubWindow* secondWindow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (secondWindow = shownWindowTitled(QStringLiteral("second.trc"))) != nullptr; }, e2etest::kGenerousMs));
    EXPECT_TRUE(inFront(*secondWindow));
    EXPECT_TRUE(firstWindow->isVisible());
    e2etest::saveGrab(main(), QStringLiteral("front-opened-recording"));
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
