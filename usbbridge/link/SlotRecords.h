#pragma once

#include "shared/WireRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

// What the bridge keeps per device slot beside the lists: the last InfoBlock and (adjusted)
// StatusBlock, the sample counter, a drain buffer, the instrument's header image, the path of
// the slot's recording file and the stored values of setTimerZV and setHandleBufferVolt.
struct SlotRecord {
    static constexpr std::size_t kDrainSize = 32 * 1024;
    // The instrument's header region (64 sectors) lies at 0x4000 of a 0xC000-byte image.
    static constexpr std::size_t kHeaderImageSize = 0xC000;
    static constexpr std::size_t kHeaderRegionOffset = 0x4000;
    static constexpr std::size_t kChannels = 64;

    shared::WordSumRecord info{};
    shared::WordSumRecord status{};
    std::uint32_t sampleCounter = 0;
    std::vector<std::uint8_t> drain = std::vector<std::uint8_t>(kDrainSize);
    std::vector<std::uint8_t> headerImage = std::vector<std::uint8_t>(kHeaderImageSize);
    // The recording file of the slot: a download's target, or the test recording linked as slot 0.
    std::string path;
    std::int32_t timerSingle = 0;
    std::int32_t timerModules = 0;
    std::array<void*, kChannels> voltBuffers{};
};

class SlotRecords {
public:
    static constexpr int kSlots = 64;

    static bool valid(int slot) { return slot >= 0 && slot < kSlots; }

    SlotRecord& operator[](int slot) { return slots_[static_cast<std::size_t>(slot)]; }
    const SlotRecord& operator[](int slot) const { return slots_[static_cast<std::size_t>(slot)]; }

private:
    std::vector<SlotRecord> slots_ = std::vector<SlotRecord>(kSlots);
};

}  // namespace bridge
