// The dialog and the device windows: the module list, the current window and its tool, the
// saves to every module or every idle window, and the alarm pane a save shows.

#include "tests/manager/alarms/thresholds/ThresholdHarness.h"

#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using thresholdtest::ThresholdHarness;
using Answer = shell::Prompter::Answer;

class ThresholdWindowsTest : public ::testing::Test {
protected:
    QStringList listed()
    {
        QStringList items;
        for (int i = 0; i < h.rows().ComboModules.count(); ++i)
            items.append(h.rows().ComboModules.itemText(i));
        return items;
    }
    void clickSaveAll()
    {
        // Without a radio network of several modules the form hides this button, so it is shown by
        // hand before the click.
        h.rows().CommandSaveAll.setVisible(true);
        QTest::mouseClick(&h.rows().CommandSaveAll, Qt::LeftButton);
    }

    ThresholdHarness h;
};

TEST_F(ThresholdWindowsTest, ModuleListAndSaveAllShowOnlyForARadioNetwork)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    // Both conditions are needed: three modules without radio and one module with it show nothing.
    // The list is filled in either case, with the numbers from 1 to the module count.
    const struct {
        int modules;
        bool radio;
        bool shown;
    } cases[] = {{1, false, false}, {3, false, false}, {1, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        window.engine.modules = c.modules;
        window.engine.radioOn = c.radio;
        h.dialog.updateForm();
        EXPECT_EQ(listed().size(), c.modules);
        EXPECT_EQ(listed().front(), QStringLiteral("1"));
        EXPECT_EQ(listed().back(), QString::number(c.modules));
        EXPECT_EQ(h.rows().CommandSaveAll.isVisibleTo(&h.form()), c.shown) << c.modules << c.radio;
        EXPECT_EQ(h.rows().ComboModules.isVisibleTo(&h.form()), c.shown) << c.modules << c.radio;
    }
}

TEST_F(ThresholdWindowsTest, ChosenModuleStaysUnlessTheListShrinksBelowItOrTheShellIsBusy)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    window.engine.modules = 4;
    h.dialog.updateForm();
    h.rows().ComboModules.setCurrentIndex(2);
    h.dialog.updateForm();
    EXPECT_EQ(h.rows().ComboModules.currentText(), QStringLiteral("3"));
    h.shell.globals().busy = true;
    // While the shell is busy, updateForm() leaves the list alone: the 6 modules are not taken
    // over and 4 entries stay.
    window.engine.modules = 6;
    h.dialog.updateForm();
    EXPECT_EQ(listed().size(), 4);
    h.shell.globals().busy = false;
    // Module 3, chosen above as index 2, is gone from a list of two, so the choice falls back to
    // the first.
    window.engine.modules = 2;
    h.dialog.updateForm();
    EXPECT_EQ(h.rows().ComboModules.currentText(), QStringLiteral("1"));
}

TEST_F(ThresholdWindowsTest, ANewCurrentWindowReleasesTheToolOfTheOldOneQuietly)
{
    shelltest::FakeDeviceWindow& old = h.openInstrument(2);
    h.bindInstrument(5);
    // The tool is pressed directly in the fake and not through a click, so the log tells whether
    // setIndex() clicked it to release it.
    old.pressedTools.insert(QStringLiteral("ID_SetAlarms"));
    h.dialog.setIndex(5);
    EXPECT_FALSE(old.isToolPressed(QStringLiteral("ID_SetAlarms")));
    EXPECT_TRUE(old.memberCalls.filter(QStringLiteral("click")).isEmpty());
    EXPECT_EQ(h.form().state().currentWindow, 5);
}

TEST_F(ThresholdWindowsTest, CloseReleasesEveryWindowsToolAndHides)
{
    // Slot 3 is bound but not current, so it shows that closing looks at the other windows too.
    // Afterwards -1 stands for no current window.
    h.openInstrument(0);
    h.bindInstrument(3);
    for (int slot : {0, 3})
        h.window(slot).pressedTools.insert(QStringLiteral("ID_SetAlarms"));
    ASSERT_TRUE(h.dialog.isVisible());
    QTest::mouseClick(&h.rows().CommandClose, Qt::LeftButton);
    for (int slot : {0, 3}) {
        EXPECT_FALSE(h.window(slot).isToolPressed(QStringLiteral("ID_SetAlarms"))) << slot;
        EXPECT_TRUE(h.window(slot).memberCalls.filter(QStringLiteral("click")).isEmpty()) << slot;
    }
    EXPECT_FALSE(h.dialog.isVisible());
    EXPECT_EQ(h.form().state().currentWindow, -1);
}

TEST_F(ThresholdWindowsTest, CloseBoxHidesWithoutUnloading)
{
    h.openInstrument(0);
    // This closes the window itself and not through the Close button, and must also hide the
    // dialog and drop the current window; the dialog stays loaded and can be shown again.
    h.form().subWindow().close();
    EXPECT_FALSE(h.dialog.isVisible());
    EXPECT_TRUE(h.dialog.isLoaded());
    EXPECT_EQ(h.form().state().currentWindow, -1);
}

TEST_F(ThresholdWindowsTest, ReadAndSaveWithoutACurrentWindowCallNothing)
{
    h.bindInstrument(0);
    h.dialog.setIndex(-1);
    h.shell.windowCalls.clear();
    QTest::mouseClick(&h.rows().CommandRead, Qt::LeftButton);
    QTest::mouseClick(&h.rows().CommandSave, Qt::LeftButton);
    // Window slots run from 0 to 11, so 12 is the first above and -1 the first below; both must
    // return without a call to an engine.
    h.dialog.readSoglie(12, 1);
    h.form().saveSoglie(-1, 1);
    EXPECT_TRUE(h.shell.windowCalls.isEmpty());
    EXPECT_TRUE(h.shell.fleet.journal.isEmpty());
}

