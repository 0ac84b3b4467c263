// The D2XX entry points, exported under the names and signatures that the loader resolves.

#include "platform/d2xx/D2xxTypes.h"
#include "standin/bus/Bus.h"
#include "standin/bus/Node.h"
#include "standin/exports/DriverCallTime.h"

#include <new>
#include <span>
#include <type_traits>

// extern "C" keeps the names unmangled, so a lookup by plain name finds them; default visibility
// exports them even when the build hides symbols.
#define ZV_D2XX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace platform::d2xx;
using standin::Bus;
using standin::Node;

// Nothing may escape into a C caller; running out of memory is the one failure expected.
template <typename Operation>
FT_STATUS guarded(Operation&& operation) noexcept
{
    // Declared outside the try, so it outlives the handler and a call that ends in bad_alloc is
    // timed too. Any other exception meets noexcept and ends the process.
    const standin::DriverCallTime timed;
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return FT_INSUFFICIENT_RESOURCES;
    }
}

// Finds the node that handle belongs to and runs operation on it, all inside guarded(), so the
// lookup is timed and its bad_alloc caught as well. Without a node, operation is not run.
template <typename Operation>
FT_STATUS onNode(FT_HANDLE handle, Operation&& operation) noexcept
{
    return guarded([&] {
        const auto node = Bus::instance().nodeOf(handle);
        return node ? operation(*node) : FT_STATUS{FT_INVALID_HANDLE};
    });
}

}  // namespace

ZV_D2XX_EXPORT FT_STATUS FT_CreateDeviceInfoList(DWORD* count)
{
    // Tested before guarded(), so a rejected call adds nothing to the driver time.
    if (!count)
        return FT_INVALID_PARAMETER;
    return guarded([&] {
        *count = static_cast<DWORD>(Bus::instance().nodeCount());
        return FT_STATUS{FT_OK};
    });
}

ZV_D2XX_EXPORT FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count)
{
    return guarded([&] { return Bus::instance().deviceInfoList(nodes, count); });
}

ZV_D2XX_EXPORT FT_STATUS FT_Open(int index, FT_HANDLE* handle)
{
    return guarded([&] { return Bus::instance().open(index, handle); });
}

ZV_D2XX_EXPORT FT_STATUS FT_OpenEx(PVOID argument, DWORD flags, FT_HANDLE* handle)
{
    return guarded([&] { return Bus::instance().openEx(argument, flags, handle); });
}

ZV_D2XX_EXPORT FT_STATUS FT_Close(FT_HANDLE handle)
{
    // Goes through the Bus like opening, not through onNode() like the calls that use an open
    // handle.
    return guarded([&] { return Bus::instance().close(handle); });
}

ZV_D2XX_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD received)
{
    // A null buffer passes only with count 0. The received count is zeroed before the handle is
    // looked up, so a call on an unknown handle still reports 0 bytes.
    if (!received || (!buffer && count))
        return FT_INVALID_PARAMETER;
    *received = 0;
    return onNode(handle, [&](Node& node) {
        return node.read(handle, std::span(static_cast<std::uint8_t*>(buffer), count), *received);
    });
}

ZV_D2XX_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD written)
{
    if (!written || (!buffer && count))
        return FT_INVALID_PARAMETER;
    *written = 0;
    return onNode(handle, [&](Node& node) {
        // The D2XX signature has no const; the cast gives the node a read-only view of the
        // caller's bytes.
        return node.write(handle, std::span(static_cast<const std::uint8_t*>(buffer), count), *written);
    });
}

// Writes never block in the simulation, so the write time-out has nothing to bound.
ZV_D2XX_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG /*writeMs*/)
{
    return onNode(handle, [&](Node& node) { return node.setReadTimeout(handle, readMs); });
}

ZV_D2XX_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask)
{
    return onNode(handle, [&](Node& node) { return node.purge(handle, mask); });
}

ZV_D2XX_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* queued)
{
    if (!queued)
        return FT_INVALID_PARAMETER;
    return onNode(handle, [&](Node& node) { return node.queueStatus(handle, *queued); });
}

// A symbol looked up by name carries no type, so a signature that differs from its PFN type has to
// fail here, at compile time.
static_assert(std::is_same_v<decltype(&FT_CreateDeviceInfoList), PFN_FT_CreateDeviceInfoList>);
static_assert(std::is_same_v<decltype(&FT_GetDeviceInfoList), PFN_FT_GetDeviceInfoList>);
static_assert(std::is_same_v<decltype(&FT_Open), PFN_FT_Open>);
static_assert(std::is_same_v<decltype(&FT_OpenEx), PFN_FT_OpenEx>);
static_assert(std::is_same_v<decltype(&FT_Close), PFN_FT_Close>);
static_assert(std::is_same_v<decltype(&FT_Read), PFN_FT_Read>);
static_assert(std::is_same_v<decltype(&FT_Write), PFN_FT_Write>);
static_assert(std::is_same_v<decltype(&FT_SetTimeouts), PFN_FT_SetTimeouts>);
static_assert(std::is_same_v<decltype(&FT_Purge), PFN_FT_Purge>);
static_assert(std::is_same_v<decltype(&FT_GetQueueStatus), PFN_FT_GetQueueStatus>);
