/*
 * Builds the text that precedes the data rows of an export, from the trace header, a short name, a
 * unit mask and optional time values. build() puts the named value lines into a Lines buffer,
 * addLabels() adds the label list and the two column heading rows, and take() hands the text over.
 * The order and number of lines are a contract with the line constants in DatHeader and with the
 * search in DatFileText.
 */
#include "iozelvark/export/DatHeader.h"

#include "iozelvark/channels/ChannelDescriptor.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/export/DatCells.h"
#include "iozelvark/protocol/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace iozelvark {

namespace {

constexpr std::size_t kDatLabelSize = 6;

class Lines {
public:
    void add(std::string_view line)
    {
        text_.append(line);
        text_ += "\r\n";
    }
    void empty() { add({}); }
    // Moves the text out, so it has to be the last call on the object.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

std::string upToNul(const shared::NameData::Text& text)
{
    // A text that fills its array without a NUL is taken whole.
    const auto end = std::find(text.begin(), text.end(), '\0');
    return {text.begin(), end};
}

// The positive and negative labels of descriptor c, in reading order.
std::array<char, 2 * kDatLabelSize> datLabelsOf(const protocol::HeaderImage& header, int channel)
{
    std::array<char, 2 * kDatLabelSize> labels{};
    const auto table = header.channelTable();
    // Both labels lie side by side at the start of a descriptor, and descriptors follow each other
    // at sizeof(ChannelDescriptor). The channel must be below the header's channel count, as
    // nothing here checks it.
    std::memcpy(labels.data(), table.data() + static_cast<std::size_t>(channel) * sizeof(ChannelDescriptor), labels.size());
    protocol::swapTextPairs(labels);
    return labels;
}

std::string cell(std::string_view text)
{
    // Cut or padded to the width of a data cell, so that names and units stand above their column
    // of values.
    std::string out(text.substr(0, DatCells::kCellWidth));
    out.resize(DatCells::kCellWidth, ' ');
    return out;
}

void addLabels(Lines& lines, const protocol::HeaderImage& header, std::uint16_t kindMask)
{
    const int channels = header.channels();
    for (int c = 0; c < channels; ++c) {
        const auto labels = datLabelsOf(header, c);
        // The length is given, so a label keeps its 6 characters and the second one starts at
        // column 7 of each line.
        std::string line(labels.data(), kDatLabelSize);
        line += ' ';
        line.append(labels.data() + kDatLabelSize, kDatLabelSize);
        lines.add(line);
    }
    lines.empty();
    std::string names;
    std::string units;
    for (int c = 0; c < channels; ++c) {
        names += cell(std::string_view(datLabelsOf(header, c).data(), kDatLabelSize));
        units += cell(ChannelModel::read2PlotUnit(kindMask, c));
    }
    lines.add(names);
    lines.add(units);
    lines.empty();
}

}  // namespace

std::string DatHeader::build(const protocol::HeaderImage& header, std::string_view shortName, std::uint16_t kindMask,
                             const std::optional<Values>& values)
{
    const shared::NameData names = header.nameData();
    Lines lines;
    lines.add("Original file:");
    lines.add(shortName);
    lines.empty();
    lines.add("Start recording:");
    lines.add(values ? values->start : std::string(kTimeBlanks, ' '));
    lines.empty();
    lines.add("End recording:");
    lines.add(values ? values->end : std::string(kTimeBlanks, ' '));
    lines.empty();
    lines.add("Instrument:");
    lines.add(header.serialNumber());
    lines.empty();
    lines.add("Site:");
    lines.add(upToNul(names.site));
    lines.empty();
    lines.add("Alias:");
    lines.add(upToNul(names.alias));
    lines.empty();
    lines.add("Sampling rate:");
    lines.add(std::to_string(header.rate()) + " Hz");
    lines.empty();
    lines.add("Trace length:");
    lines.add(values ? values->length : std::string(kLengthBlanks, ' '));
    lines.empty();
    lines.add("No. of channels:");
    lines.add(std::to_string(header.channels()));
    lines.empty();
    lines.add("Channel labels:");
    addLabels(lines, header, kindMask);
    return lines.take();
}

}  // namespace iozelvark
