/*
 * Opens recordings through the form's openFile and checks what the window, its state, the
 * configuration slots and the main frame hold afterwards. SetUp first writes a real recording into
 * a temporary folder. One test runs through openings that fail and looks for anything left behind,
 * the other follows one that succeeds and closes the port itself.
 */
#include "tests/manager/devicewindow/DeviceWindowHarness.h"

#include "manager/devicewindow/EnginePort.h"
#include "plotter/core/PlotterCore.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

// The window's binding to a recording, on a real control.
class FileBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = recordings_.filePath(QStringLiteral("rec.trc"));
        ASSERT_TRUE(zvtest::TraceFileBuilder().serial("QMZ/4321").write(path_));
    }

    // Looks at the slots themselves, so a slot left open is found even when the form's own index
    // is already back at -1.
    bool anySlotOpen()
    {
        for (int i = 0; i < harness_.configs.slotCount(); ++i) {
            if (harness_.configs.slot(i).block1.open != 0)
                return true;
        }
        return false;
    }

    DeviceWindowHarness harness_{true};
    devicewindow::FormPlotter& form_ = harness_.form();
    QTemporaryDir recordings_;
    QString path_;
};

TEST_F(FileBindingTest, ARecordingThatCannotBeHadLeavesTheWindowFree)
{
    struct Case {
        QString path;
        std::int32_t result;
    };
    // The bare name fails with 44 although a file of that name lies in the temporary folder; a
    // full path to no file gives 42.
    for (const Case& c : {Case{QString(), 30}, Case{QStringLiteral("rec.trc"), 44},
             Case{recordings_.filePath(QStringLiteral("missing.trc")), 42}}) {
        EXPECT_EQ(form_.openFile(0, c.path), c.result) << c.path.toStdString();
        EXPECT_EQ(form_.state().indexPlot, -1);
        EXPECT_EQ(form_.state().indexDeviceConfig, -1);
        EXPECT_FALSE(form_.subWindow().isVisible());
        EXPECT_FALSE(form_.state().isInitializing);
        EXPECT_FALSE(anySlotOpen());
    }

    // With the slots allocated as 0, even the good recording is refused, and the port may need a
    // moment before it can close.
    harness_.configs.allocDeviceConfigs(0);
    EXPECT_EQ(form_.openFile(0, path_), 5);
    EXPECT_TRUE(QTest::qWaitFor([this] { return harness_.port().readyToClose(); }, 5000));
    EXPECT_FALSE(form_.subWindow().isVisible());
}

TEST_F(FileBindingTest, ARecordingBindsWithItsFolderInTheConfigurationAndTheBackgroundShown)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);

    EXPECT_EQ(form_.getSerialNumber(), QStringLiteral("0"));
    EXPECT_TRUE(form_.state().isFile);
    EXPECT_TRUE(form_.subWindow().isVisible());
    EXPECT_EQ(form_.subWindow().windowTitle(), QStringLiteral("rec.trc"));
    EXPECT_EQ(harness_.mainFrame.toolCaptions.back(), std::pair(QStringLiteral("ID_Win01"), QStringLiteral("rec.trc")));
    EXPECT_EQ(harness_.mainFrame.toolVisibility.back(), std::pair(QStringLiteral("ID_Win01"), true));
    ASSERT_NE(form_.state().indexDeviceConfig, -1);
    const shell::DeviceConfig& config = form_.deviceConfig();
    // The folder, with its closing slash, and the bare file name are kept apart; the name alone is
    // the key of the configuration file.
    EXPECT_EQ(config.reservedText, recordings_.path() + u'/');
    EXPECT_EQ(config.key, QStringLiteral("rec.trc"));
    EXPECT_TRUE(QFile::exists(harness_.configs.configFilePath(QStringLiteral("rec.trc"))));
    EXPECT_EQ(form_.plotter().BackColor(), 0xFFFFFFu);
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

}  // namespace
}  // namespace devicewindowtest
