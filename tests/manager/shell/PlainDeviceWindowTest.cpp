/*
 * Opens trace files in an interim device window built on a real control and checks the result
 * code, the window's indices, its visibility and the configuration slot it takes. The fixture
 * starts the shell, creates the window in the main window's MDI area and writes a small recording
 * to a temporary folder. One test walks through the refusals, which must leave nothing bound; the
 * other follows a successful binding out to the tool, the title and the configuration file.
 */
#include "manager/shell/DeviceConfigStore.h"
#include "manager/shell/interim/PlainDeviceWindow.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/shell/ShellHarness.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using shelltest::ShellHarness;

namespace {

// The interim device window's binding to a recording, on a real control.
class PlainDeviceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running);
        window_ = std::make_unique<shell::PlainDeviceWindow>(harness_.context(), harness_.windows, harness_.main().mdiArea(),
            0, std::string(), std::chrono::milliseconds(1000));
        path_ = recordings_.filePath(QStringLiteral("rec.trc"));
        ASSERT_TRUE(zvtest::TraceFileBuilder().serial("QMZ/4321").write(path_));
    }
    void TearDown() override
    {
        // The window was built with the harness's context and MDI area, so it goes before the main
        // window closes.
        window_.reset();
        harness_.main().close();
    }

    shell::DeviceConfigStore& store() { return harness_.context().deviceConfigs(); }
    // A slot counts as taken when its block1.open is not zero; with no slots the answer is false.
    bool anySlotOpen()
    {
        for (int i = 0; i < store().slotCount(); ++i) {
            if (store().slot(i).block1.open != 0)
                return true;
        }
        return false;
    }

    ShellHarness harness_;
    QTemporaryDir recordings_;
    QString path_;
    std::unique_ptr<shell::PlainDeviceWindow> window_;
};

}  // namespace

TEST_F(PlainDeviceWindowTest, ARecordingThatCannotBeHadLeavesTheWindowFree)
{
    struct Case {
        QString path;
        std::int32_t result;
    };
    // An empty path gives 30, a bare file name without a folder 44, and a full path to a file that
    // does not exist 42. The window is reused across the cases, so each one also shows that the
    // previous refusal left it usable.
    for (const Case& c : {Case{QString(), 30}, Case{QStringLiteral("rec.trc"), 44},
             Case{recordings_.filePath(QStringLiteral("missing.trc")), 42}}) {
        EXPECT_EQ(window_->openFile(0, c.path), c.result) << c.path.toStdString();
        EXPECT_EQ(window_->members().indexPlot, -1);
        EXPECT_EQ(window_->members().indexDeviceConfig, -1);
        EXPECT_FALSE(window_->subWindow().isVisible());
        EXPECT_FALSE(window_->isInitializing());
        EXPECT_FALSE(anySlotOpen());
    }

    // With no configuration slots left, even the valid recording is refused, with 5.
    store().allocDeviceConfigs(0);
    EXPECT_EQ(window_->openFile(0, path_), 5);
    // The control may need time to wind down after this refusal, so the event loop runs for up to
    // 5 seconds until it reports that it can close.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window_->control().readyToClose(); }, 5000));
    EXPECT_FALSE(window_->subWindow().isVisible());
}

TEST_F(PlainDeviceWindowTest, ARecordingBindsWithItsFolderInTheConfigurationAndTheBackgroundShown)
{
    ASSERT_EQ(window_->openFile(0, path_), 0);

    // The serial number reads "0" although the recording was written with QMZ/4321.
    EXPECT_EQ(window_->getSerialNumber(), QStringLiteral("0"));
    EXPECT_TRUE(window_->members().isFile);
    EXPECT_TRUE(window_->subWindow().isVisible());
    EXPECT_EQ(window_->subWindow().windowTitle(), QStringLiteral("rec.trc"));
    shell::Tool& tool = harness_.main().tool(QStringLiteral("ID_Win01"));
    EXPECT_TRUE(tool.isVisible());
    EXPECT_EQ(tool.action().text(), QStringLiteral("rec.trc"));
    ASSERT_NE(window_->members().indexDeviceConfig, -1);
    const shell::DeviceConfig& config = store().slot(window_->members().indexDeviceConfig);
    // The folder is stored with a trailing slash, while the key is the bare file name.
    EXPECT_EQ(config.reservedText, recordings_.path() + u'/');
    EXPECT_EQ(config.key, QStringLiteral("rec.trc"));
    EXPECT_TRUE(QFile::exists(store().configFilePath(QStringLiteral("rec.trc"))));
    auto* plotter = window_->findChild<plotter::PlotterWidget*>();
    ASSERT_NE(plotter, nullptr);
    EXPECT_EQ(plotter->core().BackColor(), 0xFFFFFFu);
    // Clears the plot index and closes the control by hand before TearDown destroys the window.
    window_->members().indexPlot = -1;
    window_->control().Close();
}
