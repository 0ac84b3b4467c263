#pragma once

#include "tools/zvhost/BridgeReceiver.h"
#include "usbbridge/UsbBridgeZelvark.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace zvhost {

// The bridge loaded by name and started in the program's order, with its device list filled
// by one enumeration; destroyDLL and the unload follow when the session ends.
class BridgeSession {
public:
    struct Exports {
        decltype(&::getDevicesInfoLink) getDevicesInfoLink;
        decltype(&::setDevicesInfoLink) setDevicesInfoLink;
        decltype(&::zelvarkBeep) zelvarkBeep;
        decltype(&::setLocalTimeAll) setLocalTimeAll;
        decltype(&::setSchedule) setSchedule;
        decltype(&::addSecond) addSecond;
    };

    // nullptr after printing why on err.
    static std::unique_ptr<BridgeSession> start(BridgeReceiver& receiver, std::ostream& err);

    ~BridgeSession();
    BridgeSession(const BridgeSession&) = delete;
    BridgeSession& operator=(const BridgeSession&) = delete;

    const Exports& exports() const;
    // The serial as the device list holds it: blank-padded to 16 characters.
    static std::string listSerial(const std::string& serial);

private:
    struct Library;
    BridgeSession(std::unique_ptr<Library> library, Exports exports);

    std::unique_ptr<Library> library_;
    Exports exports_;
};

}  // namespace zvhost
