/*
 * Checks what opening an instrument does to the window, the engine, the device list, the toolbars
 * and the stored configuration. A test stores a configuration for a serial number, sets up the
 * fake engine and opens the window through the harness, then reads each side back. The
 * configuration and engine state must be in place before the open, since binding reads them.
 * Refused opens, running acquisitions, instrument models and missing alarm levels are covered as
 * variants of the same path.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "manager/devicewindow/toolbars/LetterIcon.h"
#include "manager/shell/files/FixedText.h"
#include "plotter/core/PlotterCore.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>

namespace devicewindowtest {
namespace {

// A field of a packed record, read as a value.
template <typename T>
T copy(T value)
{
    // A reference to a packed field could be misaligned. The copy gives the comparison macros,
    // which take their arguments by reference, a properly aligned object.
    return value;
}

void sampleConfig(shell::DeviceConfig& config)
{
    shell::setFixedText(config.block2.alias, QStringLiteral("Alias"));
    shell::setFixedText(config.block2.site, QStringLiteral("S1"));
    config.block3.splitPosition = 0.4F;
    // Places and sizes are stored in twips, 15 to a pixel: 600, 300, 4500 and 9000 become top 40,
    // left 20, height 300 and width 600.
    config.block2.top = 600;
    config.block2.left = 300;
    config.block2.height = 4500;
    config.block2.width = 9000;
    config.block3.mailInterval = 30;
    config.block3.mailEvents = 2;
    config.block3.mailValue3 = 5;
    // Flags in this record use -1 for on.
    config.block3.mailEnabled = -1;
}

class BindingTest : public ::testing::Test {
protected:
    // The configuration is stored before a test can open the window, so that the binding finds it.
    // A test that needs other values stores its own under the same serial.
    BindingTest() { harness.storeConfig(QStringLiteral("SN1"), sampleConfig); }

    shell::Tool& tool(const char* key) { return form.tools().tool(QString::fromLatin1(key)); }

    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
};

TEST_F(BindingTest, BindsAnIdleInstrument)
{
    const QString path = harness.configFolder();
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), path), 0);
    const devicewindow::WindowState& state = form.state();
    EXPECT_FALSE(state.isInitializing);
    EXPECT_EQ(state.indexPlot, 0);
    EXPECT_EQ(state.handleZelvark, 77);
    EXPECT_FALSE(form.subWindow().isHidden());
    EXPECT_EQ(form.subWindow().geometry(), QRect(20, 40, 600, 300));
    EXPECT_EQ(form.subWindow().windowTitle(), QStringLiteral("Alias (SN1)"));
    // The main window may change captions more than once during the open, so the pair is looked
    // for anywhere in the list, while the last change of visibility has to show the tool.
    EXPECT_NE(std::find(harness.mainFrame.toolCaptions.begin(), harness.mainFrame.toolCaptions.end(),
                  std::pair(QStringLiteral("ID_Win01"), QStringLiteral("Alias (SN1)"))),
        harness.mainFrame.toolCaptions.end());
    EXPECT_EQ(harness.mainFrame.toolVisibility.back(), std::pair(QStringLiteral("ID_Win01"), true));
    // The stored split of 0.4 is not what the window opens with here; it opens at 0.7 with the
    // alarm pane enabled.
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, 0.7F);
    EXPECT_TRUE(state.enabledWindowAlarm);

    // The order counts as well as the content: the link list is read before the open, the names
    // are written before the alarm settings, and the thresholds are read last.
    const QStringList expected{QStringLiteral("getDevicesInfoLink"), QStringLiteral("Open(SN1, hWnd)"),
        QStringLiteral("setProgram(7)"), QStringLiteral("site=S1"), QStringLiteral("alias=Alias"),
        QStringLiteral("setInfoAlarmToSend"), QStringLiteral("pathFile=") + path, QStringLiteral("defaultName=True"),
        QStringLiteral("readThreshold(1)")};
    // The names written at the start are not written again.
    EXPECT_EQ(engine.calls.mid(1), expected);

    ASSERT_EQ(engine.alarmBlocks.size(), 1U);
    const shared::AlarmSettingsBlock& block = engine.alarmBlocks.front();
    std::int32_t interval = 0;
    // The mail interval sits in the first four bytes of this byte array. Copying them into an
    // integer avoids reading through a misaligned pointer.
    std::memcpy(&interval, block.unread0.data(), sizeof interval);
    EXPECT_EQ(interval, 30);
    EXPECT_EQ(copy(block.eventsPerMail), 2);
    // The configuration's mailValue3 arrives in this field of the block.
    EXPECT_EQ(copy(block.lineCounter), 5);
    EXPECT_EQ(copy(block.writeTexts), -1);
    EXPECT_EQ(copy(block.mail), -1);
    EXPECT_EQ(copy(block.reportStyle), 0);

    EXPECT_EQ(form.banner().infoLabelText, QStringLiteral("Ready"));
    EXPECT_EQ(form.banner().infoLabelColor, 0x00008000);
    EXPECT_EQ(form.banner().infoLabelSeconds, 5);
    EXPECT_EQ(form.plotter().NumTraces(), 3);
    EXPECT_EQ(form.state().windowKey, QStringLiteral("SN1"));
    // The list gets the alias twice, first trimmed and later padded with blanks to its fixed
    // length. The site comes padded as well, so a comparison with these values has to allow for
    // the blanks.
    EXPECT_EQ(harness.deviceList.calls,
        (QStringList{QStringLiteral("setAlias(SN1, Alias)"), QStringLiteral("setSite(SN1, S1                    )"),
            QStringLiteral("setAlias(SN1, Alias                 )")}));
}

TEST_F(BindingTest, LeavesTheToolsReadyForAnIdleInstrument)
{
    ASSERT_EQ(harness.open(), 0);
    EXPECT_FALSE(tool("ID_SetAlarms").isPressed());
    EXPECT_TRUE(tool("ID_Acquire").isEnabled());
    EXPECT_FALSE(tool("ID_Save").isEnabled());
    EXPECT_TRUE(tool("ID_Save").isVisible());
    EXPECT_FALSE(tool("ID_SaveOnZelvark").isVisible());
    EXPECT_TRUE(tool("ID_ExpFile").isEnabled());
    EXPECT_FALSE(tool("ID_ViewTraces").isEnabled());
    EXPECT_TRUE(tool("ID_GridDivision").isPressed());
    EXPECT_TRUE(tool("ID_SubGridDivision").isPressed());
    EXPECT_TRUE(tool("ID_ToolBarUpDown").isEnabled());
    for (const char* key : {"ID_Back", "ID_Next", "ID_RelativeTime", "ID_AbsoluteTime", "ID_LengthTime", "ID_ExportFile"})
        EXPECT_FALSE(tool(key).isVisible()) << key;
    EXPECT_TRUE(tool("ID_Explorer").isVisible());
    EXPECT_TRUE(tool("ID_Site").isEnabled());
    EXPECT_EQ(tool("ID_FileName").caption(), QStringLiteral(" "));
    EXPECT_EQ(tool("ID_Site").text(), QStringLiteral("S1"));
    EXPECT_EQ(tool("ID_Alias").text(), QStringLiteral("Alias"));
    EXPECT_FALSE(tool("ID_TriggerLine").isVisible());
    // Kinds 0 to 11 start pressed and 12 does not, so 12 marks the end of the channels shown by
    // default.
    for (std::int16_t kind = 0; kind < 12; ++kind)
        EXPECT_TRUE(form.isChannelToolPressed(kind));
    EXPECT_FALSE(form.isChannelToolPressed(12));
    EXPECT_TRUE(form.state().enableKeys);
}

TEST_F(BindingTest, ExplorerTooltipNamesTheInstrumentFolderWhenItExists)
{
    const QString data = harness.configFolder() + QStringLiteral("data/");
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), data), 0);
    // The instrument has no folder yet, so the tooltip falls back on the engine's data path.
    EXPECT_EQ(tool("ID_Explorer").toolTip(), engine.pathFileText);
    // The folder's name merely begins with the serial number, and the tooltip still finds it
    // inside the site folder.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("S1/SN1 part")));
    // Undoes the binding by hand: the window is hidden, both indices go back to -1 and the
    // configuration slot is released, so that the same serial can be opened a second time.
    form.hideWindow();
    form.state().indexPlot = -1;
    form.state().indexDeviceConfig = -1;
    harness.configs.releaseDeviceConfig(QStringLiteral("SN1"));
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), data), 0);
    EXPECT_EQ(tool("ID_Explorer").toolTip(), data + QStringLiteral("S1/SN1 part"));
}

TEST_F(BindingTest, ShortNamingFilesInTheSiteFolder)
{
    // With this flag the engine's default naming is switched off and the tooltip names the site
    // folder itself, without a folder for the instrument.
    harness.settings.fileNameFlags = 1;
    const QString data = harness.configFolder();
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("S1")));
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), data), 0);
    EXPECT_FALSE(engine.defaultNameFlag);
    EXPECT_EQ(tool("ID_Explorer").toolTip(), data + QStringLiteral("S1"));
}

TEST_F(BindingTest, StoresTheConfigurationOfTheBinding)
{
    ASSERT_EQ(harness.open(), 0);
    shell::DeviceConfig stored;
    // Read back from the file and not from the slot in memory, so the test proves that the binding
    // wrote it.
    harness.configs.readDeviceConfig(stored, harness.configs.configFilePath(QStringLiteral("SN1")));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(copy(stored.block1.open), -1);
    EXPECT_EQ(copy(stored.block2.top), 600);
    EXPECT_EQ(copy(stored.block2.width), 9000);
    // Entries 12 and 14 belong to the accelerometer channels and follow the instrument's model; Y
    // before X is the order that model 192 gives below.
    EXPECT_EQ(copy(stored.channelNames[12]), QStringLiteral("Y"));
    EXPECT_EQ(copy(stored.channelNames[14]), QStringLiteral("X"));
}

// An acquisition that is already running when the window opens. The first flag is set on the
// engine; the fields after it are what the window, the tools and the settings should show.
struct TakeOverCase {
    const char* name;
    bool savingOnZelvark;
    bool saving;
    bool transmitting;
    bool saveEnabled;
    bool expFileEnabled;
    std::int16_t applicationState;
};

class TakeOverTest : public BindingTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakeOverTest, TakesOverARunningAcquisition)
{
    const TakeOverCase& c = GetParam();
    engine.acquiringFlag = true;
    engine.savingOnZelvarkFlag = c.savingOnZelvark;
    // 12,800 samples stand for the 100 s expected below, at 128 samples a second. The window's
    // clock has to continue from there and not from 0.
    engine.samples = 12800;
    harness.settings.applicationState = 3;
    ASSERT_EQ(harness.open(), 0);
    EXPECT_EQ(engine.savingFlag, c.saving);
    EXPECT_EQ(engine.transmittingFlag, c.transmitting);
    EXPECT_EQ(engine.calls.filter(QStringLiteral("transmittingToDisplay")).size(), c.transmitting ? 1 : 0);
    EXPECT_FALSE(tool("ID_Save").isPressed());
    EXPECT_EQ(tool("ID_Save").isEnabled(), c.saveEnabled);
    EXPECT_EQ(tool("ID_ExpFile").isEnabled(), c.expFileEnabled);
    // The state was 3 before the open. It becomes 18 when a recording into memory is taken over,
    // and stays 3 when the instrument is merely acquiring.
    EXPECT_EQ(harness.settings.applicationState, c.applicationState);
    EXPECT_TRUE(tool("ID_ViewTraces").isEnabled());
    EXPECT_TRUE(form.timers().TimerSeconds.isActive());
    EXPECT_DOUBLE_EQ(form.state().alarmsCurrentTime, 100);
    EXPECT_EQ(form.banner().infoLabelText, QStringLiteral("Acquiring..."));
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("exportTrace=False")));
    // The instrument's names are left as they are while it acquires.
    EXPECT_EQ(engine.calls.count(QStringLiteral("site=S1")), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeOverTest,
    ::testing::Values(TakeOverCase{"RecordingIntoMemory", true, true, true, false, false, 18},
        TakeOverCase{"AcquiringOnly", false, false, true, true, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, OpenFailureCallsNothingElse)
{
    // The engine's own result is returned as it is. After the refusal nothing is written to the
    // engine, the window has no plot index, and the initializing flag is cleared again.
    engine.openResult = 3;
    engine.calls.clear();
    EXPECT_EQ(harness.open(), 3);
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("getDevicesInfoLink"), QStringLiteral("Open(SN1, hWnd)")}));
    EXPECT_FALSE(form.state().isInitializing);
    EXPECT_EQ(form.state().indexPlot, -1);
}

TEST_F(BindingTest, NoSlotClosesTheLink)
{
    // Marks all slots as taken, so the search for a free one fails. The link is already open by
    // then and has to be closed once, or the instrument would stay occupied.
    for (int slot = 0; slot < harness.configs.slotCount(); ++slot)
        harness.configs.slot(slot).block1.open = -1;
    EXPECT_EQ(harness.open(), 5);
    EXPECT_EQ(engine.calls.count(QStringLiteral("Close")), 1);
    EXPECT_FALSE(form.state().isInitializing);
}

TEST_F(BindingTest, ASerialNotListedHasNoLinkHandle)
{
    // The fake engine answers with a serial that its link list does not hold. The open still
    // succeeds, with -1 as the list index and 0 as the handle.
    engine.serial = QStringLiteral("SN9");
    ASSERT_EQ(harness.open(0, QStringLiteral("SN9")), 0);
    EXPECT_EQ(form.state().indexInfoLink, -1);
    EXPECT_EQ(form.state().handleZelvark, 0);
}

TEST_F(BindingTest, AnEmptyDataFolderBecomesTheProgramsFilesFolder)
{
    // Passed empty and filled in by the call, so the caller learns which folder was chosen; the
    // engine receives the same path.
    QString path;
    ASSERT_EQ(form.openDevice(0, QStringLiteral("SN1"), path), 0);
    EXPECT_EQ(path, QStringLiteral("/base/Files"));
    EXPECT_EQ(engine.pathFileText, QStringLiteral("/base/Files"));
}

TEST_F(BindingTest, AVelocityScaleOfZeroIsRepaired)
{
    harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig& config) {
        sampleConfig(config);
        // A scale of 0 is replaced by 0.000001 in the window state and in the bound configuration,
        // with one line in the log. The acceleration scale keeps its configured value.
        config.block3.velocityPerDivision = 0;
    });
    ASSERT_EQ(harness.open(), 0);
    EXPECT_FLOAT_EQ(form.state().measureVelXdiv, 0.000001F);
    EXPECT_FLOAT_EQ(copy(harness.boundConfig().block3.velocityPerDivision), 0.000001F);
    EXPECT_FLOAT_EQ(form.state().measureAccXdiv, copy(harness.boundConfig().block3.accelerationPerDivision));
    EXPECT_EQ(harness.log.lines.filter(QStringLiteral("velScale")).size(), 1);
}

TEST_F(BindingTest, AliasAsSerialNumber)
{
    // With this value the serial number takes the place of the alias. Its slash becomes a dash,
    // the title shows the name once without brackets, and the alias tool is disabled because there
    // is nothing to edit.
    harness.settings.fileNameFlags = 2;
    engine.serial = QStringLiteral("12/3");
    harness.storeConfig(QStringLiteral("12/3"), sampleConfig);
    ASSERT_EQ(harness.open(0, QStringLiteral("12/3")), 0);
    EXPECT_EQ(engine.aliasText.trimmed(), QStringLiteral("12-3"));
    EXPECT_EQ(form.subWindow().windowTitle(), QStringLiteral("12-3"));
    EXPECT_FALSE(tool("ID_Alias").isEnabled());
}

// The tooltip of the ID_X tool and the names of channels 12 to 15 that a model should give.
struct ModelCase {
    std::int16_t model;
    const char* xTooltip;
    const char* names[4];
};

class ModelTest : public BindingTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTest, AccelerometerToolsFollowTheModel)
{
    const ModelCase& c = GetParam();
    engine.model = c.model;
    ASSERT_EQ(harness.open(), 0);
    const QString x = QString::fromLatin1(c.xTooltip);
    EXPECT_EQ(tool("ID_X").toolTip(), x);
    // The icon is compared as an image, since its letter has to change with the tooltip: for model
    // 192 the tool named ID_X shows a Y.
    const QImage shown = tool("ID_X").action().icon().pixmap(devicewindow::LetterIcon::kSize).toImage();
    EXPECT_EQ(shown, devicewindow::LetterIcon::released(x).toImage());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(harness.boundConfig().channelNames[static_cast<std::size_t>(12 + i)], QString::fromLatin1(c.names[i]));
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTest,
    ::testing::Values(ModelCase{200, "X", {"X", "X", "Y", "Y"}}, ModelCase{192, "Y", {"Y", "Y", "X", "X"}}),
    [](const auto& info) { return "Model" + std::to_string(info.param.model); });

TEST_F(BindingTest, NoAlarmPaneWithoutAlarmLevelsOrThresholds)
{
    // In one round the levels are missing and the thresholds read, in the other it is the reverse.
    // Either lack alone keeps the pane closed, and the split of 1.0 leaves the whole height to the
    // traces.
    for (const bool levels : {false, true}) {
        // A new window for each round, so that the second does not find the first one's binding.
        DeviceWindowHarness other;
        other.storeConfig(QStringLiteral("SN1"), sampleConfig);
        other.engine().alarmLevels = levels ? 2 : 0;
        other.engine().thresholdsRead = !levels;
        ASSERT_EQ(other.open(), 0);
        EXPECT_FALSE(other.form().state().enabledWindowAlarm);
        EXPECT_FLOAT_EQ(other.form().state().lineHorizontalValue, 1.0F);
    }
}

TEST_F(BindingTest, AFreshControlOpensTheAlarmPaneAtSevenTenthsOnceItHasReadTheLevels)
{
    // The levels are not yet known when the open begins. The pane must still come up, which needs
    // them to be read before the window decides on it.
    engine.levelsUnread = true;
    ASSERT_EQ(harness.open(), 0);
    EXPECT_TRUE(form.state().enabledWindowAlarm);
    EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, 0.7F);
    shell::DeviceConfig stored;
    harness.configs.readDeviceConfig(stored, harness.configs.configFilePath(QStringLiteral("SN1")));
    ASSERT_TRUE(stored.isValid());
    // The split of 0.7 replaces the stored 0.4 in the file, and the pane's flag is saved with it,
    // so the record agrees with the window.
    EXPECT_FLOAT_EQ(copy(stored.block3.splitPosition), 0.7F);
    EXPECT_EQ(copy(stored.block2.recordFlags) & shell::DeviceConfig::kAlarmPane, shell::DeviceConfig::kAlarmPane);
}

TEST_F(BindingTest, WindowElevenIsShownOnTheTwelfthMainTool)
{
    // Windows count from 0 and the main tools from 1, so index 11 belongs to ID_Win12.
    ASSERT_EQ(harness.open(11), 0);
    EXPECT_EQ(harness.mainFrame.toolVisibility.back(), std::pair(QStringLiteral("ID_Win12"), true));
}

TEST_F(BindingTest, ViewFlagsOfTheConfiguration)
{
    harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig& config) {
        sampleConfig(config);
        // Three separate bits that together switch on full screen, moving traces and rotation. The
        // tools and the plotter are both checked, since each has to follow the flags.
        config.block3.viewFlags = 8 | 32 | 64;
    });
    ASSERT_EQ(harness.open(), 0);
    EXPECT_TRUE(form.state().isFullScreen);
    EXPECT_FALSE(form.frame().CommandNormalSize().isHidden());
    EXPECT_TRUE(tool("ID_MovingTraces").isPressed());
    EXPECT_TRUE(tool("ID_Rotate").isPressed());
    EXPECT_TRUE(form.plotter().Panning());
    EXPECT_TRUE(form.plotter().Vertical());
}

TEST_F(BindingTest, SiteAndAliasOfABoundWindow)
{
    ASSERT_EQ(harness.open(), 0);
    harness.deviceList.calls.clear();
    engine.calls.clear();
    // Setting the site it already has is not a change, so neither the engine nor the device list
    // is called.
    form.setSite(engine.siteText);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(harness.deviceList.calls.isEmpty());

    form.setSite(QStringLiteral("S2"));
    EXPECT_EQ(engine.calls, QStringList{QStringLiteral("site=S2")});
    EXPECT_EQ(harness.deviceList.calls, QStringList{QStringLiteral("setSite(SN1, S2)")});
    // A new site goes to three places, the engine, the device list and the bound configuration.
    // The last is a fixed-length field, so its padding is trimmed before the comparison.
    EXPECT_EQ(shell::fixedText(harness.boundConfig().block2.site).trimmed(), QStringLiteral("S2"));

    harness.deviceList.calls.clear();
    // For a window showing a file, the alias is a mere title: it is trimmed and shown without the
    // serial number, and the device list is left alone.
    form.state().isFile = true;
    form.setAlias(QStringLiteral("  rec.trc  "));
    EXPECT_EQ(form.subWindow().windowTitle(), QStringLiteral("rec.trc"));
    EXPECT_TRUE(harness.deviceList.calls.isEmpty());
}

}  // namespace
}  // namespace devicewindowtest