TEST_F(ThresholdWindowsTest, ReadShowsTheInstrumentsThresholdsOfTheModuleNumber)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    window.engine.modules = 3;
    window.engine.radioOn = true;
    // Module 2, channel 3, which is row 4: on, mode 1, count 4 and level 10000, shown as CONT, 4
    // and 14.22.
    window.engine.thresholds[{2, 3}] = {true, 1, 4, 10000};
    h.dialog.updateForm();
    h.rows().ComboModules.setCurrentIndex(1);
    QTest::mouseClick(&h.rows().CommandRead, Qt::LeftButton);
    EXPECT_TRUE(h.shell.windowCalls.contains(QStringLiteral("readThreshold(2)")));
    EXPECT_EQ(h.rows().TextValue[4]->text(), QStringLiteral("14.22"));
    EXPECT_TRUE(h.rows().CheckChannel[4]->isChecked());
    EXPECT_EQ(h.rows().CheckSumCont[4]->text(), QStringLiteral("CONT"));
    EXPECT_EQ(h.rows().LabelCount[4]->text(), QStringLiteral("4"));
}

TEST_F(ThresholdWindowsTest, SaveShowsTheAlarmPaneWhenARowIsOn)
{
    // Without a ticked row the pane goes off and the split to 1.0. With one, the pane is on: a
    // split of 1.0 moves to 0.7, while 0.5 stays as it was.
    const struct {
        bool ticked;
        float split;
        bool paneOn;
        float splitAfter;
    } cases[] = {{false, 0.5F, false, 1.0F}, {true, 1.0F, true, 0.7F}, {true, 0.5F, true, 0.5F}};
    for (const auto& c : cases) {
        shelltest::FakeDeviceWindow& window = h.openInstrument(0);
        // Turned on beforehand, so that the first case shows the save turning it off.
        window.members().enabledWindowAlarm = true;
        window.members().lineHorizontalValue = c.split;
        h.tick(1, c.ticked);
        h.form().saveSoglie(0, 1);
        EXPECT_EQ(window.members().enabledWindowAlarm, c.paneOn) << c.ticked << c.split;
        EXPECT_FLOAT_EQ(window.members().lineHorizontalValue, c.splitAfter) << c.ticked << c.split;
    }
}

TEST_F(ThresholdWindowsTest, SaveAllAnsweredNoWritesNothing)
{
    h.openInstrument(0);
    h.shell.prompter.answers = {Answer::No};
    h.shell.windowCalls.clear();
    clickSaveAll();
    // The text is compared character by character, so a change to its wording, tabs or line ends
    // must be made here too.
    EXPECT_EQ(h.shell.prompter.boxes, QStringList{QStringLiteral(
                                          "Save to all modules.|\r\nAll the old data will be lost. \t\r\n\r\nAre sure to "
                                          "countinuous?\r\n\r\n")});
    EXPECT_TRUE(h.shell.windowCalls.isEmpty());
}

TEST_F(ThresholdWindowsTest, SaveAllWritesModuleOneOfEveryIdleWindow)
{
    h.openInstrument(0);
    for (int slot : {1, 4, 7})
        h.bindInstrument(slot);
    // An acquiring window is not idle and must be passed over, so three of the four bound windows
    // are written.
    h.window(4).engine.isAcquiring = true;
    h.shell.windowCalls.clear();
    clickSaveAll();
    // The engines share one log, and these entries do not tell the windows apart; the member calls
    // below show which were written.
    EXPECT_EQ(h.shell.windowCalls.filter(QStringLiteral("saveThreshold")), QStringList(3, QStringLiteral("saveThreshold(1)")));
    for (int slot : {0, 1, 7})
        EXPECT_EQ(h.window(slot).memberCalls.filter(QStringLiteral("setEnabledWindowAlarm")).size(), 1) << slot;
    EXPECT_TRUE(h.window(4).memberCalls.isEmpty());
}

TEST_F(ThresholdWindowsTest, SaveAllOnARadioNetworkWritesEveryModuleOfTheCurrentWindowOnce)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    h.bindInstrument(1);
    window.engine.modules = 3;
    window.engine.radioOn = true;
    h.dialog.updateForm();
    h.shell.windowCalls.clear();
    clickSaveAll();
    // Module 0 stands for all modules: one saveThreshold(0) and one mask update cover the three,
    // and window 1, though idle, is left alone.
    EXPECT_EQ(h.shell.windowCalls.filter(QStringLiteral("saveThreshold")), QStringList{QStringLiteral("saveThreshold(0)")});
    EXPECT_EQ(h.shell.fleet.journal, QStringList{QStringLiteral("updateAlarmMaskAll(0)")});
    EXPECT_TRUE(h.window(1).memberCalls.isEmpty());
}

TEST_F(ThresholdWindowsTest, UnloadKeepsThePlacementInTheSettings)
{
    h.form().subWindow().move(30, 45);
    // Read before unload(), after which the form is no longer there to ask.
    const int height = h.form().height();
    h.dialog.unload();
    EXPECT_FALSE(h.dialog.isLoaded());
    const shell::FormGeometry& stored = h.shell.context().settings().setAlarmWindow;
    // At 15 twips to the pixel, 30 pixels are 450 and 45 are 675. The braces refuse a stored type
    // that would need a narrowing conversion.
    EXPECT_EQ(int{stored.left}, 450);
    EXPECT_EQ(int{stored.top}, 675);
    EXPECT_EQ(int{stored.width}, 6100);
    EXPECT_EQ(int{stored.height}, shell::pixelsToTwips(height));
}

}  // namespace
