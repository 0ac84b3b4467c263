#pragma once

#include "platform/d2xx/D2xxTypes.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform::d2xx {

// One reference to the process's D2XX library, loaded by name with dlopen: the file named by
// ZELVARK_D2XX, else "libftd2xx.so". The loader is reference-counted by the system, so every
// holder shares one library instance and its handles. When the library or any entry point is
// missing, loaded() is false and every call returns FT_OTHER_ERROR without calling anything.
class D2xxLibrary {
public:
    D2xxLibrary();
    explicit D2xxLibrary(const std::string& fileName);
    ~D2xxLibrary();
    D2xxLibrary(const D2xxLibrary&) = delete;
    D2xxLibrary& operator=(const D2xxLibrary&) = delete;

    static std::string libraryName();

    bool loaded() const;

    // The time the instruments on the bus live in, for judging what they can have sent: the
    // library's own clock when it keeps one (a simulated bus, which may run faster than real
    // time, exports it as kBusClockEntry), else the machine's steady clock. Any thread.
    static constexpr const char* kBusClockEntry = "ZvSim_Now";
    std::chrono::duration<double, std::milli> busTime() const;

    FT_STATUS createDeviceInfoList(DWORD* count) const;
    FT_STATUS getDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) const;
    FT_STATUS open(int index, FT_HANDLE* handle) const;
    FT_STATUS openEx(PVOID arg, DWORD flags, FT_HANDLE* handle) const;
    FT_STATUS close(FT_HANDLE handle) const;
    FT_STATUS read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* received) const;
    FT_STATUS write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) const;
    FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) const;
    FT_STATUS purge(FT_HANDLE handle, ULONG mask) const;
    FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD* queued) const;

private:
    struct EntryPoints;
    void* module_ = nullptr;
    std::unique_ptr<EntryPoints> entries_;
};

// FT_HANDLE values mapped to 32-bit numbers for records that keep the 32-bit layout.
// Numbers are never reused within a process; 0 means no handle.
class HandleMap {
public:
    static std::uint32_t idOf(FT_HANDLE handle);
    // The number already given to handle, or 0 when the table does not know it; never adds one.
    static std::uint32_t knownIdOf(FT_HANDLE handle);
    static FT_HANDLE handleOf(std::uint32_t id);
    static void forget(std::uint32_t id);
};

}  // namespace platform::d2xx
