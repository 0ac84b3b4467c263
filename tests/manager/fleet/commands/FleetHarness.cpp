/*
 * Starts a fake shell and turns short slot descriptions into device windows in a known state, then
 * lets tests detect what a fleet command did to them. The constructor gives each window its
 * toolbar, binds it as described and wipes what the setup itself recorded. Detection works on
 * text: a window's tools, recorded calls, banners and some engine values are joined into one
 * string, and a test takes these strings before a command and compares them afterwards.
 */
#include "tests/manager/fleet/commands/FleetHarness.h"

#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/tools/ToolSet.h"

namespace fleettest {

namespace {

using shell::ToolKind;

// Entry counts, not highest indexes: eleven entries are the texts "1" to "11" at indexes 0 to 10.
constexpr int kSecondEntries = 11;
constexpr int kGainEntries = 16;
constexpr int kGridEntries = 10;

// Each key also serves as the button's caption in addTools().
const char* const kStateButtons[] = {"ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger", "ID_ExpFile",
    "ID_Acquire", "ID_Save", "ID_ViewTraces", "ID_SetClock", "ID_Rotate", "ID_MovingTraces", "ID_North_Hi", "ID_Radio",
    "ID_SaveOnZelvark", "ID_SaveOnFile", "ID_SetAlarms"};

// Counts from 1, so 3 gives "1", "2", "3" and 0 gives an empty list.
QStringList numbered(int count)
{
    QStringList entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QString::number(i));
    return entries;
}

// Puts a tool's visible properties on one line, so a change to one of them changes the text. An
// enabled tool that is not pressed starts with its key and ":-E". Text and tooltip go in through a
// single arg() call, so a percent sign with a digit in the text is not taken for the tooltip's
// place.
QString toolState(const shell::Tool& tool)
{
    return QStringLiteral("%1:%2%3%4'%5'#%6=%7~%8")
        .arg(tool.key())
        .arg(tool.isPressed() ? u'P' : u'-')
        .arg(tool.isEnabled() ? u'E' : u'-')
        .arg(tool.value().toInt())
        .arg(tool.caption())
        .arg(tool.index())
        .arg(tool.text(), tool.toolTip());
}

}  // namespace

FleetHarness::FleetHarness(const std::vector<SlotSpec>& descriptions, shell::ShellTiming timing)
    : shell(QString(), shelltest::FakeScreen{1024, 768}, timing)
{
    shell.start();
    // Removes a message the start may have shown, so a box seen later comes from the test.
    shell.context().services().msgBox().closeMsg();
    for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        // A slot without a description gets the default one, a free window with four rates and
        // four sites.
        const SlotSpec spec = at < descriptions.size() ? descriptions[at] : SlotSpec{};
        // The tools come first, so binding meets a window whose toolbar is complete.
        addTools(window(slot), spec);
        bind(slot, spec);
        // Setup may have set off handlers; counting starts from zero for the test.
        window(slot).handlerActed = 0;
    }
    shell.windowCalls.clear();
    shell.bridge.calls.clear();
}

// The body runs before the members are destroyed, so the box and the main window close while the
// shell is still whole.
FleetHarness::~FleetHarness()
{
    shell.context().services().msgBox().closeMsg();
    shell.main().close();
}

