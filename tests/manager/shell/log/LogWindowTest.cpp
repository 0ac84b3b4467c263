/*
 * Drives the log window as an operator would, by clicking its boxes, buttons and rows, and checks
 * the result in the window, in the Log behind it, on the clipboard and on disk. Settings pass
 * between the two as one number of flags: applyLogFlags() sets the window from it and flags()
 * reads the present state back. The manual clock decides the names of saved files but does not
 * drive TimerLog, so the tests call timerLogTick() themselves instead of waiting.
 */
#include "manager/shell/log/LogWindow.h"

#include "manager/shell/log/Log.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/shell/support/LocalClock.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using shell::Log;
using shell::LogWindow;

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        log_.setLogFolder(folder_.path() + '/');
    }

    LogWindow& window() { return log_.logWindow(); }

    // Finds a control by type and object name. If either does not match, the test fails with the
    // name and the result is null.
    template <typename T>
    T* control(const char* name)
    {
        T* found = window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QListWidget* list() { return control<QListWidget>("ListLog"); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QCheckBox* checkBox(const char* name) { return control<QCheckBox>(name); }
    QTimer* timerLog() { return control<QTimer>("TimerLog"); }

    bool staysOnTop() { return window().windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The item's rectangle is in viewport coordinates, so the click must go to the viewport
        // and not to the list.
        const QRect rect = list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    // Reads the folder anew at each call. The names start with year, month and day, so sorting by
    // name is sorting by time.
    QStringList savedFiles() const { return QDir(folder_.path()).entryList({"*.log"}, QDir::Files, QDir::Name); }

    platform::ManualClock clock_{shelltest::fixedNow()};
    QTemporaryDir folder_;
    Log log_{clock_, {}, folder_.path()};
};

}  // namespace

TEST_F(LogWindowTest, AppliedFlagsSetVisibilityBoxesAndTopWithoutClickHandlers)
{
    // The flags add up: 1 hides the window, 2 pauses the log, 4 keeps the window on top, and 16
    // goes with the visible cases. So 20 is 16 + 4, shown and on top, and 7 is 1 + 2 + 4, hidden,
    // paused and on top.
    const struct {
        quint32 flags;
        bool visible;
        bool paused;
        bool onTop;
    } cases[] = {
        {20, true, false, true},
        {7, false, true, true},
        {16, true, false, false},
        {3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        log_.applyLogFlags(c.flags);

        EXPECT_EQ(window().isVisible(), c.visible);
        EXPECT_EQ(checkBox("CheckPause")->isChecked(), c.paused);
        EXPECT_EQ(checkBox("CheckPrimoPiano")->isChecked(), c.onTop);
        EXPECT_EQ(staysOnTop(), c.onTop);
        EXPECT_EQ(log_.flags(), c.flags);
    }
}

TEST_F(LogWindowTest, TickingAlwaysOnTopKeepsTheWindowShown)
{
    log_.applyLogFlags(16);

    checkBox("CheckPrimoPiano")->click();

    // Qt hides a window when its flags change, so it has to be shown again after ticking and after
    // unticking.
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(staysOnTop());
    EXPECT_EQ(log_.flags(), 20u);

    checkBox("CheckPrimoPiano")->click();

    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(staysOnTop());
    EXPECT_EQ(log_.flags(), 16u);
}

TEST_F(LogWindowTest, TickingPauseStopsTheLog)
{
    log_.applyLogFlags(16);
    log_.addLogLine("before");

    checkBox("CheckPause")->click();
    log_.addLogLine("while paused");

    EXPECT_EQ(log_.flags(), 18u);
    EXPECT_EQ(list()->count(), 1);
}

TEST_F(LogWindowTest, CloseBoxOnlyHidesAndUnloadFollowsTheWindow)
{
    log_.applyLogFlags(20);

    // close() returns false because the window turns the close down, yet it is hidden. That adds 1
    // to the flags, 20 to 21, and showing it again takes the 1 away.
    EXPECT_FALSE(window().close());

    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(log_.flags(), 21u);
    EXPECT_EQ(log_.unloadLog(), 21u);
    window().show();
    EXPECT_EQ(log_.unloadLog(), 20u);
}

TEST_F(LogWindowTest, ShowsLinesLoggedBeforeItWasMade)
{
    // Logged before the test first asks for the window, so the list has to show lines the log
    // already holds.
    log_.addLogLine("early");

    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->item(0)->text(), log_.lines().front());
}

TEST_F(LogWindowTest, KeepsItsMinimumSizeAndTheBottomRow)
{
    log_.applyLogFlags(16);

    window().resize(100, 50);
    EXPECT_GE(window().width(), 380);
    EXPECT_GE(window().height(), 87);

    window().resize(600, 300);
    QPushButton* clear = button("CommandClear");
    QCheckBox* pause = checkBox("CheckPause");
    QCheckBox* onTop = checkBox("CheckPrimoPiano");
    // QRect::bottom() is the last row inside the rectangle, so 299 touches the edge of a window
    // 300 high. The list gets what the button row leaves. From the right come a gap of 7, the
    // pause box, a gap of 13 and the on-top box.
    EXPECT_EQ(clear->geometry().bottom(), 299);
    EXPECT_EQ(list()->geometry(), QRect(0, 0, 600, 300 - clear->height()));
    EXPECT_EQ(pause->x() + pause->width(), 600 - 7);
    EXPECT_EQ(onTop->x() + onTop->width(), pause->x() - 13);
    EXPECT_LT(button("CommandSave")->geometry().right(), onTop->x());
}

TEST_F(LogWindowTest, CopyPutsSelectedLinesInListOrderOnTheClipboard)
{
    log_.applyLogFlags(16);
    for (const char* text : {"line1", "line2", "line3"})
        log_.addLogLine(text);
    EXPECT_FALSE(button("CommandCopy")->isEnabled());

    // The later row is clicked first, so the copied text shows that list order counts and not
    // click order. Every copied line ends in a line break, the last one too.
    clickRow(2);
    clickRow(0, Qt::ControlModifier);
    ASSERT_TRUE(button("CommandCopy")->isEnabled());
    QTest::mouseClick(button("CommandCopy"), Qt::LeftButton);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), log_.lines()[0] + "\r\n" + log_.lines()[2] + "\r\n");
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_FALSE(button("CommandCopy")->isEnabled());
}

