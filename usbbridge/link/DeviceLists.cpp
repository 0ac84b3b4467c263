/*
 * Searches and edits device lists stored as parallel arrays, where one position across the arrays
 * describes one device. A position counts as listed when its flags are nonzero, and the searches
 * skip the others. The lookups work on current_, while the entry helpers take the lists they work
 * on.
 */
#include "usbbridge/link/DeviceLists.h"

#include <cstring>
#include <string_view>

namespace bridge {

namespace {

constexpr std::size_t kSerial = shared::DevicesInfoLink::kSerialSize;

std::string_view serialAt(const shared::DevicesInfoLink& list, int position)
{
    const auto& field = list.serial[static_cast<std::size_t>(position)];
    return std::string_view(field.data(), field.size());
}

}  // namespace

bool DeviceLists::listed(const shared::DevicesInfoLink& list, int position)
{
    return list.flags[static_cast<std::size_t>(position)] != 0;
}

int DeviceLists::findSerial(const char* text) const
{
    if (!text)
        return -1;
    // Reading one character past the serial size makes a longer text differ in length, so it
    // cannot match on its beginning alone.
    const std::string_view wanted(text, ::strnlen(text, kSerial + 1));
    for (int i = 0; i < kPositions; ++i) {
        if (listed(current_, i) && serialAt(current_, i) == wanted)
            return i;
    }
    return -1;
}

int DeviceLists::findDeviceSlot(const char* serial) const
{
    if (!serial)
        return -2;
    shared::DevicesInfoLink::Serial wanted{};
    // Unlike findSerial, this pads a short serial with zeros and cuts a long one to the field size
    // before comparing.
    std::memcpy(wanted.data(), serial, ::strnlen(serial, kSerial));
    for (int i = 0; i < kPositions; ++i) {
        // The first match decides: its position when open, -1 when listed but not open. -2 means
        // not listed or null.
        if (listed(current_, i) && current_.serial[static_cast<std::size_t>(i)] == wanted)
            return (current_.flags[static_cast<std::size_t>(i)] & shared::DevicesInfoLink::kFlagOpen) ? i : -1;
    }
    return -2;
}

std::int32_t DeviceLists::setLinkHandle(const char* serial, std::uint32_t handle)
{
    if (serial) {
        const std::string_view wanted(serial, ::strnlen(serial, kSerial + 1));
        // Runs on after a match, so every listed position with this serial gets the handle.
        for (int i = 0; i < kPositions; ++i) {
            if (listed(current_, i) && serialAt(current_, i) == wanted)
                current_.linkHandle[static_cast<std::size_t>(i)] = handle;
        }
    }
    // The count comes back even when nothing matched, so it does not tell whether a handle was
    // stored.
    return static_cast<std::int32_t>(current_.count);
}

// A per-position array added to the record must be copied here too, or entries will move without
// it and clearEntry will leave it untouched. The list's count is not adjusted.
void DeviceLists::copyEntry(const shared::DevicesInfoLink& from, int position, shared::DevicesInfoLink& to, int target)
{
    const auto i = static_cast<std::size_t>(position);
    const auto j = static_cast<std::size_t>(target);
    to.linkHandle[j] = from.linkHandle[i];
    to.flags[j] = from.flags[i];
    to.state[j] = from.state[i];
    to.moduleLinked[j] = from.moduleLinked[i];
    to.reserved[j] = from.reserved[i];
    to.serial[j] = from.serial[i];
    to.version[j] = from.version[i];
    to.site[j] = from.site[i];
}

void DeviceLists::clearEntry(shared::DevicesInfoLink& list, int position)
{
    static const shared::DevicesInfoLink empty{};
    copyEntry(empty, 0, list, position);
}

std::uint32_t DeviceLists::countListed(const shared::DevicesInfoLink& list)
{
    // Counted from the flags, independently of the record's own count field.
    std::uint32_t count = 0;
    for (int i = 0; i < kPositions; ++i)
        count += listed(list, i) ? 1 : 0;
    return count;
}

}  // namespace bridge
