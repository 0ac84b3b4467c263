#pragma once

#include "shared/DevicesInfoLink.h"

#include <cstdint>

namespace bridge {

// The bridge's three copies of the device list: currentList (what the program reads and hands
// back), scanList (one enumeration) and previousList (currentList before a merge), with the
// lookups by serial. Listed entries need not be contiguous, so every lookup walks all non-empty
// positions 0..63.
class DeviceLists {
public:
    static constexpr int kPositions = static_cast<int>(shared::DevicesInfoLink::kEntries);

    shared::DevicesInfoLink& current() { return current_; }
    const shared::DevicesInfoLink& current() const { return current_; }
    shared::DevicesInfoLink& scan() { return scan_; }
    shared::DevicesInfoLink& previous() { return previous_; }

    // The first listed position whose 16-character serial equals the text; -1 for NULL or none.
    int findSerial(const char* text) const;
    // -2 not listed, -1 listed but not held open (0x20), else the position. The 16 bytes are
    // compared exactly; a shorter text counts as NUL-padded.
    int findDeviceSlot(const char* serial) const;
    // Sets linkHandle of every listed entry with that serial; returns currentList's count.
    std::int32_t setLinkHandle(const char* serial, std::uint32_t handle);

    static bool listed(const shared::DevicesInfoLink& list, int position);
    static void copyEntry(const shared::DevicesInfoLink& from, int position, shared::DevicesInfoLink& to, int target);
    static void clearEntry(shared::DevicesInfoLink& list, int position);
    static std::uint32_t countListed(const shared::DevicesInfoLink& list);

private:
    shared::DevicesInfoLink current_{};
    shared::DevicesInfoLink scan_{};
    shared::DevicesInfoLink previous_{};
};

}  // namespace bridge
