/*
 * Loads the bridge library, sets it up in a fixed order and hands out its functions. start
 * resolves the exports first, then initialises, passes the receiver's handle and log ring, and
 * waits for the device list. The bridge is given the receiver's own ring, so the receiver must
 * outlive the session; declaring it first does that. Destroying the session shuts the bridge down
 * and unloads it.
 */
#include "tools/zvhost/BridgeSession.h"

#include "iozelvark/control/BridgeLibrary.h"
#include "platform/sync/PumpUntil.h"

#include <dlfcn.h>

#include <ostream>

namespace zvhost {

namespace {

constexpr std::int32_t kProgramId = 7;
constexpr std::chrono::milliseconds kListTimeout{10000};
constexpr std::size_t kSerialSize = 16;

}  // namespace

// Owns the loaded module. It also covers a start that gives up halfway, since any return after its
// creation runs the destructor.
struct BridgeSession::Library {
    explicit Library(void* module) : module(module) {}
    ~Library()
    {
        // The window handle is cleared first, then the bridge is shut down, and only then is its
        // code unloaded. Each export is looked up and checked here because this also runs when the
        // library turned out to lack some.
        if (auto* const unset = reinterpret_cast<decltype(&::setHandleZV)>(dlsym(module, "setHandleZV")))
            unset(0);
        if (auto* const destroy = reinterpret_cast<decltype(&::destroyDLL)>(dlsym(module, "destroyDLL")))
            destroy();
        dlclose(module);
    }
    // A copy would shut down and close the same module a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <typename Fn>
    Fn entry(const char* name) const
    {
        return reinterpret_cast<Fn>(dlsym(module, name));
    }

    void* const module;
};

std::unique_ptr<BridgeSession> BridgeSession::start(BridgeReceiver& receiver, std::ostream& err,
                                                    Instruments instruments)
{
    void* const module = dlopen(iozelvark::BridgeLibrary::chosenName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        err << "zvhost: cannot load the bridge: " << dlerror() << "\n";
        return nullptr;
    }
    auto library = std::make_unique<Library>(module);
    const auto setProgramFn = library->entry<decltype(&::setProgram)>("setProgram");
    const auto initFn = library->entry<decltype(&::initDLL)>("initDLL");
    const auto setWindowFn = library->entry<decltype(&::setHandleZV)>("setHandleZV");
    const auto setPathsFn = library->entry<decltype(&::setPathFile)>("setPathFile");
    const auto setLogFn = library->entry<decltype(&::setHandleLog)>("setHandleLog");
    const auto listFn = library->entry<decltype(&::getListDevices)>("getListDevices");
    const Exports exports{
        library->entry<decltype(&::getDevicesInfoLink)>("getDevicesInfoLink"),
        library->entry<decltype(&::setDevicesInfoLink)>("setDevicesInfoLink"),
        library->entry<decltype(&::zelvarkBeep)>("zelvarkBeep"),
        library->entry<decltype(&::setLocalTimeAll)>("setLocalTimeAll"),
        library->entry<decltype(&::setSchedule)>("setSchedule"),
        library->entry<decltype(&::addSecond)>("addSecond"),
    };
    // All are checked before the first call, so a library lacking one is refused before it has
    // been set up at all.
    if (!setProgramFn || !initFn || !setWindowFn || !setPathsFn || !setLogFn || !listFn || !exports.getDevicesInfoLink
        || !exports.setDevicesInfoLink || !exports.zelvarkBeep || !exports.setLocalTimeAll || !exports.setSchedule
        || !exports.addSecond) {
        err << "zvhost: " << iozelvark::BridgeLibrary::chosenName() << " lacks an export\n";
        return nullptr;
    }
    setProgramFn(kProgramId, 0, 0);
    const std::int32_t init = initFn();
    // With Optional, a failed initialisation still yields a session, for exports that need no
    // instrument.
    if (init != 0 && instruments == Instruments::Required) {
        err << "zvhost: initDLL " << init << "\n";
        return nullptr;
    }
    setWindowFn(receiver.handle());
    setPathsFn("", "", "", "");
    setLogFn(receiver.ring());
    // The list is requested only after a good initialisation, and after the handle is set, since
    // its arrival is announced there.
    if (init == 0) {
        listFn();
        // The wait's outcome is not checked: after ten seconds without the list the session is
        // returned anyway, and a caller may find no instruments in it.
        platform::pumpUntil([&] { return receiver.devicesListed(); }, kListTimeout);
    }
    return std::unique_ptr<BridgeSession>(new BridgeSession(std::move(library), exports));
}

BridgeSession::BridgeSession(std::unique_ptr<Library> library, Exports exports)
    : library_(std::move(library)), exports_(exports)
{
}

// Defined here because Library is complete only in this file, and unique_ptr needs the complete
// type to delete it.
BridgeSession::~BridgeSession() = default;

// Null when the library has no such name, so callers must test the result before calling it.
void* BridgeSession::symbol(const char* name) const
{
    return dlsym(library_->module, name);
}

const BridgeSession::Exports& BridgeSession::exports() const
{
    return exports_;
}

std::string BridgeSession::listSerial(const std::string& serial)
{
    // Brings the serial to exactly 16 characters: "AB12" gets 12 trailing spaces, and a longer
    // text is cut after the 16th.
    std::string padded = serial.substr(0, kSerialSize);
    padded.resize(kSerialSize, ' ');
    return padded;
}

}  // namespace zvhost
