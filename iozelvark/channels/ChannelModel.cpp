/*
 * Derives channel counts, labels, ranges, scales and trace positions from a group mask and a model
 * number. forEachChannel() is the common base: it numbers the channels of the groups present, and
 * the public methods look up per-group data for each. Trace positions are fixed per group, while
 * channel numbers close up over absent groups, which is why read2Plot() and plot2Read() are
 * needed. Only the coefficients are kept as state; the descriptors go into the caller's table.
 */
#include "iozelvark/channels/ChannelModel.h"

#include "iozelvark/channels/ChannelDescriptor.h"

#include <cstring>

namespace iozelvark {

namespace {

constexpr int kGroups = 6;
constexpr int kTripleGroups = 3;
// The three triple groups take positions 0 to 8 and the single groups 9, 10 and 11, whether or not
// a group is present.
constexpr std::array<int, kGroups> kFirstPosition{0, 3, 6, 9, 10, 11};

constexpr std::int64_t kWideMaximum = 2147483647;
constexpr std::int64_t kWideMinimum = -2147483648LL;

struct Range {
    std::int64_t maximum;
    std::int64_t minimum;
    std::int64_t a;
    std::int64_t b;
};

struct LabelPair {
    std::string_view positive;
    std::string_view negative;
};

// Single groups fill only the first pair of their row; channelsOf() returns 1 for them, so the
// empty pairs are not reached.
constexpr std::array<std::array<LabelPair, 3>, kGroups> kGroupLabels{{
    {{{"NORTH ", "SOUTH "}, {"EAST  ", "WEST  "}, {"UP    ", "DOWN  "}}},
    {{{"north ", "south "}, {"east  ", "west  "}, {"up    ", "down  "}}},
    {{{"Y +   ", "Y -   "}, {"X +   ", "X -   "}, {"Z +   ", "Z -   "}}},
    {{{"TRG + ", "TRG - "}}},
    {{{"GPS + ", "GPS - "}}},
    {{{"SYNC +", "SYNC -"}}},
}};
constexpr std::array<LabelPair, 3> kXyzInOrder{{{"X +   ", "X -   "}, {"Y +   ", "Y -   "}, {"Z +   ", "Z -   "}}};

bool present(std::uint16_t mask, int group)
{
    return (mask >> group & 1u) != 0;
}

int channelsOf(int group)
{
    return group < kTripleGroups ? 3 : 1;
}

// An unlisted model gets an all-zero range in the triple groups; the single groups have the same
// range for every model.
Range rangeOf(int group, int model)
{
    switch (group) {
    case 0:
        return model == 192 ? Range{65535, 0, 51200, 0} : model == 194 ? Range{kWideMaximum, kWideMinimum, 51210, 26181100} : Range{};
    case 1:
        return model == 192 ? Range{65535, 0, 2000000, 2000000} : model == 194 ? Range{kWideMaximum, kWideMinimum, 51210, 26181100} : Range{};
    case 2:
        if (model == 192)
            return {65535, 0, 3600000, 3603339};
        if (model == 194)
            return {kWideMaximum, kWideMinimum, 51210, 26181100};
        return model == 200 ? Range{65536, 0, 0, 0} : Range{};
    case 3:
        return {65535, 0, 2200000, 0};
    default:
        return {65535, 0, 1000000, 0};
    }
}

// Model 200 lists X before Y in the third group, the others Y before X, so a label's index depends
// on the model too.
const std::array<LabelPair, 3>& labelsOf(int group, int model)
{
    return group == 2 && model == 200 ? kXyzInOrder : kGroupLabels[static_cast<std::size_t>(group)];
}

double coefficientOf(int group, int model)
{
    constexpr double kSingle = 1e-06;
    // Besides giving the single groups their scale, this return keeps group below 3 for the
    // three-element arrays that follow.
    if (group >= kTripleGroups)
        return kSingle;
    switch (model) {
    case 192:
        return std::array{4.3687200000000004e-08, 1.7065312500000002e-06, 0.0014955}[static_cast<std::size_t>(group)];
    case 194:
        return std::array{3.6406e-08, 1.164992e-06, 0.0007488596366470957}[static_cast<std::size_t>(group)];
    case 200:
        return std::array{0.0, 0.0, 0.0005987548828125}[static_cast<std::size_t>(group)];
    default:
        return 0.0;
    }
}

// Calls visit(group, index in group, channel) for every channel of the mask in channel order.
template <typename Visit>
void forEachChannel(std::uint16_t mask, Visit visit)
{
    int channel = 0;
    for (int group = 0; group < kGroups; ++group) {
        if (!present(mask, group))
            continue;
        for (int i = 0; i < channelsOf(group); ++i)
            visit(group, i, channel++);
    }
}

// The masks whose channels map to trace positions; the others leave the argument as it is.
bool mapsForRead(std::uint16_t mask)
{
    return (mask >= 1 && mask <= 31) || (mask >= 48 && mask <= 63);
}

bool mapsForPlot(std::uint16_t mask)
{
    return mask >= 1 && mask <= 31;
}

}  // namespace

int ChannelModel::channelCount(std::uint16_t mask)
{
    int count = 0;
    forEachChannel(mask, [&count](int, int, int) { ++count; });
    return count;
}

void ChannelModel::buildChannelDescriptors(std::uint16_t mask, int model, Table table)
{
    forEachChannel(mask, [&](int group, int i, int channel) {
        // A descriptor that would end past the table is skipped; channel 3, for example, needs 128
        // bytes.
        if (static_cast<std::size_t>(channel + 1) * sizeof(ChannelDescriptor) > table.size())
            return;
        const LabelPair labels = labelsOf(group, model)[static_cast<std::size_t>(i)];
        const Range range = rangeOf(group, model);
        const ChannelDescriptor descriptor =
            ChannelDescriptor::make(labels.positive, labels.negative, range.maximum, range.minimum, range.a, range.b);
        std::memcpy(table.data() + static_cast<std::size_t>(channel) * sizeof descriptor, &descriptor, sizeof descriptor);
    });
}

ChannelModel::Coefficients ChannelModel::coefficientsOf(std::uint16_t mask, int model)
{
    Coefficients coefficients{};
    forEachChannel(mask, [&](int group, int, int channel) {
        if (channel < kPositions)
            coefficients[static_cast<std::size_t>(channel)] = coefficientOf(group, model);
    });
    return coefficients;
}

// For mask 5, channel 4 is the second of group 2, so its position is 6 + 1 = 7, and channel 6
// gives -1. An unmapped mask returns the channel unchanged, even one it does not have.
std::int32_t ChannelModel::read2Plot(std::uint16_t mask, std::int32_t channel)
{
    if (!mapsForRead(mask))
        return channel;
    std::int32_t position = -1;
    forEachChannel(mask, [&](int group, int i, int c) {
        if (c == channel)
            position = kFirstPosition[static_cast<std::size_t>(group)] + i;
    });
    return position;
}

// Counts the mask's channels that lie before the position. Mask 5 fills positions 0, 1, 2, 6, 7
// and 8, so position 7 has four before it and is channel 4. A position in a gap gives the next
// channel present: position 4 gives 3. Past the last position the result is the channel count.
std::int32_t ChannelModel::plot2Read(std::uint16_t mask, std::int32_t position)
{
    if (!mapsForPlot(mask))
        return position;
    std::int32_t below = 0;
    forEachChannel(mask, [&](int group, int i, int) {
        if (kFirstPosition[static_cast<std::size_t>(group)] + i < position)
            ++below;
    });
    return below;
}

std::string_view ChannelModel::read2PlotUnit(std::uint16_t mask, std::int32_t channel)
{
    // Static storage keeps the returned view valid after the call.
    static constexpr char kAcceleration[] = "[mm/s\xB2]";
    const std::int32_t position = read2Plot(mask, channel);
    if (position >= 0 && position <= 5)
        return "[mm/s]";
    if (position >= 6 && position <= 8)
        return kAcceleration;
    if (position == 9)
        return "[mV]";
    return "[-]";
}

double ChannelModel::coefficient(int channel) const
{
    return channel >= 0 && channel < kPositions ? coefficients_[static_cast<std::size_t>(channel)] : 0.0;
}

void ChannelModel::clear()
{
    coefficients_.fill(0.0);
}

void ChannelModel::setCoefficients(std::uint16_t mask, int model)
{
    coefficients_ = coefficientsOf(mask, model);
}

// Uses one mask and model for both steps, so the descriptors and the coefficients describe the
// same channels.
void ChannelModel::setCalibration(std::uint16_t mask, int model, Table table)
{
    buildChannelDescriptors(mask, model, table);
    setCoefficients(mask, model);
}

}  // namespace iozelvark
