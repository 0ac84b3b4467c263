/*
 * Checks the geometry of the log window's controls at several sizes, and the width of its rows.
 * The window is reached through the Log that owns the lines, and lines are added through that Log,
 * so the list is filled the way it is in use. The controls are found by object name, so renaming
 * one in the window breaks these tests.
 */
#include "manager/shell/log/LogWindow.h"

#include "manager/shell/log/Log.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/shell/support/LocalClock.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shell::Log;

namespace {

class LogWindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // 16 shows the window. Qt holds back the resize event of a hidden widget until it is
        // shown, so the controls would not follow the sizes asked for below.
        log_.applyLogFlags(16);
    }

    shell::LogWindow& window() { return log_.logWindow(); }
    QListWidget* list() { return window().findChild<QListWidget*>(QStringLiteral("ListLog")); }
    // The list and the bottom row's five controls.
    QList<QWidget*> controls()
    {
        QList<QWidget*> all{list()};
        for (const char* name : {"CommandClear", "CommandCopy", "CommandSave", "CheckPrimoPiano", "CheckPause"})
            all.append(window().findChild<QWidget*>(QString::fromLatin1(name)));
        return all;
    }

    platform::ManualClock clock_{shelltest::fixedNow()};
    QTemporaryDir folder_;
    Log log_{clock_, {}, folder_.path()};
};

}  // namespace

TEST_F(LogWindowLayoutTest, NoControlOverlapsAnotherOrLeavesTheWindowAtAnySize)
{
    for (const QSize asked : {QSize(100, 50), QSize(380, 87), QSize(440, 253), QSize(520, 120), QSize(600, 300),
             QSize(1400, 900)}) {
        window().resize(asked);
        // Read back after the resize, because the window may refuse a size below its minimum, such
        // as 100 by 50.
        const QRect inside = window().rect();
        const QList<QWidget*> all = controls();
        for (qsizetype i = 0; i < all.size(); ++i) {
            ASSERT_NE(all[i], nullptr);
            const std::string name = all[i]->objectName().toStdString();
            EXPECT_TRUE(inside.contains(all[i]->geometry())) << name << " at " << asked.width() << "x" << asked.height();
            // Controls could also avoid each other by being squeezed, so each must keep the width
            // its contents need.
            EXPECT_GE(all[i]->width(), all[i]->minimumSizeHint().width()) << name;
            // Starting at i + 1 compares each pair once: 15 pairs for the six controls.
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry()))
                    << name << " overlaps " << all[j]->objectName().toStdString() << " at " << asked.width() << "x"
                    << asked.height();
            }
        }
    }
}

// Rows are all as wide as the widest line, wherever it stands, so it scrolls rather than being
// cut short.
TEST_F(LogWindowLayoutTest, ALongLineScrollsWhole)
{
    window().resize(600, 300);
    log_.addLogLine(QStringLiteral("short"));
    const QString longText = QStringLiteral("Open: ") + QString(300, QLatin1Char('W')) + QStringLiteral(" end");
    log_.addLogLine(longText);
    log_.addLogLine(QStringLiteral("short again"));
    ASSERT_EQ(list()->count(), 3);
    QListWidgetItem* longItem = list()->item(1);
    const int textWidth = list()->fontMetrics().horizontalAdvance(longItem->text());
    EXPECT_GE(list()->visualItemRect(longItem).width(), textWidth);
    // The scroll range has to cover at least the part of the text that does not fit into the
    // viewport.
    EXPECT_GE(list()->horizontalScrollBar()->maximum(), textWidth - list()->viewport()->width());

    log_.clearLog();
    log_.addLogLine(QStringLiteral("short"));
    EXPECT_EQ(list()->horizontalScrollBar()->maximum(), 0) << "a cleared log forgets its widest line";
}
