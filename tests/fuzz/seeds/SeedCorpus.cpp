// Writes the seeds of the live_stream and range_blocks targets from what the stand-in sends:
// its stream replies, blocks and the remains of a pause, and its range blocks, each in the
// input format of its target (see LiveStreamFuzz.cpp and RangeBlocksFuzz.cpp), as
// FOLDER/live_stream/standin-* and FOLDER/range_blocks/standin-*. CTest runs it into a scratch
// folder and compares with the committed corpus, which the seeds must still match.

#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/download/RangeExchange.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"
#include "standin/exports/SimControl.h"
#include "tests/fuzz/support/SimulatedBus.h"
#include "tests/support/Simulator.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using iozelvark::PartitionLayout;
using iozelvark::protocol::Link;

constexpr int kNode = 0;
constexpr std::size_t kChannelsWord = 1;
constexpr std::size_t kRateWord = 2;
constexpr std::size_t kStreamReplyBytes = 16;
constexpr std::size_t kRangeHeadBytes = 4;

class NoReporter final : public iozelvark::protocol::ErrorReporter {
public:
    void infoError(int, int) override {}
};

class NoStream final : public iozelvark::protocol::StreamPause {
public:
    int pauseStream(Link&) override { return 0; }
    int resumeStream(Link&) override { return 0; }
};

// Node 0 of the stand-in, unpaced, its replies whole.
struct StandIn {
    StandIn() : simulator(zvfuzz::SimulatedBus::simulator()), d2xx(zvfuzz::SimulatedBus::libraryPath()) { reset(); }

    // A reset closes the node's handle: it is opened again.
    void reset()
    {
        simulator.reset();
        FT_HANDLE handle = nullptr;
        if (!d2xx.loaded() || d2xx.open(kNode, &handle) != platform::d2xx::FT_OK
            || d2xx.setTimeouts(handle, 1000, 1000) != platform::d2xx::FT_OK)
            std::abort();
        link.setHandle(handle);
        link.setModel(194);
        link.setLinked(true);
    }

    Bytes read(std::size_t count)
    {
        Bytes bytes(count);
        const iozelvark::protocol::Transfer got = link.read(bytes.data(), static_cast<DWORD>(count));
        bytes.resize(got.failed() ? 0 : got.bytes);
        return bytes;
    }

    Bytes readQueued()
    {
        DWORD queued = 0;
        d2xx.getQueueStatus(link.handle(), &queued);
        return read(queued);
    }

    Bytes answer(int command, int argument, std::size_t count)
    {
        link.sendCommand(command, argument);
        return read(count);
    }

    const zvtest::Simulator& simulator;
    platform::d2xx::D2xxLibrary d2xx;
    NoReporter reporter;
    NoStream stream;
    Link link{d2xx, reporter, stream};
};

// A live_stream input: the rate's index, the channels, the options, then steps.
class StreamSeed {
public:
    StreamSeed(std::uint8_t rateIndex, std::uint8_t channels, std::uint8_t options) : bytes_{rateIndex, channels, options} {}

