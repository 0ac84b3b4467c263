// The threshold dialog in the program as main starts it, offscreen, on a simulated instrument
// whose thresholds are all off: opened from the instrument's window, a threshold written to the
// instrument and read back, as a person does it; every step is kept as a grab.

#include "manager/alarms/thresholds/FormSetAlarm.h"
#include "manager/alarms/thresholds/SetAlarmDialog.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Outcome = shell::Startup::Outcome;

// Describes the one simulated node. Its serial must stay equal to kThresholdSerial, by which the
// instrument's window is looked up.
const char kThresholdInstrument[] = "nodes = 1\n"
                                    "node.0.model = 192\n"
                                    "node.0.serial = SIM0001\n";
const char kThresholdSerial[] = "SIM0001";
// These events are compared as whole strings with the wire log, so a single differing byte or
// space counts as not found.
const std::string kMaskRow1 = "rx packet 0D 0A 03 00 00 00 14 00 01 0D 0A";
const std::string kCountRow1 = "rx packet 0D 0A 03 00 00 01 15 01 FF 0D 0A";
const std::string kLevelRow1 = "rx packet 0D 0A 03 00 00 01 16 FD 00 0D 0A";
const std::string kThresholdCommit = "rx packet 0D 0A 03 00 00 02 14 00 00 0D 0A";
const QRgb kSelectionGreen = qRgb(192, 255, 192);
const QRgb kButtonFace = qRgb(240, 240, 240);

// Each test starts the program itself, then works the dialog through its row widgets and judges it
// by their text, by the simulator's wire log and by pixels of a grab. The simulator is a member,
// so it exists before SetUp resets it and before the test body starts the program.
class ThresholdDialogEndToEndTest : public e2etest::ProgramFixture {
protected:
    // Hides the base's static function of the same name, so that one has to be called explicitly.
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kThresholdInstrument);
    }
    void SetUp() override { simulator_.reset(); }

    // The cast is to a reference: a neighbour of another type throws std::bad_cast instead of
    // giving a null pointer.
    thresholds::SetAlarmDialog& dialog()
    {
        return dynamic_cast<thresholds::SetAlarmDialog&>(context().neighbours().setAlarm);
    }
    // Goes through the dialog's form, so it may be used only once the dialog is loaded; the same
    // holds for dialogWindow().
    thresholds::ThresholdRows& rows() { return dialog().form()->rows(); }
    QMdiSubWindow& dialogWindow() { return dialog().form()->subWindow(); }
    devicewindow::FormPlotter* instrumentWindow()
    {
        return e2etest::deviceWindowOf(main(), QString::fromLatin1(kThresholdSerial));
    }
    // The instrument's window idle and ready for its tools.
    devicewindow::FormPlotter& readyWindow()
    {
        // The window is looked up anew at each poll, since it may not exist yet when waiting
        // begins. EXPECT_TRUE is used because the ASSERT macros return without a value and cannot
        // stand in a function that returns a reference.
        devicewindow::FormPlotter* form = nullptr;
        EXPECT_TRUE(platform::pumpUntil([&] {
            form = instrumentWindow();
            return form && form->subWindow().isVisible()
                && form->tools().tool(QStringLiteral("ID_SetAlarms")).isEnabled();
        }, e2etest::kGenerous));
        return *form;
    }
    void keep(const char* step)
    {
        e2etest::saveGrab(dialogWindow(), QStringLiteral("threshold-dialog-") + QString::fromLatin1(step));
    }
    // Sends real key events to the box, unlike setText. Selecting everything first makes the typed
    // text replace the old value instead of being inserted into it.
    void typeInto(int row, const char* text)
    {
        QLineEdit& box = *rows().TextValue[row];
        QTest::mouseClick(&box, Qt::LeftButton);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(text));
    }
    // Where an event stands in the wire log, or -1.
    std::ptrdiff_t wireIndex(const std::string& event)
    {
        // Gives the first occurrence in the log of node 0. Clear the log before the action under
        // test, or an equal earlier event would be found instead.
        const std::vector<std::string> wire = simulator_.wireEvents(0);
        const auto found = std::find(wire.begin(), wire.end(), event);
        return found == wire.end() ? -1 : found - wire.begin();
    }
    // The pixel of a row's check box, right of its caption, in a grab of the dialog.
    QRgb checkBoxPixel(const QImage& grab, int row)
    {
        QCheckBox& box = *rows().CheckChannel[row];
        // The point is mapped to the dialog's sub-window, so the grab must be of that window and
        // not of the form. A box of 100 by 20 is sampled at (96, 10) of its own area.
        const QPoint at = box.mapTo(&dialogWindow(), QPoint(box.width() - 4, box.height() / 2));
        // Alpha is forced to opaque because the qRgb constants compared with it are opaque.
        return grab.pixel(at) | 0xFF000000u;
    }

    zvtest::Simulator simulator_{qEnvironmentVariable("ZELVARK_D2XX").toStdString()};
};

