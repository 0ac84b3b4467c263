// Saving on the instrument through the fleet: when the rate warning is asked, and what a refusal
// leaves behind on the main window and the instrument window.

#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/tools/ToolSet.h"
#include "tests/manager/fleet/commands/FleetHarness.h"

#include <gtest/gtest.h>

#include <ostream>

using fleettest::FleetHarness;
using fleettest::SlotKind;

namespace {

// One setting of the question: the rate of the instrument, whether the main window's ID_AllWindows
// tool is pressed, and the caller's request to leave the warning out.
struct WarningCase {
    std::int32_t rate;
    bool allWindows;
    bool noWarning;
};

void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.rate << " Hz, all windows " << c.allWindows << ", no warning " << c.noWarning;
}

// The rule the tests expect, written out apart from the fleet's code. At 256 Hz with both switches
// off the question is asked; at 512 Hz, or at 256 Hz with either switch on, it is not.
bool asks(const WarningCase& c)
{
    return (c.rate == 256 || c.rate == 1024) && !c.allWindows && !c.noWarning;
}

// Every setting, or only those at which the question is asked.
std::vector<WarningCase> warningCases(bool askingOnly)
{
    // Four rates and two switches give 16 settings. With askingOnly two remain: 256 and 1024 Hz
    // with both switches off.
    std::vector<WarningCase> cases;
    for (std::int32_t rate : {128, 256, 512, 1024}) {
        for (bool allWindows : {false, true}) {
            for (bool noWarning : {false, true}) {
                if (!askingOnly || asks({rate, allWindows, noWarning}))
                    cases.push_back({rate, allWindows, noWarning});
            }
        }
    }
    return cases;
}

class FleetSavingOnDevice : public ::testing::TestWithParam<WarningCase> {
protected:
    FleetSavingOnDevice()
    {
        h.window(0).engine.rate = GetParam().rate;
        shell::MDIFormMain& main = h.shell.main();
        main.tool(QStringLiteral("ID_AllWindows")).setPressed(GetParam().allWindows);
        main.tool(QStringLiteral("ID_SaveOnZelvark")).setPressed(true);
        main.tool(QStringLiteral("ID_Acquire")).setPressed(true);
        // Connected after the tools have been pressed, so the set-up cannot add to the record.
        // Only clicks that arrive while the main window's keys are enabled are kept, which are the
        // ones its handlers would act on.
        QObject::connect(&main.toolSet(), &shell::ToolSet::toolClicked, [this, &main](const QString& key) {
            if (main.enableKeys())
                mainClicks.append(key);
        });
    }

    FleetHarness h{{{SlotKind::Acquiring}}};
    QStringList mainClicks;
};

TEST_P(FleetSavingOnDevice, AsksOnlyAtRatesTheEqualisationCannotTakeAndSavesWhenAllowed)
{
    const QString before = h.stateOf(0);

    h.fleet.startSavingOnDevice(h.window(0).serial, true, GetParam().noWarning);

    const QString warning = h.shell.context().messages().message(173);
    // No answer is queued here, and the asking settings still go on to save, so the prompter's
    // default answer lets the saving continue.
    EXPECT_EQ(h.shell.prompter.boxes, asks(GetParam()) ? QStringList{QStringLiteral("Zelvark Manager|") + warning} : QStringList{});
    EXPECT_TRUE(h.window(0).engine.onZelvark);
    EXPECT_NE(h.stateOf(0), before);
    EXPECT_FALSE(h.window(0).tools().tool(QStringLiteral("ID_SaveOnZelvark")).isEnabled());
    EXPECT_TRUE(mainClicks.isEmpty());
}

// A type of its own, so that the refusal can be run with the asking settings alone; in the others
// there is no question to refuse.
class FleetSavingRefused : public FleetSavingOnDevice {};

TEST_P(FleetSavingRefused, ReleasesTheMainToolsAndLeavesTheWindow)
{
    // Queued before the call, because the question is asked and answered inside
    // startSavingOnDevice.
    h.shell.prompter.answers.push_back(shell::Prompter::Answer::No);
    const QString before = h.stateOf(0);

    h.fleet.startSavingOnDevice(h.window(0).serial, true, GetParam().noWarning);

    shell::MDIFormMain& main = h.shell.main();
    EXPECT_EQ(h.stateOf(0), before);
    EXPECT_FALSE(h.window(0).engine.onZelvark);
    EXPECT_FALSE(main.tool(QStringLiteral("ID_SaveOnZelvark")).isPressed());
    EXPECT_FALSE(main.tool(QStringLiteral("ID_Acquire")).isPressed());
    // Both tools are released, but only the release of ID_Acquire reaches the main window as a
    // click with the keys on. A second entry would mean that the other release was also acted on.
    EXPECT_EQ(mainClicks, QStringList{QStringLiteral("ID_Acquire")});
    EXPECT_TRUE(main.enableKeys());
}

// Runs all 16 settings, while the refusal below runs the two asking ones. The tests are numbered,
// and PrintTo tells which setting a number means.
INSTANTIATE_TEST_SUITE_P(RatesAndModes, FleetSavingOnDevice, ::testing::ValuesIn(warningCases(false)));
INSTANTIATE_TEST_SUITE_P(AskingRates, FleetSavingRefused, ::testing::ValuesIn(warningCases(true)));

TEST(FleetSavingOnDeviceAll, TheAllDevicesFormWarnsOncePerAcquiringWindowAtAnUnequalisedRate)
{
    FleetHarness h({{SlotKind::Acquiring}, {SlotKind::Idle}, {SlotKind::Acquiring}, {SlotKind::Acquiring}});
    h.window(0).engine.rate = 256;
    h.window(2).engine.rate = 512;
    h.window(3).engine.rate = 1024;

    // The empty serial addresses all devices. Although the last argument is true, the windows at
    // 256 and 1024 Hz each bring up a box; 512 Hz does not, and the idle window is neither asked
    // about nor saved.
    h.fleet.startSavingOnDevice(QString(), true, true);

    EXPECT_EQ(h.shell.prompter.boxes.size(), 2);
    EXPECT_TRUE(h.window(0).engine.onZelvark);
    EXPECT_FALSE(h.window(1).engine.onZelvark);
    EXPECT_TRUE(h.window(2).engine.onZelvark);
    EXPECT_TRUE(h.window(3).engine.onZelvark);
}

}  // namespace