    StreamSeed& step(std::uint8_t operation, const Bytes& bytes)
    {
        bytes_.push_back(operation);
        bytes_.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

enum Operation : std::uint8_t { Start, Feed, Pause, Resume, Stop, Gap, Quiet };
// Moves the bus clock on by this many sixteenths of a second before the step.
constexpr std::uint8_t later(std::uint8_t sixteenths, Operation operation)
{
    return static_cast<std::uint8_t>(sixteenths << 3 | operation);
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The stand-in acquiring at the rate and channels, its stream started: the reply to 20,1.
Bytes startStream(StandIn& standIn, int rate, int channels)
{
    standIn.reset();
    standIn.simulator.setStreamOptions(kNode, false, 0);
    standIn.simulator.setStatusWord(kNode, kChannelsWord, channels);
    standIn.simulator.setStatusWord(kNode, kRateWord, rate);
    standIn.link.drainInput();
    standIn.link.sendCommand(10, 1);
    return standIn.answer(20, 1, kStreamReplyBytes);
}

std::size_t blockBytes(int rate, int channels)
{
    return static_cast<std::size_t>(rate / 16) * 2 * static_cast<std::size_t>(channels);
}

struct Seed {
    std::string target;
    std::string name;
    Bytes bytes;
};

std::vector<Seed> streamSeeds(StandIn& standIn)
{
    std::vector<Seed> seeds;
    // Index 0 of the target's rates is 128 Hz, 1 is 1,024 Hz.
    const Bytes reply128 = startStream(standIn, 128, 3);
    const std::size_t block128 = blockBytes(128, 3);
    const Bytes blocks128 = standIn.read(8 * block128);
    const auto blocks = [&blocks128, block128](std::size_t first, std::size_t count) {
        const auto at = blocks128.begin() + static_cast<std::ptrdiff_t>(first * block128);
        return Bytes(at, at + static_cast<std::ptrdiff_t>(count * block128));
    };
    seeds.push_back({"live_stream", "standin-128hz-3ch", StreamSeed(0, 3, 0).step(Start, reply128).step(Feed, blocks(0, 4)).bytes()});
    // Pages to the host, the ASCII export, and an exchange inside the handling of every block.
    seeds.push_back({"live_stream", "standin-128hz-3ch-exchanges", StreamSeed(0, 3, 4 | 8 | 16).step(Start, reply128).step(Feed, blocks(0, 4)).bytes()});
    const Bytes stray(5, 0x11);
    // Stray bytes before the third block; the blocks after it keep coming, then the line goes quiet.
    StreamSeed strayBytes(0, 3, 0);
    strayBytes.step(Start, reply128).step(Feed, blocks(0, 2)).step(Feed, joined({stray, blocks(2, 1)}));
    for (std::size_t block = 3; block < 8; ++block)
        strayBytes.step(Feed, blocks(block, 1));
    seeds.push_back({"live_stream", "standin-stray-bytes", strayBytes.step(Quiet, {}).bytes()});
    // Paced by the bus clock: the blocks come a sixteenth of a second apart.
    StreamSeed paced(0, 3, 1);
    paced.step(Start, reply128);
    for (std::size_t block = 0; block < 4; ++block)
        paced.step(later(1, Feed), blocks(block, 1));
    seeds.push_back({"live_stream", "standin-paced", paced.bytes()});

    const Bytes reply1024 = startStream(standIn, 1024, 10);
    const Bytes blocks1024 = standIn.read(2 * blockBytes(1024, 10));
    standIn.link.sendCommand(20, 3);
    const Bytes held = standIn.readQueued();
    const Bytes resumed = standIn.answer(20, 4, kStreamReplyBytes);
    const Bytes after = standIn.read(blockBytes(1024, 10));
    standIn.link.sendCommand(20, 0);
    seeds.push_back({"live_stream", "standin-1024hz-10ch-pause",
                     StreamSeed(1, 10, 0)
                         .step(Start, reply1024)
                         .step(Feed, blocks1024)
                         .step(Pause, held)
                         .step(Resume, resumed)
                         .step(Feed, after)
                         .step(Stop, {})
                         .bytes()});
    // A gap of two whole frames, then the reply that starts the stream; the instrument sends
    // again the frames the gap held.
    const Bytes gapFrames(blocks128.begin(), blocks128.begin() + 12);
    seeds.push_back({"live_stream", "standin-gap",
                     StreamSeed(0, 3, 0).step(Gap, joined({{12}, gapFrames, reply128, gapFrames})).step(Feed, blocks(0, 2)).bytes()});
    return seeds;
}

// The range blocks the stand-in answers the layout's requests with, head and sectors as sent.
Bytes rangeBlocks(StandIn& standIn, const PartitionLayout& layout, int partition)
{
    Bytes wire;
    for (const iozelvark::RangeRequest& range : layout.requests()) {
        standIn.link.drainInput();
        std::recursive_mutex lock;
        iozelvark::RangeExchange(standIn.link, lock).request(range.start, range.length, 17, partition);
        for (;;) {
            const Bytes head = standIn.read(kRangeHeadBytes);
            wire.insert(wire.end(), head.begin(), head.end());
            const std::size_t sectors = head.size() == kRangeHeadBytes ? std::size_t{head[2]} | std::size_t{head[3]} << 8 : 0;
            if (sectors == 0)
                break;
            const Bytes payload = standIn.read(sectors * PartitionLayout::kSectorBytes);
            wire.insert(wire.end(), payload.begin(), payload.end());
            standIn.link.sendCommand(41, 1);
        }
    }
    return wire;
}

Bytes fieldBytes(const PartitionLayout::Fields& fields)
{
    Bytes bytes;
    for (const std::uint32_t value : {fields.base, fields.written, fields.capacity, fields.wrap}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    bytes.push_back(static_cast<std::uint8_t>(fields.channels));
    bytes.push_back(static_cast<std::uint8_t>(fields.channels >> 8));
    return bytes;
}

std::vector<Seed> rangeSeeds(StandIn& standIn)
{
    using SetPartition = decltype(&ZvSim_SetPartition);
    void* module = dlopen(zvfuzz::SimulatedBus::libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    const auto setPartition = module ? reinterpret_cast<SetPartition>(dlsym(module, "ZvSim_SetPartition")) : nullptr;
    if (!setPartition)
        std::abort();
    struct Layout {
        std::string name;
        PartitionLayout::Fields fields;
    };
    const std::vector<Layout> layouts{
        {"standin-range", {2, 3, 8, 0, 3}},
        {"standin-range-wrapped", {2, 6, 4, 2, 3}},
    };
    std::vector<Seed> seeds;
    for (const Layout& layout : layouts) {
        standIn.reset();
        const PartitionLayout::Fields& f = layout.fields;
        if (setPartition(kNode, 1, f.base, f.written, f.capacity, f.wrap, f.channels) != 0)
            std::abort();
        seeds.push_back({"range_blocks", layout.name, joined({fieldBytes(f), rangeBlocks(standIn, PartitionLayout(f), 1)})});
    }
    dlclose(module);
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER\n";
        return 2;
    }
    StandIn standIn;
    std::vector<Seed> seeds = streamSeeds(standIn);
    for (Seed& seed : rangeSeeds(standIn))
        seeds.push_back(std::move(seed));
    for (const Seed& seed : seeds) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / seed.target;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out)
            return 1;
        std::cout << (folder / seed.name).string() << " (" << seed.bytes.size() << " bytes)\n";
    }
    return 0;
}
