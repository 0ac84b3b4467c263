// The ".dat" export of a named recording, as exportTRC2DAT runs it on its thread: the reader
// opens the file, checks its header and writes a window of it as text. The first two input
// bytes choose the window's start and length from a table of telling values; the rest is the
// file from its header region on, filled with zeros to the header's end when shorter: the
// reader refuses a file shorter than its header before it reads anything from it.

#include "iozelvark/channels/ChannelDescriptor.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/export/DatExport.h"
#include "iozelvark/export/ExportSource.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/ByteOrder.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"

#include <QObject>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using zvfuzz::FuzzApplication;
using zvfuzz::ScratchDir;

constexpr std::size_t kRegionBytes = iozelvark::protocol::HeaderImage::kSize - ScratchDir::kTraceRegionOffset;

constexpr std::array<double, 16> kSeconds = {
    0.0, 1e-9, 0.25, 0.5, 1.0, 2.5, 60.0, 86400.0, 4294967296.0, 1e300, -1.0, -1e-9,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};

double secondsOf(std::uint8_t byte)
{
    return kSeconds[byte % kSeconds.size()];
}

// The scale and time base the named export takes from the recording itself.
iozelvark::DatExport::Reading readingOf(const iozelvark::ExportSource& source)
{
    const std::uint16_t mask = source.kindMask();
    const auto table = source.header().channelTable();
    const bool ranged =
        iozelvark::protocol::readW32(table.data() + offsetof(iozelvark::ChannelDescriptor, digitalMaximum)) != 0;
    const bool calibrated = source.header().calibrationFlag() != 0 || ranged;
    const shared::SystemTime start = iozelvark::bcdToSystemTime(source.header().startTime());
    return {iozelvark::ChannelModel::coefficientsOf(mask, calibrated ? 194 : 192), mask,
            iozelvark::isValidSystemTime(start) ? iozelvark::systemTimeToFileTime(start) : 0, source.lostTime()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    FuzzApplication::instance();
    static QObject receiver;
    static iozelvark::LogRing logRing;
    static iozelvark::EventPoster poster(receiver, [](const iozelvark::EngineEvent&) {}, logRing);
    iozelvark::TransferState transfer;

    const iozelvark::DatExport::Window window{secondsOf(data[0]), secondsOf(data[1])};
    std::vector<std::uint8_t> region(data + 2, data + size);
    if (region.size() < kRegionBytes)
        region.resize(kRegionBytes, 0);
    const QString path = ScratchDir::instance().writeTrace("export.trc", region);
    iozelvark::ExportSource source;
    if (source.open(path) == iozelvark::ExportSource::Opened::Ok) {
        iozelvark::DatExport exporter(poster, transfer, std::chrono::milliseconds(0),
                                      [](std::chrono::milliseconds) {}, [] { return false; });
        exporter.run(source, readingOf(source), window);
    }
    FuzzApplication::deliverPosted();
    return 0;
}
