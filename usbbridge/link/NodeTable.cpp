/*
 * Translates slots into D2XX driver calls. The table stores handle numbers, not handles: adopt
 * gets the number from HandleMap when a node opens, and liveHandle turns it back into a handle for
 * each call. A library must be set and loaded first; until then the open calls report
 * FT_DEVICE_NOT_OPENED and the others FT_INVALID_HANDLE.
 */
#include "usbbridge/link/NodeTable.h"

#include "platform/d2xx/D2xxLibrary.h"

namespace bridge {

using platform::d2xx::FT_INVALID_HANDLE;
using platform::d2xx::FT_OK;
using platform::d2xx::HandleMap;

// The library is not owned and must stay alive while it is set. Stored handle numbers are left as
// they are.
void NodeTable::setLibrary(const platform::d2xx::D2xxLibrary* library)
{
    library_ = library;
}

bool NodeTable::libraryLoaded() const
{
    return library_ && library_->loaded();
}

const platform::d2xx::D2xxLibrary* NodeTable::library() const
{
    return library_;
}

bool NodeTable::valid(int slot)
{
    return slot >= 0 && slot < kSlots;
}

// Tells only that a number is stored, 0 meaning none; whether HandleMap still knows it shows in
// liveHandle.
bool NodeTable::hasHandle(int slot) const
{
    return libraryLoaded() && valid(slot) && handles_[static_cast<std::size_t>(slot)] != 0;
}

std::uint32_t NodeTable::handle(int slot) const
{
    return valid(slot) ? handles_[static_cast<std::size_t>(slot)] : 0;
}

void NodeTable::setLocation(int slot, std::optional<std::uint32_t> location)
{
    if (valid(slot))
        locations_[static_cast<std::size_t>(slot)] = location;
}

std::optional<std::uint32_t> NodeTable::location(int slot) const
{
    return valid(slot) ? locations_[static_cast<std::size_t>(slot)] : std::nullopt;
}

// The slot number doubles as the driver's device index.
FT_STATUS NodeTable::openByIndex(int slot)
{
    if (!libraryLoaded() || !valid(slot))
        return platform::d2xx::FT_DEVICE_NOT_OPENED;
    FT_HANDLE opened = nullptr;
    const FT_STATUS status = library_->open(slot, &opened);
    return adopt(slot, status, opened);
}

FT_STATUS NodeTable::openByLocation(int slot)
{
    // Also covers a slot out of range, for which location returns no value. A stored location of 0
    // still counts as one.
    const std::optional<std::uint32_t> where = location(slot);
    if (!libraryLoaded() || !where)
        return platform::d2xx::FT_DEVICE_NOT_OPENED;
    FT_HANDLE opened = nullptr;
    // FT_OpenEx expects the location id itself in the pointer argument, not the address of a
    // variable.
    const auto argument = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(*where));
    const FT_STATUS status = library_->openEx(argument, platform::d2xx::kOpenByLocation, &opened);
    return adopt(slot, status, opened);
}

// The slot must already be checked. A failed open leaves the old number in place; a successful one
// overwrites it without closing its node, so close comes first.
FT_STATUS NodeTable::adopt(int slot, FT_STATUS status, FT_HANDLE opened)
{
    if (status == FT_OK && opened)
        handles_[static_cast<std::size_t>(slot)] = HandleMap::idOf(opened);
    return status;
}

FT_STATUS NodeTable::close(int slot)
{
    const FT_HANDLE handle = liveHandle(slot);
    if (!handle)
        return FT_INVALID_HANDLE;
    const FT_STATUS status = library_->close(handle);
    // After a failed close the number stays, so the caller can try again or call forget.
    if (status == FT_OK)
        forget(slot);
    return status;
}

void NodeTable::forget(int slot)
{
    if (!valid(slot))
        return;
    // Comes before the zeroing, which loses the number.
    HandleMap::forget(handles_[static_cast<std::size_t>(slot)]);
    handles_[static_cast<std::size_t>(slot)] = 0;
}

FT_HANDLE NodeTable::liveHandle(int slot) const
{
    return hasHandle(slot) ? HandleMap::handleOf(handles_[static_cast<std::size_t>(slot)]) : nullptr;
}

FT_STATUS NodeTable::write(int slot, std::span<const std::uint8_t> bytes, DWORD& written) const
{
    // Cleared first so that the caller sees 0 bytes when the driver is not reached; read and
    // queueStatus do the same.
    written = 0;
    const FT_HANDLE handle = liveHandle(slot);
    return handle ? library_->write(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written)
                  : FT_STATUS{FT_INVALID_HANDLE};
}

FT_STATUS NodeTable::read(int slot, std::span<std::uint8_t> buffer, DWORD& received) const
{
    received = 0;
    const FT_HANDLE handle = liveHandle(slot);
    return handle ? library_->read(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &received)
                  : FT_STATUS{FT_INVALID_HANDLE};
}

FT_STATUS NodeTable::queueStatus(int slot, DWORD& queued) const
{
    queued = 0;
    const FT_HANDLE handle = liveHandle(slot);
    return handle ? library_->getQueueStatus(handle, &queued) : FT_STATUS{FT_INVALID_HANDLE};
}

FT_STATUS NodeTable::purge(int slot, ULONG mask) const
{
    const FT_HANDLE handle = liveHandle(slot);
    return handle ? library_->purge(handle, mask) : FT_STATUS{FT_INVALID_HANDLE};
}

FT_STATUS NodeTable::setTimeouts(int slot, ULONG milliseconds) const
{
    const FT_HANDLE handle = liveHandle(slot);
    // The one value serves as both the read and the write time-out.
    return handle ? library_->setTimeouts(handle, milliseconds, milliseconds) : FT_STATUS{FT_INVALID_HANDLE};
}

}  // namespace bridge
