/*
 * Drives FormPlotter::openFile with recordings that TraceFileBuilder writes into a temporary
 * folder, and checks the result code, the form's state, its tools, its layout and the
 * configuration slot it holds. A failed open must leave the window free: indexPlot and
 * indexDeviceConfig at -1, no window shown, isInitializing cleared. A successful open takes a slot
 * keyed by the file name. Tests that bind a window to a written file end by setting indexPlot to
 * -1 and then closing the port. Tests that compare several recordings build a new harness for
 * each, so nothing carries over from one case to the next.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/toolbars/LetterIcon.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/windows/Twips.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace devicewindowtest {
namespace {

// The window's binding to a recording, on a real control.
class FileBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = recordings_.filePath(QStringLiteral("rec.trc"));
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on without
        // its recording.
        ASSERT_TRUE(zvtest::TraceFileBuilder().serial("QMZ/4321").write(path_));
    }

    // Scans the whole slot table rather than the form's own index, so it also catches a slot left
    // held after the form has forgotten it. Any nonzero open value counts as held.
    bool anySlotOpen()
    {
        for (int i = 0; i < harness_.configs.slotCount(); ++i) {
            if (harness_.configs.slot(i).block1.open != 0)
                return true;
        }
        return false;
    }

    DeviceWindowHarness harness_{true};
    // Refers into harness_, so harness_ has to stay declared before it: members are initialised in
    // declaration order.
    devicewindow::FormPlotter& form_ = harness_.form();
    QTemporaryDir recordings_;
    QString path_;
};

// The three paths are tried on the same form, so each failure must also leave it fit for the next
// attempt. A path can fail before a slot is wanted or, as in the second half, because there is no
// slot to give.
TEST_F(FileBindingTest, ARecordingThatCannotBeHadLeavesTheWindowFree)
{
    struct Case {
        QString path;
        std::int32_t result;
    };
    // An empty path gives 30, a bare name without a folder 44, and a missing file in an existing
    // folder 42.
    for (const Case& c : {Case{QString(), 30}, Case{QStringLiteral("rec.trc"), 44},
             Case{recordings_.filePath(QStringLiteral("missing.trc")), 42}}) {
        EXPECT_EQ(form_.openFile(0, c.path), c.result) << c.path.toStdString();
        EXPECT_EQ(form_.state().indexPlot, -1);
        EXPECT_EQ(form_.state().indexDeviceConfig, -1);
        EXPECT_FALSE(form_.subWindow().isVisible());
        EXPECT_FALSE(form_.state().isInitializing);
        EXPECT_FALSE(anySlotOpen());
    }

    // With an empty slot table a good recording still fails, with 5, the same result as when every
    // slot is held.
    harness_.configs.allocDeviceConfigs(0);
    EXPECT_EQ(form_.openFile(0, path_), 5);
    EXPECT_FALSE(form_.subWindow().isVisible());
    // The engine keeps the file until the shell frees the window.
    EXPECT_FALSE(harness_.port().readyToClose());
    harness_.port().Close();
    // Closing completes while the event loop runs, so the test polls for up to 30 seconds instead
    // of checking once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return harness_.port().readyToClose(); }, 30000));
}

TEST_F(FileBindingTest, ARecordingBindsWithItsFolderInTheConfigurationAndTheBackgroundShown)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);

    // The serial number is the window's index as text, not the QMZ/4321 written in the recording.
    // Index 3 gives "3" in the fourth-window test.
    EXPECT_EQ(form_.getSerialNumber(), QStringLiteral("0"));
    EXPECT_TRUE(form_.state().isFile);
    EXPECT_TRUE(form_.subWindow().isVisible());
    EXPECT_EQ(form_.subWindow().windowTitle(), QStringLiteral("rec.trc"));
    // The shell's tool is numbered from one, so window 0 belongs to ID_Win01 and window 3 to
    // ID_Win04. back() looks at the latest change sent to the main frame.
    EXPECT_EQ(harness_.mainFrame.toolCaptions.back(), std::pair(QStringLiteral("ID_Win01"), QStringLiteral("rec.trc")));
    EXPECT_EQ(harness_.mainFrame.toolVisibility.back(), std::pair(QStringLiteral("ID_Win01"), true));
    // Fatal, because deviceConfig() below needs a bound slot.
    ASSERT_NE(form_.state().indexDeviceConfig, -1);
    const shell::DeviceConfig& config = form_.deviceConfig();
    // The folder is kept with its trailing slash and the file name apart from it, as the key.
    EXPECT_EQ(config.reservedText, recordings_.path() + u'/');
    EXPECT_EQ(config.key, QStringLiteral("rec.trc"));
    // Binding also leaves a configuration file on disk under the recording's name.
    EXPECT_TRUE(QFile::exists(harness_.configs.configFilePath(QStringLiteral("rec.trc"))));
    EXPECT_EQ(form_.plotter().BackColor(), 0xFFFFFFu);
    // Puts back the value a free window has before the port is closed.
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

// Here the file exists and the refusal comes from its content: an unmarked file gives 42, the same
// as a missing one, and a file with 17 channels gives 17. The engine's number must come through
// openFile unchanged.
TEST_F(FileBindingTest, AFileTheEngineRefusesGivesTheEnginesResult)
{
    struct Case {
        zvtest::TraceFileBuilder file;
        std::int32_t result;
    };
    const QString bad = recordings_.filePath(QStringLiteral("bad.trc"));
    for (const Case& c : {Case{zvtest::TraceFileBuilder().unmarked(), 42}, Case{zvtest::TraceFileBuilder().channels(17), 17}}) {
        SCOPED_TRACE(c.result);
        DeviceWindowHarness harness(true);
        ASSERT_TRUE(c.file.write(bad));
        EXPECT_EQ(harness.form().openFile(0, bad), c.result);
        EXPECT_FALSE(harness.form().state().isInitializing);
        EXPECT_EQ(harness.form().state().indexDeviceConfig, -1);
    }
}

TEST_F(FileBindingTest, EveryConfigurationSlotHeldGivesNoSlot)
{
    for (int i = 0; i < harness_.configs.slotCount(); ++i) {
        // A different name each time, and the slot is marked held before the next lookup, so that
        // the lookups have to work through the whole table. A lookup that finds no slot returns a
        // negative value and ends the test.
        const qint16 slot = harness_.configs.findDeviceConfig(QStringLiteral("HELD%1").arg(i));
        ASSERT_GE(slot, 0);
        harness_.configs.slot(slot).block1.open = -1;
    }
    EXPECT_EQ(form_.openFile(0, path_), 5);
    EXPECT_FALSE(form_.state().isInitializing);
    EXPECT_EQ(form_.state().indexDeviceConfig, -1);
}

TEST_F(FileBindingTest, TheFourthWindowTakesTheFileFormOfItsTools)
{
    // Stored before the open, so that the binding finds a configuration under the file's name. The
    // grid flags and the names of channels 12 to 15 are set to tell what the binding keeps from
    // what it overrides.
    harness_.storeConfig(QStringLiteral("rec.trc"), [](shell::DeviceConfig& config) {
        config.block3.viewFlags = shell::DeviceConfig::kGridShown | shell::DeviceConfig::kSubGridShown;
        config.channelNames[12] = QStringLiteral("A1");
        config.channelNames[13] = QStringLiteral("A2");
        config.channelNames[14] = QStringLiteral("B1");
        config.channelNames[15] = QStringLiteral("B2");
    });
    ASSERT_EQ(form_.openFile(3, path_), 0);

    EXPECT_EQ(form_.getSerialNumber(), QStringLiteral("3"));
    EXPECT_EQ(form_.state().title, QStringLiteral("rec.trc"));
    EXPECT_EQ(form_.subWindow().windowTitle(), QStringLiteral("rec.trc"));
    EXPECT_EQ(harness_.mainFrame.toolCaptions.back(), std::pair(QStringLiteral("ID_Win04"), QStringLiteral("rec.trc")));
    EXPECT_EQ(form_.state().lastPath, recordings_.path() + u'/');
    EXPECT_EQ(form_.tools().tool(QStringLiteral("ID_FileName")).caption(), QStringLiteral("rec.trc"));
    for (const char* bar : {"ToolBarTop2", "ToolBarTop3"})
        EXPECT_TRUE(form_.findChild<QToolBar*>(QString::fromLatin1(bar))->isHidden()) << bar;
    // Returns a reference to the live tool, so each check reads its state at that moment.
    const auto tool = [this](const char* key) -> shell::Tool& { return form_.tools().tool(QString::fromLatin1(key)); };
    EXPECT_FALSE(tool("ID_ViewTraces").isVisible());
    EXPECT_TRUE(tool("ID_Back").isVisible());
    EXPECT_FALSE(tool("ID_Back").isEnabled());
    EXPECT_TRUE(tool("ID_Next").isVisible());
    EXPECT_FALSE(tool("ID_Import").isEnabled());
    EXPECT_TRUE(tool("ID_ExportFile").isVisible());
    EXPECT_FALSE(form_.state().enabledWindowAlarm);
    EXPECT_EQ(form_.state().lineHorizontalValue, 1.0F);
    EXPECT_FALSE(form_.state().withAlarms);
    EXPECT_FALSE(form_.state().isCurrentTime);
    EXPECT_TRUE(form_.paging().scrollChangeArmed);
    const shell::DeviceConfig& config = form_.deviceConfig();
    // The stored channel names survive the binding; the first and last of the four stand for the
    // range.
    EXPECT_EQ(config.channelNames[12], QStringLiteral("A1"));
    EXPECT_EQ(config.channelNames[15], QStringLiteral("B2"));
    // Both tools stay released although the stored viewFlags have the grid and sub-grid bits set.
    EXPECT_FALSE(tool("ID_G").isPressed());
    EXPECT_FALSE(tool("ID_S").isPressed());
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

// The end of an export must give back only what a recording may use. If it enabled the tools as
// for an instrument, commands such as acquiring or setting the clock would become available on a
// file.
TEST_F(FileBindingTest, AFailedExportLeavesTheRecordingsToolsItsOwn)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    const auto tool = [this](const char* key) -> shell::Tool& { return form_.tools().tool(QString::fromLatin1(key)); };
    // Pressed first, so that the release checked at the end is a real change. The status notices
    // are then handed straight to the form.
    form_.tools().setPressed(QStringLiteral("ID_ExportFile"), true);
    form_.exportFileStatus(3, 4000);
    // The text file could not be written.
    form_.exportFileStatus(1, 47);

    for (const char* key : {"ID_Acquire", "ID_Import", "ID_Radio", "ID_SetClock", "ID_SetAlarms", "ID_Site", "ID_Alias",
             "ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark", "ID_ViewTraces", "ID_Freq", "ID_Duration", "ID_SiteNumber"})
        EXPECT_FALSE(tool(key).isEnabled()) << key;
    EXPECT_FALSE(tool("ID_Acquire").isPressed());
    EXPECT_TRUE(tool("ID_ExportFile").isEnabled());
    EXPECT_FALSE(tool("ID_ExportFile").isPressed());
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

// The model written in the recording decides the letters: 200 puts X on ID_X and Y on ID_Y, 192
// swaps them. Tooltip and icon must agree.
TEST_F(FileBindingTest, TheAccelerometerToolsFollowTheRecordingsModel)
{
    struct Case {
        std::uint16_t model;
        QString x;
        QString y;
    };
    for (const Case& c : {Case{200, QStringLiteral("X"), QStringLiteral("Y")}, Case{192, QStringLiteral("Y"), QStringLiteral("X")}}) {
        SCOPED_TRACE(c.model);
        DeviceWindowHarness harness(true);
        ASSERT_TRUE(zvtest::TraceFileBuilder().model(c.model).write(path_));
        ASSERT_EQ(harness.form().openFile(0, path_), 0);
        for (const auto& [key, letter] : {std::pair("ID_X", c.x), std::pair("ID_Y", c.y)}) {
            const shell::Tool& tool = harness.form().tools().tool(QString::fromLatin1(key));
            EXPECT_EQ(tool.toolTip(), letter) << key;
            // QIcon has no equality operator, so both icons are rendered at 16 pixels and compared
            // as images.
            EXPECT_EQ(tool.action().icon().pixmap(16).toImage(),
                devicewindow::LetterIcon::make(letter).pixmap(16).toImage()) << key;
        }
        harness.form().state().indexPlot = -1;
        harness.port().Close();
    }
}

// The relative time starts at the lost time, and the absolute time is the start plus the lost
// time. In the first case 05:06:07 plus 10 seconds gives 05:06:17, and 128 * 20 samples at 128 a
// second last 20 seconds. In the second, 172800 samples at one a second are exactly two days,
// which checks the day prefix.
TEST_F(FileBindingTest, TheTimeToolsShowTheLostTimeAndTheLength)
{
    struct Case {
        zvtest::TraceFileBuilder file;
        QString relative;
        QString absolute;
        QString length;
    };
    const shared::SystemTime start{2026, 3, 0, 4, 5, 6, 7, 0};
    for (const Case& c : {Case{zvtest::TraceFileBuilder().startTime(start).lostTime(10).samples(128 * 20, [](auto, auto) { return 0; }),
                        QStringLiteral("00:00:10.0"), QStringLiteral("05:06:17.0"), QStringLiteral("00:00:20.0")},
             Case{zvtest::TraceFileBuilder().channels(1).rate(1).startTime(start).samples(172800, [](auto, auto) { return 0; }),
                 QStringLiteral("00:00:00.0"), QStringLiteral("05:06:07.0"), QStringLiteral("(2d) 00:00:00.0")}}) {
        SCOPED_TRACE(c.length.toStdString());
        DeviceWindowHarness harness(true);
        ASSERT_TRUE(c.file.write(path_));
        ASSERT_EQ(harness.form().openFile(0, path_), 0);
        const shell::ToolSet& tools = harness.form().tools();
        EXPECT_EQ(tools.tool(QStringLiteral("ID_RelativeTime")).caption(), c.relative);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_RelativeTime")).toolTip(), QStringLiteral("Relative time: ") + c.relative);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_AbsoluteTime")).caption(), c.absolute);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_AbsoluteTime")).toolTip(), QStringLiteral("Absolute time: ") + c.absolute);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_LengthTime")).caption(), c.length);
        EXPECT_EQ(tools.tool(QStringLiteral("ID_LengthTime")).toolTip(), QStringLiteral("Duration: ") + c.length);
        harness.form().state().indexPlot = -1;
        harness.port().Close();
    }
}

// The stored length is selected, and its page checked against the rate, before the stored
// scales are taken: the scales then in force are the entries the binding selected.
TEST_F(FileBindingTest, TheSelectedScalesHoldUntilTheStoredOnesAreTaken)
{
    // Built without the real control, so the test can set the engine's length and hook its
    // frequency query. The path opened below needs no file on disk.
    DeviceWindowHarness harness;
    harness.storeConfig(QStringLiteral("rec.trc"), [](shell::DeviceConfig& config) {
        config.block3.secondsPerPage = 5;
        config.block3.velocityPerDivision = 0.01F;
        config.block3.accelerationPerDivision = 0.5F;
    });
    harness.engine().lengthTime = 60;
    devicewindow::FormPlotter& form = harness.form();
    std::vector<std::pair<float, float>> scalesAsked;
    // Records the scales in force each time the engine is asked for its frequency during the open,
    // which makes the order of the steps visible from outside.
    harness.engine().onFrequency = [&form, &scalesAsked] {
        scalesAsked.emplace_back(form.state().measureVelXdiv, form.state().measureAccXdiv);
    };

    ASSERT_EQ(form.openFile(0, QStringLiteral("/recordings/rec.trc")), 0);

    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    const std::pair selected(gains.gainVelList().at(4), gains.gainAccList().at(4));
    // Guards the search below: if the selected entries were 1.0 and 1.0, a match would not show
    // that they came from the selection.
    ASSERT_NE(selected, std::pair(1.0F, 1.0F));
    // At least one query must have seen the selected pair; the others may have seen different
    // scales. After the open only the stored values remain.
    EXPECT_NE(std::find(scalesAsked.begin(), scalesAsked.end(), selected), scalesAsked.end());
    EXPECT_EQ(form.state().measureVelXdiv, 0.01F);
    EXPECT_EQ(form.state().measureAccXdiv, 0.5F);
}

TEST_F(FileBindingTest, TheScrollStripLiesUnderTheTraces)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    devicewindow::WindowFrame& frame = form_.frame();
    form_.state().resizable = false;
    frame.surface().resize(shell::twipsToPixels(12000), shell::twipsToPixels(6000));
    // Fatal, because the numbers below are worked out from exactly this size. At 96 dpi a pixel is
    // 15 twips, so 12000 by 6000 is 800 by 400 pixels and survives the conversion both ways.
    ASSERT_EQ(frame.scaleWidth(), 12000);
    ASSERT_EQ(frame.scaleHeight(), 6000);

    form_.fileBinding().layOutScrollStrip();

    // 6000 less 300 for the strip and 130 for margins leaves 5570. The strip starts 10 lower, at
    // 5580, and ends at 5880; the scroll bar is 60 narrower than the frame, so 11940. The traces'
    // height is compared in pixels because 5570 is not a whole number of 15-twip pixels.
    EXPECT_EQ(frame.PlotterTraces().height(), shell::twipsToPixels(5570));
    EXPECT_EQ(shell::pixelsToTwips(frame.PictureScrollHorizontal().y()), 5580);
    EXPECT_EQ(shell::pixelsToTwips(frame.PictureScrollHorizontal().height()), 300);
    EXPECT_EQ(shell::pixelsToTwips(frame.ScrollHorizontal().width()), 11940);
    EXPECT_TRUE(frame.PictureScrollHorizontal().isVisible());
    EXPECT_TRUE(form_.paging().scrollChangeArmed);
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

// A window resized by the operator keeps its strip under the traces.
TEST_F(FileBindingTest, AResizedFileWindowKeepsItsStripUnderTheTraces)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    devicewindow::WindowFrame& frame = form_.frame();
    QMdiSubWindow& window = form_.subWindow();
    // The second size is smaller in both directions, so the layout must also shrink from an
    // earlier one.
    for (const QSize size : {QSize(700, 420), QSize(520, 300)}) {
        SCOPED_TRACE(size.height());
        window.resize(size);
        // Delivers pending resize and layout events before the frame is measured.
        QCoreApplication::processEvents();
        const int scaleHeight = frame.scaleHeight();
        const int scaleWidth = frame.scaleWidth();
        const QWidget& plotter = frame.PlotterTraces();
        const QWidget& strip = frame.PictureScrollHorizontal();
        // The same sum as in the fixed-size test, taken from the size the frame really got.
        const int plotterHeight = scaleHeight - 300 - 130;
        EXPECT_EQ(plotter.height(), shell::twipsToPixels(plotterHeight));
        EXPECT_EQ(strip.y(), shell::twipsToPixels(plotterHeight + 10));
        EXPECT_EQ(strip.width(), shell::twipsToPixels(scaleWidth));
        EXPECT_EQ(frame.ScrollHorizontal().width(), shell::twipsToPixels(scaleWidth - 60));
        // QRect's bottom() is the last row inside the widget, so a strictly greater y means that
        // the strip does not overlap the traces.
        EXPECT_GT(strip.y(), plotter.geometry().bottom());
        EXPECT_LE(strip.geometry().bottom(), frame.surface().height());
        EXPECT_TRUE(strip.isVisible());
    }
    form_.state().indexPlot = -1;
    harness_.port().Close();
}

}  // namespace
}  // namespace devicewindowtest
