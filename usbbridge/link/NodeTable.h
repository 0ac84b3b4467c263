#pragma once

#include "platform/d2xx/D2xxTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::d2xx {
class D2xxLibrary;
}

namespace bridge {

// The D2XX node each slot talks through: its handle number from the process's handle table
// and the location id from the last scan. A slot without a handle number, or with one the table
// no longer knows, never reaches the driver: its calls fail with FT_INVALID_HANDLE.
class NodeTable {
public:
    static constexpr int kSlots = 64;

    void setLibrary(const platform::d2xx::D2xxLibrary* library);
    bool libraryLoaded() const;
    const platform::d2xx::D2xxLibrary* library() const;

    bool hasHandle(int slot) const;
    std::uint32_t handle(int slot) const;

    void setLocation(int slot, std::optional<std::uint32_t> location);
    std::optional<std::uint32_t> location(int slot) const;

    FT_STATUS openByIndex(int slot);
    FT_STATUS openByLocation(int slot);
    FT_STATUS close(int slot);
    // Drops the slot's handle number without calling the driver (after a close that failed
    // because the node is gone).
    void forget(int slot);

    FT_STATUS write(int slot, std::span<const std::uint8_t> bytes, DWORD& written) const;
    FT_STATUS read(int slot, std::span<std::uint8_t> buffer, DWORD& received) const;
    FT_STATUS queueStatus(int slot, DWORD& queued) const;
    FT_STATUS purge(int slot, ULONG mask) const;
    FT_STATUS setTimeouts(int slot, ULONG milliseconds) const;

private:
    static bool valid(int slot);
    FT_HANDLE liveHandle(int slot) const;
    FT_STATUS adopt(int slot, FT_STATUS status, FT_HANDLE opened);

    const platform::d2xx::D2xxLibrary* library_ = nullptr;
    std::array<std::uint32_t, kSlots> handles_{};
    std::array<std::optional<std::uint32_t>, kSlots> locations_{};
};

}  // namespace bridge
