#pragma once

#include "manager/fleet/commands/FleetWalk.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace shared {
struct DevicesInfoLink;
}

namespace shell {
class BridgeApi;
class DeviceWindowPort;
}  // namespace shell

namespace fleet {

// The naming and radio commands of idle instruments: alias, site, radio, and the site text
// typed in one window copied to the others. The empty key means every window they suit.
class FleetRecords {
public:
    struct Parts {
        const FleetWalk::Windows& windows;
        // The program's device-list record, handed whole to the bridge after each change.
        shared::DevicesInfoLink& record;
        shell::BridgeApi& bridge;
    };

    explicit FleetRecords(Parts parts) : parts_(parts) {}

    // A file window takes the alias in its title only: it has no entry of its own in the
    // device-list record.
    void setAlias(const QString& key, const QString& alias);
    void setSite(const QString& key, const QString& site);
    void setRadio(const QString& key, bool on);
    void setSiteTextAll(std::int16_t callerSlot, const QString& text);

private:
    enum class Name { Alias, Site };

    void setName(const QString& key, const QString& text, Name name);
    // The idle window of that key, or null.
    shell::DeviceWindowPort* findIdle(const QString& key) const;
    void forEachKey(bool withFiles, const std::function<void(const QString& key)>& command) const;
    // Writes a text field of the window's entry of the device-list record and hands the whole
    // record to the bridge; windows without a valid entry write nothing.
    void storeInRecord(shell::DeviceWindowPort& window, const QString& text, Name name);

    Parts parts_;
};

}  // namespace fleet
