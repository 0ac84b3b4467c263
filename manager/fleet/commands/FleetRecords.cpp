/*
 * Changes the alias, site and radio setting of idle instruments and keeps the device-list record
 * in step with the names. A command with an empty key walks the windows and calls itself with each
 * serial; the keyed call finds the window, changes it, then writes the name into the record and
 * sends the whole record to the bridge. setSiteTextAll stands apart: it changes tool texts only
 * and touches neither engine nor record.
 */
#include "manager/fleet/commands/FleetRecords.h"

#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/windows/WindowLookup.h"
#include "shared/DevicesInfoLink.h"

namespace fleet {

namespace {

// Both "/data" and "/data/" with the name "Roof" give "/data/Roof".
QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

// An acquiring window gives null just as an unknown key does, so the commands skip both without a
// message.
shell::DeviceWindowPort* FleetRecords::findIdle(const QString& key) const
{
    const auto& windows = parts_.windows;
    const int slot = shell::WindowLookup::findWindowBySerial(windows, key);
    if (slot < 0)
        return nullptr;
    shell::DeviceWindowPort& window = *windows.at(static_cast<std::size_t>(slot));
    return window.control().acquiring() ? nullptr : &window;
}

// Acquiring windows are walked too; the keyed call drops them later through findIdle.
void FleetRecords::forEachKey(bool withFiles, const std::function<void(const QString& key)>& command) const
{
    FleetWalk::forEach(parts_.windows, withFiles ? WindowClass::InUse : WindowClass::Instrument,
        [&](shell::DeviceWindowPort& window) { command(window.getSerialNumber()); });
}

void FleetRecords::setAlias(const QString& key, const QString& alias)
{
    setName(key, alias, Name::Alias);
}

void FleetRecords::setSite(const QString& key, const QString& site)
{
    setName(key, site, Name::Site);
}

// The alias reaches file windows too; the site only instrument windows.
void FleetRecords::setName(const QString& key, const QString& text, Name name)
{
    if (key.isEmpty()) {
        forEachKey(name == Name::Alias, [&](const QString& each) { setName(each, text, name); });
        return;
    }
    shell::DeviceWindowPort* window = findIdle(key);
    if (!window)
        return;
    if (name == Name::Alias)
        window->setAlias(text);
    else
        window->setSite(text);
    storeInRecord(*window, text, name);
}

void FleetRecords::storeInRecord(shell::DeviceWindowPort& window, const QString& text, Name name)
{
    const shell::DeviceWindowMembers& members = window.members();
    // The index must lie between 0 and kEntries - 1 before it is used to pick the entry. A file
    // window stops here, after its title has already taken the alias.
    if (members.isFile || members.indexInfoLink < 0
        || static_cast<std::size_t>(members.indexInfoLink) >= shared::DevicesInfoLink::kEntries)
        return;
    shared::DevicesInfoLink& record = parts_.record;
    shared::NameData& entry = record.site.at(static_cast<std::size_t>(members.indexInfoLink));
    shell::setFixedText(name == Name::Alias ? entry.alias : entry.site, text);
    parts_.bridge.setDevicesInfoLink(record);
}

void FleetRecords::setRadio(const QString& key, bool on)
{
    if (key.isEmpty()) {
        forEachKey(false, [&](const QString& each) { setRadio(each, on); });
        return;
    }
    if (shell::DeviceWindowPort* window = findIdle(key))
        window->control().setRadio(on);
}

// Only the text moves; the engines get it when it is committed.
void FleetRecords::setSiteTextAll(std::int16_t callerSlot, const QString& text)
{
    // The window the text was typed in is left out, since it already shows it. Windows whose
    // indexPlot is -1 are in no class, so a callerSlot of -1 leaves out nobody.
    FleetWalk::forEach(
        parts_.windows, WindowClass::IdleInstrument,
        [&](shell::DeviceWindowPort& window) {
            FleetWalk::withKeysOff(window, [&] {
                shell::ToolSet& tools = window.tools();
                // The text is set first because the tooltip below is built from what the tool then
                // holds.
                tools.setText(QStringLiteral("ID_Site"), text);
                tools.tool(QStringLiteral("ID_Explorer"))
                    .setToolTip(joinPath(window.members().lastPath, tools.tool(QStringLiteral("ID_Site")).text()));
            });
        },
        [callerSlot](shell::DeviceWindowPort& window) { return window.members().indexPlot != callerSlot; });
}

}  // namespace fleet
