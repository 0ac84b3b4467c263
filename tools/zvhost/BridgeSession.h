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

    // Required: initDLL must succeed. Optional: as the program goes on without the driver, the
    // list is then left empty.
    enum class Instruments { Required, Optional };

    // nullptr after printing why on err.
    static std::unique_ptr<BridgeSession> start(BridgeReceiver& receiver, std::ostream& err,
                                                Instruments instruments = Instruments::Required);

    ~BridgeSession();
    BridgeSession(const BridgeSession&) = delete;
    BridgeSession& operator=(const BridgeSession&) = delete;

    const Exports& exports() const;
    // Any other export by name; nullptr when the library lacks it.
    template <typename Fn>
    Fn entry(const char* name) const
    {
        return reinterpret_cast<Fn>(symbol(name));
    }
    // The serial as the device list holds it: blank-padded to 16 characters.
    static std::string listSerial(const std::string& serial);

private:
    struct Library;
    BridgeSession(std::unique_ptr<Library> library, Exports exports);
    void* symbol(const char* name) const;

    std::unique_ptr<Library> library_;
    Exports exports_;
};

}  // namespace zvhost