TEST_F(ThresholdDialogEndToEndTest, LoadedHiddenAtStartAndDisabledWhileTheProgramIsBusy)
{
    prepare({QStringLiteral("/nopresentation")});
    // prepare() alone must not load the dialog; start() does, and leaves it hidden.
    EXPECT_FALSE(dialog().isLoaded());
    ASSERT_EQ(program_->start(), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(dialog().isLoaded());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialogWindow().windowTitle(), QStringLiteral("Set alarms"));
    // Checked before the state changes, so that the disabled form below is known to come from
    // setApplicationState.
    ASSERT_TRUE(dialog().form()->isEnabled());
    shell::WindowRoutines(context()).setApplicationState(1);
    EXPECT_FALSE(dialog().form()->isEnabled());
}

TEST_F(ThresholdDialogEndToEndTest, AThresholdWrittenToTheInstrumentReadsBack)
{
    startWithWindowOpen(QString::fromLatin1(kThresholdSerial), e2etest::shortTiming());
    devicewindow::FormPlotter& window = readyWindow();
    e2etest::clickTool(window, "ID_SetAlarms");
    ASSERT_TRUE(dialog().isVisible());
    // Drops the traffic of starting and opening, leaving what follows to be searched.
    simulator_.clearWireLog(0);

    rows().CheckChannel[1]->setChecked(true);
    rows().TextValue[1]->setText(QStringLiteral("2"));
    rows().CheckSumCont[1]->setChecked(true);
    // QSlider signals only a changed value. Going through 2 makes the step to 1 a change even if
    // the slider already stood at 1, so the label is brought up to date.
    rows().SliderCount[1]->setValue(2);
    rows().SliderCount[1]->setValue(1);
    ASSERT_EQ(rows().LabelCount[1]->text(), QStringLiteral("255"));
    QTest::mouseClick(&rows().CommandSave, Qt::LeftButton);
    keep("wire-saved");

    const std::ptrdiff_t mask = wireIndex(kMaskRow1);
    const std::ptrdiff_t count = wireIndex(kCountRow1);
    const std::ptrdiff_t level = wireIndex(kLevelRow1);
    const std::ptrdiff_t commit = wireIndex(kThresholdCommit);
    // With the mask found, the chain below also proves the others present: a missing event gives
    // -1, which cannot exceed an index of 0 or more.
    ASSERT_GE(mask, 0);
    EXPECT_GT(count, mask);
    EXPECT_GT(level, count);
    EXPECT_GT(commit, level);

    // The widgets are moved away from what was saved, so the threshold and the check mark expected
    // below have to come from the read.
    rows().CheckChannel[1]->setChecked(false);
    rows().CheckSumCont[1]->setChecked(false);
    rows().TextValue[1]->setText(QStringLiteral("0.5"));
    QTest::mouseClick(&rows().CommandRead, Qt::LeftButton);
    keep("wire-read");
    // The 2 entered above comes back as 1.16, the value the instrument holds, not the text that
    // was set.
    EXPECT_EQ(rows().TextValue[1]->text(), QStringLiteral("1.16"));
    EXPECT_TRUE(rows().CheckChannel[1]->isChecked());
    EXPECT_EQ(rows().CheckSumCont[1]->text(), QStringLiteral("CONT"));
    EXPECT_EQ(rows().LabelCount[1]->text(), QStringLiteral("255"));
}

