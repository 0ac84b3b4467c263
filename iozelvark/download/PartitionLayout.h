#pragma once

#include <cstdint>
#include <vector>

namespace iozelvark {

namespace protocol {
class HeaderImage;
}

// One sector range of a partition as the instrument's range transfer serves it.
struct RangeRequest {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // Leading bytes of the range that stay out of the file: the part of a frame whose start
    // the ring has overwritten.
    std::uint32_t skipBytes = 0;

    friend bool operator==(const RangeRequest&, const RangeRequest&) = default;
};

// Where a recording partition lies in the range address space and how its copy is laid out:
// 32 zero sectors, the header region up to the first data sector S, then the data ring of B
// sectors, of which A have been written. A ring that wrapped (A > B) is copied oldest part
// first, from its wrap sector W, and starts in the file on a whole frame.
class PartitionLayout {
public:
    static constexpr std::uint32_t kZeroSectors = 32;
    static constexpr std::uint32_t kSectorBytes = 512;
    static constexpr std::uint32_t kPatchSectors = 2;

    struct Fields {
        std::uint32_t base = 0;      // S
        std::uint32_t written = 0;   // A
        std::uint32_t capacity = 0;  // B
        std::uint32_t wrap = 0;      // W
        std::uint16_t channels = 0;
    };

    explicit PartitionLayout(const Fields& fields);
    static PartitionLayout of(const protocol::HeaderImage& header);

    bool empty() const { return fields_.written == 0; }
    bool wrapped() const { return fields_.written > fields_.capacity; }

    // The bytes the instrument sends: the header sectors and the recorded part of the ring.
    std::uint64_t totalBytes() const;
    // In the order their bytes go into the file; ranges without sectors are left out.
    std::vector<RangeRequest> requests() const;

    // A wrapped copy: the whole frames it holds, and those the ring overwrote (a frame cut by
    // the wrap counts as lost).
    std::uint64_t framesHeld() const;
    std::uint64_t lostFrames() const;
    // Writes those counts, and the wrap at the ring's end, into a wrapped copy's header.
    void patch(protocol::HeaderImage& header) const;
    std::uint32_t frameBytes() const { return 2u * fields_.channels; }
    // Where the samples begin in the copy.
    std::uint64_t dataOffset() const { return std::uint64_t{headerSectors()} * kSectorBytes; }
    // The whole frames a copy cut short after fileBytes holds.
    std::uint64_t framesIn(std::uint64_t fileBytes) const;
    // Writes those into the header of a copy cut short, with a wrapped ring's lost frames.
    void patchCut(protocol::HeaderImage& header, std::uint64_t framesCopied) const;
    // The header's first 1,024 bytes lie in the copy's header sectors (S >= 2), so that the
    // patch cannot land on samples.
    bool headerHoldsPatch() const { return fields_.base >= kPatchSectors; }

private:
    std::uint64_t overwrittenBytes() const;
    std::uint32_t leadingSkip() const;
    std::uint32_t headerSectors() const { return fields_.base + kZeroSectors; }

    Fields fields_;
};

}  // namespace iozelvark
