/*
 * Builds made-up recordings for the bench tests and reads files back for comparison. The image is
 * put together in memory, with identity, channel count, rate, serial and results at fixed offsets,
 * and then written in one go. Tests call the same result formula to know what a loaded table must
 * contain.
 */
#include "tests/bridge/TestRecording.h"

#include "shared/ByteOrder.h"
#include "shared/TraceIdentity.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

namespace zvtest {

namespace {

constexpr std::size_t kChannelsAt = 0x402C;
constexpr std::size_t kRateAt = 0x402E;
constexpr std::size_t kSerialAt = 0x41F0;
constexpr std::size_t kSerialSize = 16;
constexpr std::size_t kResultsAt = 45364;
constexpr std::size_t kRecordSize = 14;
constexpr int kRecordedChannels = 8;
constexpr int kSteps = 25;

void putU16(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t value)
{
    // Low byte first whatever the host's order: 0xBEEF becomes EF BE.
    image[at] = static_cast<std::uint8_t>(value);
    image[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Text bytes from at, each byte pair exchanged when swapped.
void putText(std::vector<std::uint8_t>& image, std::size_t at, const std::string& text, bool swapped)
{
    const std::span<std::uint8_t> field(image.data() + at, text.size());
    std::copy(text.begin(), text.end(), field.begin());
    if (swapped)
        shared::swapTextPairs(field);
}

}  // namespace

float TestRecording::result(int channel, int step, int table)
{
    // Channel 2, step 3, table 1 gives 203 + 0.5 = 203.5. Quarters are exact in a float, so tests
    // may compare with equality, and no two places share a value.
    return static_cast<float>(channel * 100 + step) + static_cast<float>(table + 1) / 4;
}

std::vector<std::uint8_t> TestRecording::bytes() const
{
    // The vector starts zeroed, so bytes not set below are 0.
    std::vector<std::uint8_t> image(kHeaderSize + sampleBytes);
    putText(image, shared::kTraceIdentityOffset, identity, identitySwapped);
    putU16(image, kChannelsAt, channels);
    putU16(image, kRateAt, rate);
    std::string text = serial;
    // Pads a short serial with spaces and cuts a long one, so the field is filled exactly.
    text.resize(kSerialSize, ' ');
    putText(image, kSerialAt, text, true);
    // A channel beyond the seven the bench reads, so that reading too far shows.
    for (int c = 0; c < kRecordedChannels; ++c) {
        for (int i = 0; i < kSteps; ++i) {
            // Channel 1, step 2 is record 27, at 45364 + 14 * 27 = 45742.
            const std::size_t record = kResultsAt + kRecordSize * static_cast<std::size_t>(25 * c + i);
            for (int t = 0; t < 3; ++t) {
                const float value = result(c, i, t);
                std::memcpy(image.data() + record + 4 * static_cast<std::size_t>(t), &value, sizeof value);
            }
            // Fills the last two of the record's 14 bytes, so a reader using the wrong record size
            // picks up wrong values.
            putU16(image, record + 12, 0xBEEF);
        }
    }
    for (std::size_t i = kHeaderSize; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i);
    return image;
}

void TestRecording::write(const std::string& path) const
{
    const std::vector<std::uint8_t> image = bytes();
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace zvtest
