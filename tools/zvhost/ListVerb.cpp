/*
 * Loads the bridge library, runs one enumeration and prints the resulting device list. The exports
 * are looked up by name and called in a fixed order: program, initialisation, receiver handle,
 * paths, log, enumeration, copy of the list, teardown. A BridgeReceiver takes the bridge's
 * messages and log text in between, and events are pumped until it has seen the list. A failed
 * initialisation skips only the enumeration.
 */
#include "tools/zvhost/ListVerb.h"

#include "iozelvark/control/BridgeLibrary.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"
#include "tools/zvhost/BridgeReceiver.h"
#include "usbbridge/UsbBridgeZelvark.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace zvhost {

namespace {

constexpr std::int32_t kListProgramId = 7;
constexpr std::int32_t kProgramIdWithNodeDump = 8;
// The bridge posts before getListDevices returns; this only bounds a bridge that never does.
constexpr std::chrono::milliseconds kListVerbTimeout{10000};

// Lets a unique_ptr unload the library on every return from run(); it is not called for a null
// handle.
struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

// Fn is a function type taken by decltype from the bridge's header, which keeps the pointer in
// step with the declaration. Null means that the library lacks the name.
template <typename Fn>
Fn* entry(const Library& library, const char* name)
{
    return reinterpret_cast<Fn*>(dlsym(library.get(), name));
}

std::string fieldText(const char* data, std::size_t size)
{
    std::string text(data, size);
    // The explicit length puts the NUL in the set beside the blank, so a field padded with either
    // or both is cut after its last other character.
    const auto last = text.find_last_not_of(std::string(" \0", 2));
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

template <std::size_t N>
std::string fieldText(const std::array<char, N>& field)
{
    return fieldText(field.data(), N);
}

std::string hexByte(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

int ListVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    bool printLog = false;
    bool dumpNodes = false;
    // The options may come in any order; an unknown one ends the verb before anything is loaded.
    for (const std::string& argument : arguments) {
        if (argument == "--log") {
            printLog = true;
        } else if (argument == "--nodes") {
            dumpNodes = true;
        } else {
            err << "usage: zvhost " << kSynopsis << "\n";
            return VerbTable::kUsageError;
        }
    }
    // Declared before the receiver, so the library is unloaded after the receiver is gone.
    // RTLD_NOW makes unresolved functions fail here and not at a later call.
    const Library library(dlopen(iozelvark::BridgeLibrary::chosenName().c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        err << "zvhost: cannot load the bridge: " << dlerror() << "\n";
        return 1;
    }
    const auto setProgramFn = entry<decltype(setProgram)>(library, "setProgram");
    const auto initFn = entry<decltype(initDLL)>(library, "initDLL");
    const auto setWindowFn = entry<decltype(setHandleZV)>(library, "setHandleZV");
    const auto setPathsFn = entry<decltype(setPathFile)>(library, "setPathFile");
    const auto setLogFn = entry<decltype(setHandleLog)>(library, "setHandleLog");
    const auto listFn = entry<decltype(getListDevices)>(library, "getListDevices");
    const auto copyListFn = entry<decltype(getDevicesInfoLink)>(library, "getDevicesInfoLink");
    const auto destroyFn = entry<decltype(destroyDLL)>(library, "destroyDLL");
    // Checked together before the first call, so a library that lacks one of them is never left
    // half started.
    if (!setProgramFn || !initFn || !setWindowFn || !setPathsFn || !setLogFn || !listFn || !copyListFn || !destroyFn) {
        err << "zvhost: " << iozelvark::BridgeLibrary::chosenName() << " lacks an export\n";
        return 1;
    }

    BridgeReceiver receiver([&](const std::string& text) {
        if (printLog)
            out << "log " << text << "\n";
    });
    setProgramFn(dumpNodes ? kProgramIdWithNodeDump : kListProgramId, 0, 0);
    const std::int32_t initResult = initFn();
    out << "initDLL " << initResult << "\n";
    // The receiver must be known before the enumeration, whose end is reported to it.
    setWindowFn(receiver.handle());
    setPathsFn("", "", "", "");
    setLogFn(receiver.ring());
    if (initResult == 0) {
        listFn();
        // A timeout is not treated as an error: the list is copied and printed as it stands.
        platform::pumpUntil([&] { return receiver.devicesListed(); }, kListVerbTimeout);
    }
    auto list = std::make_unique<shared::DevicesInfoLink>();
    copyListFn(list.get());
    printList(*list, out);
    // The handle is withdrawn before the teardown, while the receiver still exists.
    setWindowFn(0);
    destroyFn();
    return 0;
}

void ListVerb::printList(const shared::DevicesInfoLink& list, std::ostream& out)
{
    out << "count " << list.count << "\n";
    out << "openCount " << list.openCount << "\n";
    // The printed number is the slot and not a running count: with slots 0 and 3 in use the lines
    // read "entry 0" and "entry 3".
    for (std::size_t p = 0; p < shared::DevicesInfoLink::kEntries; ++p) {
        if (list.flags[p] == 0)
            continue;
        const std::string entry = "entry " + std::to_string(p) + " ";
        out << entry << "serial " << fieldText(list.serial[p]) << "\n";
        out << entry << "flags " << hexByte(list.flags[p]) << "\n";
        out << entry << "state " << list.state[p] << "\n";
        out << entry << "moduleLinked " << list.moduleLinked[p] << "\n";
        out << entry << "version " << fieldText(list.version[p]) << "\n";
        out << entry << "site " << fieldText(list.site[p].site) << "\n";
        out << entry << "alias " << fieldText(list.site[p].alias) << "\n";
    }
}

}  // namespace zvhost
