// What the one message box shows reaches the log, a question it replaces comes back, and a
// waiting note leaves the status bar however its wait ends; the active device window is known.

#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/windows/WindowManager.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using shelltest::ShellHarness;
using Outcome = shell::Startup::Outcome;

namespace {

const QString kFirstRunNote =
    QStringLiteral("\r\nPlease change configuration and trace folders.\r\n\r\nPress \"OK\" to change folders.\r\n");

class MessageBoxReportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(harness_.start(), Outcome::Running); }
    void TearDown() override
    {
        box().closeMsg();
        harness_.main().close();
    }

    shell::MsgBox& box() { return harness_.context().services().msgBox(); }
    QString boxText() { return box().findChild<QLabel*>(QStringLiteral("LabelMsg"))->text(); }
    QPushButton* shownButton(const QString& caption)
    {
        for (QPushButton* button : box().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == caption)
                return button;
        }
        return nullptr;
    }
    void dropFiles(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(QUrl::fromLocalFile(name));
        harness_.main().multipleFileOpen(urls);
    }

    ShellHarness harness_;
};

}  // namespace

TEST_F(MessageBoxReportsTest, EachOfSeveralBadDroppedFilesReachesTheLog)
{
    dropFiles({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.doc"), QStringLiteral("/data/c.TRC")});
    for (const char* name : {"a.txt", "b.doc", "c.TRC"})
        EXPECT_TRUE(harness_.logged(QStringLiteral("\"%1\" is not TRC files.").arg(QLatin1String(name)))) << name;
    EXPECT_EQ(boxText(), QStringLiteral("\"c.TRC\"\r\n\r\nis not TRC files."));
}

TEST_F(MessageBoxReportsTest, TheFirstRunNoteComesBackOnceABadFilesMessageIsClosed)
{
    ASSERT_TRUE(box().isVisible());
    ASSERT_EQ(boxText(), kFirstRunNote);
    dropFiles({QStringLiteral("/data/a.txt")});
    ASSERT_EQ(boxText(), QStringLiteral("\"a.txt\"\r\n\r\nis not TRC files."));
    QPushButton* ok = shownButton(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(shownButton(QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(boxText(), kFirstRunNote);
    EXPECT_NE(shownButton(QStringLiteral("Cancel")), nullptr);
    ok = shownButton(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box().isVisible());
    EXPECT_EQ(harness_.options.restores, 1);
}

TEST_F(MessageBoxReportsTest, PleaseWaitLeavesTheStatusBarWhenTheOpeningFailsOrFindsNoWindow)
{
    box().closeMsg();
    shell::WindowManager windows(harness_.context());
    harness_.deviceWindows.at(0)->openResult = 7;
    EXPECT_EQ(windows.openWindow(QStringLiteral("/data/a.trc"), true, true), 7);
    EXPECT_EQ(boxText(), QStringLiteral("File error (#7)."));
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());
    EXPECT_TRUE(harness_.logged(QStringLiteral("File error (#7).")));

    harness_.globals().openWindowCount = shell::ProgramGlobals::kDeviceWindows;
    EXPECT_EQ(windows.openWindow(QStringLiteral("/data/a.trc"), true, true), -2);
    EXPECT_EQ(boxText(), QStringLiteral("Total window: 12"));
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());
    harness_.globals().openWindowCount = 0;
}

TEST_F(MessageBoxReportsTest, TheActiveDeviceWindowIsKnownUntilItCloses)
{
    box().closeMsg();
    shell::WindowManager windows(harness_.context());
    harness_.bindWindow(2, QStringLiteral("QMB123"), true);
    harness_.bindWindow(5, QStringLiteral("QMB456"), true);
    QMdiArea& area = harness_.main().mdiArea();
    for (const int index : {2, 5, 2}) {
        area.setActiveSubWindow(&harness_.deviceWindows.at(static_cast<std::size_t>(index))->subWindow());
        EXPECT_EQ(harness_.globals().currentWindowIndex, index);
    }

    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    area.setActiveSubWindow(other);
    EXPECT_EQ(harness_.globals().currentWindowIndex, 2);
    area.setActiveSubWindow(nullptr);
    EXPECT_EQ(harness_.globals().currentWindowIndex, 2);

    area.setActiveSubWindow(other);
    ASSERT_TRUE(windows.closeWindow(QStringLiteral("2"), 0, true));
    EXPECT_EQ(harness_.globals().currentWindowIndex, -1);
    delete other;
}