TEST_F(ThresholdDialogEndToEndTest, TheOperatorSetsAThresholdFromTheInstrumentsWindow)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1400, 900);
    fleet::FormLink* link = nullptr;
    ASSERT_TRUE(platform::pumpUntil([&] {
        link = program_->wiring().deviceList().loadedForm();
        // Two rows are the heading and the single instrument, which is therefore row 1 in the
        // click below.
        return link && link->MSHFlexGridLink.Rows() == 2 && link->subWindow().isVisible();
    }, e2etest::kGenerous));
    fleet::Grid& grid = link->MSHFlexGridLink;
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // itself.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
        grid.visualRect(grid.model()->index(1, fleet::FormLink::kSiteColumn)).center());
    devicewindow::FormPlotter& window = readyWindow();

    e2etest::clickTool(window, "ID_SetAlarms");
    ASSERT_TRUE(dialog().isVisible());
    // Opened from an instrument, the dialog carries that window's title in place of the plain
    // caption it has after the start.
    EXPECT_EQ(dialogWindow().windowTitle(),
        QStringLiteral("Set Alarms  [") + window.state().title.trimmed() + u']');
    keep("1-opened");

    simulator_.clearWireLog(0);
    QTest::mouseClick(rows().CheckChannel[1], Qt::LeftButton);
    ASSERT_TRUE(rows().CheckChannel[1]->isChecked());
    typeInto(1, "2");
    // The typed 2 has already been replaced in the box, before any button is pressed.
    EXPECT_EQ(rows().TextValue[1]->text(), QStringLiteral("1.165"));
    keep("2-typed");
    QTest::mouseClick(&rows().CommandSave, Qt::LeftButton);
    QTest::mouseClick(&rows().CommandRead, Qt::LeftButton);
    EXPECT_GE(wireIndex(kMaskRow1), 0);
    EXPECT_GE(wireIndex("rx packet 0D 0A 03 00 00 01 16 FD 00 0D 0A"), 0);

    const QImage grab = dialogWindow().grab().toImage();
    grab.save(e2etest::artefact(QStringLiteral("threshold-dialog-3-saved-and-read")));
    EXPECT_EQ(checkBoxPixel(grab, 1), kSelectionGreen);
    // Row 2 was left alone and keeps the plain face, which shows that the green marks the selected
    // row only.
    EXPECT_EQ(checkBoxPixel(grab, 2), kButtonFace);
    // Measured from the form, so the sub-window's title bar does not count. At 96 dots per inch
    // 3000 twips are 200 pixels; one pixel is allowed for rounding.
    const int row6Top = rows().CheckChannel[6]->mapTo(dialog().form(), QPoint(0, 0)).y();
    EXPECT_NEAR(row6Top, shell::twipsToPixels(3000), 1);

    QTest::mouseClick(&rows().CommandClose, Qt::LeftButton);
    // Grabs the instrument's window, as the dialog is closed by now and keep() would picture the
    // dialog.
    e2etest::saveGrab(window.subWindow(), QStringLiteral("threshold-dialog-4-closed"));
    EXPECT_FALSE(dialog().isVisible());
    // Closing the dialog by its own button must also release the tool that opened it.
    EXPECT_FALSE(window.tools().tool(QStringLiteral("ID_SetAlarms")).isPressed());
}

}  // namespace
