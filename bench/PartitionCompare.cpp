/*
 * Checks a trace file byte for byte against the simulated partition and stops at the first
 * difference, which it names in words. The header is compared first, then the data size, then the
 * ring's sectors in time order, read from file and memory in matching pieces. Success is set only
 * after every check has passed.
 */
#include "PartitionCompare.h"

#include "tests/support/SimMemory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace zvbench {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kLeadingSectors = 32;
// Pieces of 2048 x 512 bytes, 1 MiB, bound the memory one step needs.
constexpr std::uint32_t kChunkSectors = 2048;
// The header counts a wrapped download writes over the instrument's header.
constexpr std::size_t kPatchedFrom = 0x4000;
// Exclusive end: the range is 1024 bytes, sectors 32 and 33, directly after the leading sectors.
constexpr std::size_t kPatchedTo = 0x4400;

std::vector<std::uint8_t> readBytes(std::ifstream& file, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Shrinking to what was read makes a short file show as a short vector, and its end as an
    // empty one.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

}  // namespace

// Keeps a reference to memory, which must outlive this object.
PartitionCompare::PartitionCompare(const zvtest::SimMemory& memory, int node, int partition, const Layout& layout)
    : memory_(memory), node_(node), partition_(partition), layout_(layout)
{
}

PartitionCompare::Result PartitionCompare::compare(const std::string& path) const
{
    Result result;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        result.difference = "no file";
        return result;
    }
    const bool wrapped = layout_.written > layout_.length;
    const std::uint32_t headerSectors = layout_.base + kLeadingSectors;
    const std::vector<std::uint8_t> header = readBytes(file, std::size_t{headerSectors} * kSector);
    std::vector<std::uint8_t> expected = memory_.rangeSectors(node_, partition_, 0, headerSectors);
    if (header.size() != expected.size()) {
        result.difference = "header short";
        return result;
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] != expected[i] && !(wrapped && i >= kPatchedFrom && i < kPatchedTo)) {
            result.difference = "header byte " + std::to_string(i);
            return result;
        }
    }

    // The ring in time order: from W on once wrapped, then from its start. A copy may leave out
    // the bytes before the first whole frame of a wrapped ring, less than a frame.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts;
    // With length 100 and wrap 30 the parts are sectors 30 to 99, then 0 to 29. The subtraction is
    // unsigned, so wrap must not exceed length.
    if (wrapped)
        parts = {{layout_.wrap, layout_.length - layout_.wrap}, {0, layout_.wrap}};
    else
        parts = {{0, layout_.written}};
    // Two bytes per channel; at least one channel is assumed, so the divisions below never divide
    // by zero.
    const std::uint64_t frameBytes = 2u * static_cast<std::uint64_t>(std::max(layout_.channels, 1));
    const std::uint64_t ringBytes = std::uint64_t{std::min(layout_.written, layout_.length)} * kSector;
    const std::uint64_t fileBytes = std::filesystem::file_size(path);
    const std::uint64_t dataBytes = fileBytes - std::min<std::uint64_t>(fileBytes, header.size());
    // The first test keeps the unsigned subtraction in the second from wrapping. A ring of 51200
    // bytes with 6-byte frames accepts 51195 to 51200 data bytes.
    if (dataBytes > ringBytes || ringBytes - dataBytes >= frameBytes) {
        result.difference = "size " + std::to_string(fileBytes);
        return result;
    }
    std::uint64_t skip = ringBytes - dataBytes;
    std::uint64_t offset = 0;
    for (const auto& [first, count] : parts) {
        for (std::uint32_t done = 0; done < count; done += kChunkSectors) {
            const std::uint32_t sectors = std::min(kChunkSectors, count - done);
            expected = memory_.rangeSectors(node_, partition_, headerSectors + first + done, sectors);
            // Only the first piece starts late, by the bytes the file left out; exchange clears
            // skip for the rest.
            const auto from = static_cast<std::ptrdiff_t>(std::exchange(skip, 0));
            const std::vector<std::uint8_t> got = readBytes(file, expected.size() - static_cast<std::size_t>(from));
            // The shorter range ends the search, so a short read counts as a difference at its
            // first absent byte.
            const auto differs = std::mismatch(expected.begin() + from, expected.end(), got.begin(), got.end());
            if (differs.first != expected.end()) {
                // Counted from the file's first data byte: byte 1000 with 6-byte frames is frame
                // 166.
                const auto at = offset + static_cast<std::uint64_t>(differs.first - expected.begin() - from);
                result.difference = "frame " + std::to_string(at / frameBytes);
                return result;
            }
            offset += got.size();
        }
    }
    if (!readBytes(file, 1).empty()) {
        result.difference = "bytes after the ring";
        return result;
    }
    result.identical = true;
    result.frames = offset / frameBytes;
    return result;
}

}  // namespace zvbench
