// Apply, "Apply to open devices", "Apply default colors" and Cancel for the colours.
#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "tests/manager/alarms/colours/ColoursHarness.h"

#include <QTabWidget>

#include <cstring>

namespace colourstest {
namespace {

using alarms::ColourItems;
using alarms::ColourPalette;

// The two parts are compared byte by byte, so a change in a field that no test names shows up too.
// The channel names are strings and need a comparison of their own.
bool sameBlock(const shell::DisplaySettings& a, const shell::DisplaySettings& b)
{
    return std::memcmp(&a.part1, &b.part1, sizeof a.part1) == 0 && std::memcmp(&a.part2, &b.part2, sizeof a.part2) == 0
        && a.channelNames == b.channelNames;
}

// Picks colours through the dialog and compares the stored block with what the picks should give.
// Picks stay in the dialog until Apply. restore() fills the dialog from the settings again, so
// tests that set item colours directly call it afterwards.
class ApplyTest : public ColoursTest {
protected:
    // The entry of each item's pick, different for every item.
    static int entryOf(int item) { return item + 8; }

    // The item comes first, since the clicked entry goes to the item chosen last. Item 1 gets
    // entry 9 and item 31 gets entry 39.
    void pick(int item)
    {
        choose(item);
        clickEntry(entryOf(item));
    }
};

TEST_F(ApplyTest, ApplyStoresThePickedItemsAndNothingElse)
{
    shell::DisplaySettings& display = settings().display;
    // Trace and label start with different colours, so the pick of item 1 has to replace both.
    display.part1.traceColours[0] = shell::rgb(1, 1, 1);
    display.part2.traceLabelColours[0] = shell::rgb(2, 2, 2);
    // This value and the next three lie outside the picked items, and Apply has to leave them as
    // they are.
    display.part1.traceColours[13] = shell::rgb(3, 3, 3);
    display.part2.amplitudeLabelColours[200] = shell::rgb(4, 4, 4);
    display.part2.colour4186 = shell::rgb(5, 5, 5);
    display.channelNames[0] = QStringLiteral("NORD");
    options_.restore();
    const std::vector<int> picked{1, 9, 14, 15, 16, 17, 18, 19, 31};
    shell::DisplaySettings expected = display;
    for (const int item : picked) {
        pick(item);
        // The expected block relies on ColourItems::store. The checks of single fields after Apply
        // therefore name the places directly, such as item 31 at amplitude label 12, to catch a
        // mistake in that function itself.
        ColourItems::store(expected, item, ColourPalette::colour(entryOf(item)));
    }

    clickApply();

    EXPECT_TRUE(sameBlock(display, expected));
    EXPECT_EQ(std::int32_t{display.part1.traceColours[0]}, ColourPalette::colour(entryOf(1)));
    EXPECT_EQ(std::int32_t{display.part2.traceLabelColours[0]}, ColourPalette::colour(entryOf(1)));
    EXPECT_EQ(std::int32_t{display.part1.backgroundColour}, ColourPalette::colour(entryOf(14)));
    EXPECT_EQ(std::int32_t{display.part2.readoutLabelColour}, ColourPalette::colour(entryOf(18)));
    EXPECT_EQ(std::int32_t{display.part2.amplitudeLabelColours[12]}, ColourPalette::colour(entryOf(31)));
}

// A trace colour that differed from its label colour becomes both, unpicked.
TEST_F(ApplyTest, ApplyStoresEachTraceColourAsItsLabelColourToo)
{
    settings().display.part1.traceColours[4] = shell::rgb(1, 2, 3);
    settings().display.part2.traceLabelColours[4] = shell::rgb(4, 5, 6);
    options_.restore();

    clickApply();

    // The trace colour wins: rgb(1, 2, 3) replaces the label's rgb(4, 5, 6).
    EXPECT_EQ(std::int32_t{settings().display.part2.traceLabelColours[4]}, shell::rgb(1, 2, 3));
}

TEST_F(ApplyTest, CancelDropsThePicksAtTheNextRestore)
{
    const shell::DisplaySettings before = settings().display;
    pick(ColourItems::kError);
    pick(5);

    dialog().CommandCancel.click();
    // The stored colours come back into the dialog here, over the two picks.
    options_.restore();

    EXPECT_TRUE(sameBlock(settings().display, before));
    EXPECT_EQ(tab().LabelInfoMessage(ColourItems::kError).foreColor(), std::int32_t{before.part2.errorColour});
    // Trace items count from 1, the array and the plotter from 0, so item 5 is trace 4.
    EXPECT_EQ(plotter().TraceColor(4), colorRef(before.part1.traceColours[4]));
}

// Covers the copying of the colours to device windows. Windows 0 and 3 are bound, the second of
// them to a file; window 1 has a settings slot but is never bound, so it stands for a window not
// in use.
class OpenDevicesColourTest : public ApplyTest {
protected:
    void SetUp() override
    {
        ApplyTest::SetUp();
        bind(0, QStringLiteral("AB/12"), false);
        bind(3, QStringLiteral("3"), true);
        shell_.deviceWindows[1]->members().indexDeviceConfig = 1;
    }

