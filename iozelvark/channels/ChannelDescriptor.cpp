/*
 * Builds one 32-byte channel descriptor in its stored form from two label texts and four numbers.
 */
#include "iozelvark/channels/ChannelDescriptor.h"

#include "iozelvark/protocol/ByteOrder.h"

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::size_t kLabelSize = 6;

std::array<std::uint8_t, 4> halvesHighFirst(std::int64_t value)
{
    std::array<std::uint8_t, 4> bytes{};
    // The cast keeps the low 32 bits, so -2147483648 is stored as 0x80000000.
    protocol::writeW32(bytes.data(), static_cast<std::uint32_t>(value));
    return bytes;
}

}  // namespace

ChannelDescriptor ChannelDescriptor::make(std::string_view positive, std::string_view negative, std::int64_t maximum,
                                          std::int64_t minimum, std::int64_t a, std::int64_t b)
{
    ChannelDescriptor descriptor;
    // Blanks replace the NULs of the default labels, so a short name is padded; one longer than
    // six characters is cut. The pairs are swapped only once both names are in place.
    descriptor.labels.fill(' ');
    std::copy_n(positive.begin(), std::min(positive.size(), kLabelSize), descriptor.labels.begin());
    std::copy_n(negative.begin(), std::min(negative.size(), kLabelSize), descriptor.labels.begin() + kLabelSize);
    protocol::swapTextPairs(descriptor.labels);
    descriptor.digitalMaximum = halvesHighFirst(maximum);
    descriptor.digitalMinimum = halvesHighFirst(minimum);
    descriptor.rangeA = halvesHighFirst(a);
    descriptor.rangeB = halvesHighFirst(b);
    return descriptor;
}

}  // namespace iozelvark