void FleetHarness::addTools(shelltest::FakeDeviceWindow& window, const SlotSpec& spec)
{
    shell::ToolSet& tools = window.tools();
    for (const char* key : kStateButtons)
        tools.add(QString::fromLatin1(key), ToolKind::StateButton, QString::fromLatin1(key));
    tools.add(QStringLiteral("ID_ImportSiteNumber"), ToolKind::Button, QStringLiteral("1"));
    tools.add(QStringLiteral("ID_Explorer"), ToolKind::Button, QStringLiteral("Explorer"));
    for (const char* key : {"ID_Alias", "ID_Site"})
        tools.add(QString::fromLatin1(key), ToolKind::Text, QString::fromLatin1(key));
    const QStringList rates =
        spec.rates.isEmpty() ? QStringList{"128 Hz", "256 Hz", "512 Hz", "1024 Hz"} : spec.rates;
    const std::pair<const char*, QStringList> combos[] = {{"ID_Freq", rates}, {"ID_SiteNumber", numbered(spec.sites)},
        {"ID_Second", numbered(kSecondEntries)}, {"ID_GainViewVel", numbered(kGainEntries)},
        {"ID_GainViewAcc", numbered(kGainEntries)}, {"ID_Grid", numbered(kGridEntries)}};
    // Entries go in before the index is set, since index 0 needs a first entry to point at.
    for (const auto& [key, entries] : combos) {
        const QString name = QString::fromLatin1(key);
        tools.add(name, ToolKind::Combo, name);
        tools.setComboEntries(name, entries);
        tools.setComboIndex(name, 0);
    }
}

void FleetHarness::bind(int slot, const SlotSpec& spec)
{
    shelltest::FakeDeviceWindow& fake = window(slot);
    // Pads the slot to 14 digits, so slot 3 becomes "ZV00000000000003", and no two windows share a
    // key.
    fake.serial = QStringLiteral("ZV%1").arg(slot, 14, 10, QLatin1Char('0'));
    switch (spec.kind) {
    case SlotKind::Free:
        return;
    // Sets the state by hand instead of calling bindWindow(), which leaves the window halfway
    // through binding.
    case SlotKind::Binding:
        fake.members().indexPlot = static_cast<std::int16_t>(slot);
        fake.members().binding = shell::BindingState::Binding;
        return;
    // Bound under its slot number rather than the serial, so a test should ask the window for its
    // key.
    case SlotKind::File:
        shell.bindWindow(slot, QString::number(slot), true);
        return;
    // Falls through on purpose: a saving window is also acquiring, and both end in the same
    // binding as an idle one, with the engine flags set beforehand.
    case SlotKind::Saving:
        fake.engine.isSaving = true;
        [[fallthrough]];
    case SlotKind::Acquiring:
        fake.engine.isAcquiring = true;
        [[fallthrough]];
    case SlotKind::Idle:
        shell.bindWindow(slot, fake.serial);
        return;
    }
}

// Recorded calls are part of the text, so a command that calls a window counts as a change even if
// its tools look the same. The engine's radioOn and toDisplay are not in it; tests read those
// directly.
QString FleetHarness::stateOf(int slot)
{
    shelltest::FakeDeviceWindow& fake = window(slot);
    QStringList parts;
    for (const QString& key : fake.tools().keys())
        parts.append(toolState(fake.tools().tool(key)));
    parts.append(fake.memberCalls);
    parts.append(fake.banners);
    parts.append(QStringLiteral("engine %1 %2 %3 %4 flags %5")
                     .arg(fake.engine.rate)
                     .arg(fake.engine.siteIndex)
                     .arg(fake.engine.isSaving)
                     .arg(fake.engine.exporting)
                     .arg(fake.config.block2.recordFlags));
    return parts.join(u'\n');
}

QStringList FleetHarness::states()
{
    QStringList all;
    for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot)
        all.append(stateOf(slot));
    return all;
}

// The argument must come from states(), which holds one text per slot at that slot's index. The
// result is in ascending slot order.
std::vector<int> FleetHarness::changedSince(const QStringList& before)
{
    std::vector<int> changed;
    for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot) {
        if (stateOf(slot) != before.at(slot))
            changed.push_back(slot);
    }
    return changed;
}

std::int32_t FleetHarness::handlersActed()
{
    std::int32_t acted = 0;
    for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot)
        acted += window(slot).handlerActed;
    return acted;
}

// Looks at free and binding windows too, not only those a command may change.
bool FleetHarness::allKeysOn()
{
    for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot) {
        if (!window(slot).keys)
            return false;
    }
    return true;
}

}  // namespace fleettest