    void bind(int index, const QString& key, bool isFile)
    {
        shell_.bindWindow(index, key, isFile);
        shell_.deviceWindows[static_cast<std::size_t>(index)]->members().indexDeviceConfig = static_cast<std::int16_t>(index);
        shell::DeviceConfig& config = shell_.context().deviceConfigs().slot(index);
        // This is a copy, so the slot changes only when the block is set back below.
        shell::DisplaySettings own = config.displaySettings();
        // Each bound window gets a background of its own, rgb(9, 9, 3) for window 3, so that its
        // block differs from the program's until Apply copies that over.
        own.part1.backgroundColour = shell::rgb(9, 9, index);
        config.setDisplaySettings(own);
    }

    shell::DisplaySettings windowBlock(int index) { return shell_.context().deviceConfigs().slot(index).displaySettings(); }
    qsizetype repaints(int index)
    {
        // The test window records its calls as text with the index inside, so window 3 is counted
        // by "applyColorPlot(3)".
        return shell_.deviceWindows[static_cast<std::size_t>(index)]->memberCalls.count(QStringLiteral("applyColorPlot(%1)").arg(index));
    }
};

TEST_F(OpenDevicesColourTest, EveryWindowInUseTakesTheWholeBlockAndRepaintsOnce)
{
    // Neither this name nor the next colour is picked in the dialog; they show that the whole
    // block is copied and not just the picks.
    settings().display.channelNames[1] = QStringLiteral("SUD");
    settings().display.part2.colour4186 = shell::rgb(6, 6, 6);
    pick(ColourItems::kBackground);
    dialog().CheckApplyToOpenDevices.setChecked(true);
    const shell::DisplaySettings unusedBefore = windowBlock(1);

    clickApply();

    for (const int index : {0, 3}) {
        EXPECT_TRUE(sameBlock(windowBlock(index), settings().display)) << index;
        EXPECT_EQ(repaints(index), 1) << index;
    }
    EXPECT_TRUE(sameBlock(windowBlock(1), unusedBefore));
    EXPECT_EQ(repaints(1), 0);
}

TEST_F(OpenDevicesColourTest, WithoutTheBoxTheWindowsKeepTheirColours)
{
    const shell::DisplaySettings before = windowBlock(0);
    pick(ColourItems::kBackground);
    // The test rests on the box starting unticked, so it stops here if that ever changes.
    ASSERT_FALSE(dialog().CheckApplyToOpenDevices.isChecked());

    clickApply();

    EXPECT_EQ(std::int32_t{settings().display.part1.backgroundColour}, ColourPalette::colour(entryOf(ColourItems::kBackground)));
    EXPECT_TRUE(sameBlock(windowBlock(0), before));
    EXPECT_EQ(repaints(0), 0);
    EXPECT_EQ(repaints(3), 0);
}

TEST_F(ApplyTest, DefaultColoursAreStoredAtOnceAndTheDialogIsRefilled)
{
    settings().display.part1.backgroundColour = shell::rgb(1, 2, 3);
    settings().display.part2.errorColour = shell::rgb(4, 5, 6);
    options_.restore();
    const QString storedFrom = mail().TextFrom.text();
    dialog().SSTabOptions.setCurrentIndex(1);
    // This text is typed but not applied, and the colour below is picked but not applied. Both
    // have to be gone once the dialog is refilled.
    type(mail().TextFrom, QStringLiteral("typed@x.test"));
    dialog().SSTabOptions.setCurrentIndex(alarms::ColourOptions::kLookAndFeelTab);
    pick(ColourItems::kInfo);
    shell::DisplaySettings defaults;
    shell::setDisplayDefaults(defaults, shell_.context().messages());

    tab().CommandDefaultColor.click();

    // Apply was not clicked, yet the defaults are already in the settings.
    EXPECT_TRUE(sameBlock(settings().display, defaults));
    EXPECT_EQ(mail().TextFrom.text(), storedFrom);
    // The refill must not move the user away from the tab where the button was clicked.
    EXPECT_EQ(dialog().SSTabOptions.currentIndex(), alarms::ColourOptions::kLookAndFeelTab);
    EXPECT_EQ(tab().LabelInfoMessage(ColourItems::kInfo).foreColor(), std::int32_t{defaults.part1.infoColour});
    EXPECT_EQ(plotter().BackColor(), colorRef(defaults.part1.backgroundColour));
    dialog().CommandCancel.click();
    // Cancel drops picks, but the defaults were stored and so stay.
    EXPECT_TRUE(sameBlock(settings().display, defaults));
}

}  // namespace
}  // namespace colourstest
