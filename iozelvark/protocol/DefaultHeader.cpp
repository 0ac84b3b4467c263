/*
 * Composes a stand-alone header image from the caller's inputs: the image is cleared, then
 * identity, format fields, sector table and site title are filled in.
 */
#include "iozelvark/protocol/DefaultHeader.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/ModelCode.h"
#include "shared/TraceIdentity.h"

namespace iozelvark::protocol {

namespace {

constexpr std::uint16_t kDefaultFormatNumber = 2;

// Text longer than the marker is cut and shorter text is padded with zeros before the byte pairs
// are swapped.
std::array<char, shared::kIdentityMarkerSize> swappedIdentity(std::string_view text)
{
    std::array<char, shared::kIdentityMarkerSize> identity{};
    for (std::size_t i = 0; i < identity.size() && i < text.size(); ++i)
        identity[i] = text[i];
    swapTextPairs(identity);
    return identity;
}

// The tester program takes precedence over the model. For a model without a stream the marker is
// stored unswapped, unlike the other two identities.
void writeIdentity(HeaderImage& header, const DefaultHeaderInputs& inputs)
{
    const bool tester = inputs.programKind == kTesterProgram;
    header.setTesterFlag(tester ? 1 : 0);
    if (tester)
        header.setIdentity(swappedIdentity(shared::kTesterIdentity));
    else if (inputs.model == kModelWithoutStream)
        header.setIdentity(shared::kIdentityMarker);
    else
        header.setIdentity(swappedIdentity(shared::kManagerIdentity));
}

// Size of one granularity period in whole sectors: 10 s at rate 128 with 4 channels is 10240
// bytes, divided by the sector size with the remainder dropped. The 64-bit product avoids overflow
// before the result is reduced to 16 bits.
std::uint16_t blockSizeOf(const DefaultHeaderInputs& inputs)
{
    const std::int64_t bytes = std::int64_t{inputs.granularitySeconds} * inputs.rate * inputs.channels * 2;
    return static_cast<std::uint16_t>((bytes / static_cast<std::int64_t>(kSectorSize)) & 0xFFFF);
}

void writeSectorTable(HeaderImage& header)
{
    const SectorEntry rows[HeaderImage::kSectorTableRows] = {
        SectorEntry::make("HEADER SECTOR   ", 0),  SectorEntry::make("SEL PROG SECTOR ", 2),
        SectorEntry::make("SITE SECTOR     ", 6),  SectorEntry::make("MARKER SECTOR   ", 8),
        SectorEntry::make("ALARMS SECTOR   ", 64), SectorEntry::make("FREE DATA SECTOR", 64),
        SectorEntry::make("POLY DATA SECTOR", 64),
    };
    for (std::size_t row = 0; row < HeaderImage::kSectorTableRows; ++row)
        header.setSectorEntry(row, rows[row]);
}

}  // namespace

void buildDefaultHeader(HeaderImage& header, const DefaultHeaderInputs& inputs)
{
    // Clearing first keeps fields not set here from retaining a previous header's values, such as
    // its start time.
    header.clear();
    writeIdentity(header, inputs);
    header.setModel(inputs.model);
    header.setChannels(inputs.channels);
    header.setRate(static_cast<std::uint16_t>(inputs.rate));
    header.setBlockSize(blockSizeOf(inputs));
    header.setFormatNumber(kDefaultFormatNumber);
    header.setProgramVersion({inputs.version[0], inputs.version[1], inputs.version[2], 0});
    header.setSerialNumber(inputs.serialNumber.substr(0, 16));
    writeSectorTable(header);
    header.setSiteTitle("SITE NAME & DATA");
}

}  // namespace iozelvark::protocol