TEST_F(LogWindowTest, SaveWaitsForTimerLogBeforeTheNextSave)
{
    log_.applyLogFlags(16);
    log_.addLogLine(QString::fromUtf8("5 µm"));
    QPushButton* save = button("CommandSave");

    QTest::mouseClick(save, Qt::LeftButton);
    // Gives a second save another name, 14.02.10, so that it would show up as a second file
    // instead of overwriting the first.
    clock_.advance(std::chrono::seconds(1));
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(window().windowTitle(), "Last file: \"Log 2014-03-05 14.02.09.log\"");
    EXPECT_EQ(savedFiles(), QStringList({"Log 2014-03-05 14.02.09.log"}));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(timerLog()->isActive());
    EXPECT_EQ(timerLog()->interval(), 2000);
    QFile file(QDir(folder_.path()).filePath(savedFiles().front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[001  05/03/2014 14:02:09]  5 \xB5m\r\n"));

    // Stands in for the 2000 ms running out: the button is enabled again and the timer stops. The
    // next click then saves under the name for 14.02.10.
    window().timerLogTick();

    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(timerLog()->isActive());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(savedFiles().size(), 2);
}

TEST_F(LogWindowTest, SavingAnEmptyListWritesNothing)
{
    log_.applyLogFlags(16);
    log_.addLogLine("one");
    QTest::mouseClick(button("CommandSave"), Qt::LeftButton);
    window().timerLogTick();
    QTest::mouseClick(button("CommandClear"), Qt::LeftButton);
    // Without this a second save would reuse the first name, and the count of files could not show
    // it.
    clock_.advance(std::chrono::seconds(5));

    QTest::mouseClick(button("CommandSave"), Qt::LeftButton);

    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(window().windowTitle(), "Log");
    EXPECT_EQ(savedFiles().size(), 1);
}

TEST_F(LogWindowTest, FailedSaveShowsAnEmptyName)
{
    QFile plainFile(QDir(folder_.path()).filePath("file.txt"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    log_.setLogFolder(plainFile.fileName() + "/Log/");
    log_.applyLogFlags(16);
    log_.addLogLine("one");

    QTest::mouseClick(button("CommandSave"), Qt::LeftButton);

    EXPECT_EQ(window().windowTitle(), "Last file: \"\"");
    // The line "one" is followed by the two lines the failed save logged, and the list shows them
    // as well.
    ASSERT_EQ(list()->count(), 3);
    EXPECT_TRUE(list()->item(1)->text().endsWith("]  Status Error (saveLogError): 0"));
    EXPECT_TRUE(list()->item(2)->text().endsWith("]  (20) Not a directory"));
}
