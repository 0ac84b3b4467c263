/*
 * Loads a D2XX library at run time, looks up its functions by name and forwards calls to them. The
 * constructor publishes the function table only once every required name has been found, and the
 * forwarding methods test that one pointer before each call. Statuses from the library go back to
 * the caller unchanged. Separately, HandleMap keeps a process-wide, mutex-guarded table that pairs
 * handles with numbers; it is independent of any D2xxLibrary object, and closing a handle does not
 * remove its entry.
 */
#include "platform/d2xx/D2xxLibrary.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform::d2xx {

// Once entries_ holds this table, all pointers but busClock are non-null, so the forwarding
// methods check entries_ and not the single pointer.
struct D2xxLibrary::EntryPoints {
    PFN_FT_CreateDeviceInfoList createDeviceInfoList = nullptr;
    PFN_FT_GetDeviceInfoList getDeviceInfoList = nullptr;
    PFN_FT_Open open = nullptr;
    PFN_FT_OpenEx openEx = nullptr;
    PFN_FT_Close close = nullptr;
    PFN_FT_Read read = nullptr;
    PFN_FT_Write write = nullptr;
    PFN_FT_SetTimeouts setTimeouts = nullptr;
    PFN_FT_Purge purge = nullptr;
    PFN_FT_GetQueueStatus getQueueStatus = nullptr;
    // Optional: the bus's own clock in milliseconds.
    double (*busClock)() = nullptr;
};

namespace {

// Fn is deduced from the target, so the untyped address takes the signature of the field it is
// stored in. A missing name leaves the target null.
template <typename Fn>
bool resolve(void* module, const char* name, Fn& target)
{
    target = reinterpret_cast<Fn>(dlsym(module, name));
    return target != nullptr;
}

}  // namespace

D2xxLibrary::D2xxLibrary() : D2xxLibrary(libraryName()) {}

D2xxLibrary::D2xxLibrary(const std::string& fileName)
{
    // RTLD_NOW makes an unresolvable symbol fail here and not at some later call; RTLD_LOCAL keeps
    // the library's names from resolving symbols of libraries loaded afterwards.
    module_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_)
        return;
    auto entries = std::make_unique<EntryPoints>();
    const bool complete = resolve(module_, "FT_CreateDeviceInfoList", entries->createDeviceInfoList)
        && resolve(module_, "FT_GetDeviceInfoList", entries->getDeviceInfoList)
        && resolve(module_, "FT_Open", entries->open)
        && resolve(module_, "FT_OpenEx", entries->openEx)
        && resolve(module_, "FT_Close", entries->close)
        && resolve(module_, "FT_Read", entries->read)
        && resolve(module_, "FT_Write", entries->write)
        && resolve(module_, "FT_SetTimeouts", entries->setTimeouts)
        && resolve(module_, "FT_Purge", entries->purge)
        && resolve(module_, "FT_GetQueueStatus", entries->getQueueStatus);
    // The partly filled table is freed on return, while module_ stays set so that the destructor
    // still closes the library.
    if (!complete)
        return;
    // The result is ignored on purpose: without this name busClock stays null and busTime uses the
    // steady clock.
    resolve(module_, kBusClockEntry, entries->busClock);
    entries_ = std::move(entries);
}

D2xxLibrary::~D2xxLibrary()
{
    if (module_)
        dlclose(module_);
}

std::string D2xxLibrary::libraryName()
{
    const char* named = std::getenv("ZELVARK_D2XX");
    // A variable that is set but empty counts as not set.
    return named && *named ? named : "libftd2xx.so";
}

bool D2xxLibrary::loaded() const
{
    return entries_ != nullptr;
}

std::chrono::duration<double, std::milli> D2xxLibrary::busTime() const
{
    // The two clocks need not share a zero point, so only times taken from the same clock can be
    // subtracted.
    if (entries_ && entries_->busClock)
        return std::chrono::duration<double, std::milli>(entries_->busClock());
    return std::chrono::steady_clock::now().time_since_epoch();
}

FT_STATUS D2xxLibrary::createDeviceInfoList(DWORD* count) const
{
    return entries_ ? entries_->createDeviceInfoList(count) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::getDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) const
{
    return entries_ ? entries_->getDeviceInfoList(nodes, count) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::open(int index, FT_HANDLE* handle) const
{
    return entries_ ? entries_->open(index, handle) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::openEx(PVOID arg, DWORD flags, FT_HANDLE* handle) const
{
    return entries_ ? entries_->openEx(arg, flags, handle) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::close(FT_HANDLE handle) const
{
    return entries_ ? entries_->close(handle) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* received) const
{
    return entries_ ? entries_->read(handle, buffer, count, received) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) const
{
    // The C interface takes a non-const buffer but never writes to it.
    return entries_ ? entries_->write(handle, const_cast<void*>(buffer), count, written) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) const
{
    return entries_ ? entries_->setTimeouts(handle, readMs, writeMs) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::purge(FT_HANDLE handle, ULONG mask) const
{
    return entries_ ? entries_->purge(handle, mask) : FT_OTHER_ERROR;
}

FT_STATUS D2xxLibrary::getQueueStatus(FT_HANDLE handle, DWORD* queued) const
{
    return entries_ ? entries_->getQueueStatus(handle, queued) : FT_OTHER_ERROR;
}

namespace {

// The two maps mirror each other: every change adds to or removes from both under the mutex.
struct HandleTable {
    std::mutex mutex;
    std::uint32_t next = 1;
    std::map<std::uint32_t, FT_HANDLE> byId;
    std::map<FT_HANDLE, std::uint32_t> byHandle;
};

HandleTable& handleTable()
{
    // Built on first use, which the language makes thread-safe.
    static HandleTable table;
    return table;
}

}  // namespace

std::uint32_t HandleMap::idOf(FT_HANDLE handle)
{
    if (!handle)
        return 0;
    HandleTable& table = handleTable();
    const std::lock_guard lock(table.mutex);
    if (const auto found = table.byHandle.find(handle); found != table.byHandle.end())
        return found->second;
    // The counter never steps back: a handle that got 1, was forgotten and comes again gets a new
    // number, not 1.
    const std::uint32_t id = table.next++;
    table.byId.emplace(id, handle);
    table.byHandle.emplace(handle, id);
    return id;
}

std::uint32_t HandleMap::knownIdOf(FT_HANDLE handle)
{
    if (!handle)
        return 0;
    HandleTable& table = handleTable();
    const std::lock_guard lock(table.mutex);
    const auto found = table.byHandle.find(handle);
    return found == table.byHandle.end() ? 0 : found->second;
}

FT_HANDLE HandleMap::handleOf(std::uint32_t id)
{
    HandleTable& table = handleTable();
    const std::lock_guard lock(table.mutex);
    const auto found = table.byId.find(id);
    return found == table.byId.end() ? nullptr : found->second;
}

void HandleMap::forget(std::uint32_t id)
{
    HandleTable& table = handleTable();
    const std::lock_guard lock(table.mutex);
    if (const auto found = table.byId.find(id); found != table.byId.end()) {
        // The handle is read through found, so this erase must come before found itself is erased.
        table.byHandle.erase(found->second);
        table.byId.erase(found);
    }
}

}  // namespace platform::d2xx
