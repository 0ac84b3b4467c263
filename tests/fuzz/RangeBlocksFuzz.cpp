// The download's reader of range blocks on a wire whose every byte is the input's: the "SC"
// heads with their sector counts and the sectors behind them, for the ranges a partition's
// layout asks for. The input's first 18 bytes are the layout's header fields (little-endian):
// the first data sector, the sectors written, the ring's capacity and its wrap sector (32 bits
// each) and the channels (16 bits); the rest arrives as the instrument's answer. A range may
// never hand on more than the sectors it asked for.

#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/download/DownloadAbort.h"
#include "iozelvark/download/DownloadState.h"
#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/download/RangeReader.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/LinkTiming.h"
#include "tests/fuzz/support/ScriptedWire.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace iozelvark;
using zvfuzz::ScriptedWire;

constexpr std::size_t kFieldBytes = 18;
constexpr std::int16_t kPartition = 1;

class NoReporter final : public protocol::ErrorReporter {
public:
    void infoError(int, int) override {}
};

class NoStream final : public protocol::StreamPause {
public:
    int pauseStream(protocol::Link&) override { return 0; }
    int resumeStream(protocol::Link&) override { return 0; }
};

const platform::d2xx::D2xxLibrary& d2xx()
{
    static const platform::d2xx::D2xxLibrary loaded(ScriptedWire::libraryPath());
    if (!loaded.loaded())
        std::abort();
    return loaded;
}

std::uint32_t u32At(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

PartitionLayout layoutOf(const std::uint8_t* fields)
{
    return PartitionLayout({u32At(fields), u32At(fields + 4), u32At(fields + 8), u32At(fields + 12),
                            static_cast<std::uint16_t>(fields[16] | fields[17] << 8)});
}

// A download's parts as the control wires them, copying into memory.
struct Rig {
    Rig() : link(d2xx(), reporter, stream, zvfuzz::linkTimingWithoutWaits()), poster(receiver, [](const EngineEvent&) {}, logRing)
    {
        FT_HANDLE handle = nullptr;
        d2xx().open(0, &handle);
        link.setHandle(handle);
        link.setModel(194);
        link.setLinked(true);
        download.partition = kPartition;
    }

    NoReporter reporter;
    NoStream stream;
    protocol::Link link;
    QObject receiver;
    LogRing logRing;
    EventPoster poster;
    EngineState state;
    TransferState transfer;
    DownloadState download;
    DownloadContext context{link, state, poster, transfer, download};
    DownloadAbort abort{context};
    RangeReader reader{context, abort};
};

// The ranges in the order of the copy, each checked against what it asked for; a range that
// ends otherwise than done ends the copy, as the download does.
void copy(Rig& rig, const PartitionLayout& layout)
{
    rig.transfer.store(TransferState::FileOpened);
    rig.download.bytesLeft = static_cast<std::uint32_t>(layout.totalBytes());
    for (const RangeRequest& range : layout.requests()) {
        const std::uint64_t asked = std::uint64_t{range.length} * PartitionLayout::kSectorBytes;
        std::uint64_t handed = 0;
        const RangeReader::Sink sink = [&handed](std::span<const std::uint8_t> bytes) {
            handed += bytes.size();
            return true;
        };
        const int result = rig.reader.read(range, sink);
        if (handed > asked)
            std::abort();
        if (result != 0)
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kFieldBytes)
        return 0;
    zvfuzz::FuzzApplication::instance();
    ScriptedWire::reset();
    {
        Rig rig;
        ScriptedWire::arrive(std::span(data + kFieldBytes, size - kFieldBytes));
        copy(rig, layoutOf(data));
    }
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
