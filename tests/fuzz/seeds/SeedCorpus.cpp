// Writes the seeds of the targets on the scripted wire from what the stand-in sends: its stream
// replies, blocks and the remains of a pause, its range blocks, its status and memory replies
// and the header region and blocks of a download, each in the input format of its target (see
// LiveStreamFuzz.cpp, RangeBlocksFuzz.cpp, BridgeQueriesFuzz.cpp and BridgeDownloadFuzz.cpp), as
// FOLDER/<target>/standin-*. CTest runs it into a scratch
// folder and compares with the committed corpus, which the seeds must still match.

#include "iozelvark/download/PartitionLayout.h"
#include "iozelvark/download/RangeExchange.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"
#include "shared/WireRecords.h"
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

// The bytes behind their 16-bit length (little-endian), as the inputs give them.
void appendWithLength(Bytes& input, const Bytes& bytes)
{
    input.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
    input.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    input.insert(input.end(), bytes.begin(), bytes.end());
}

// A live_stream input: the rate's index, the channels, the options, then steps.
class StreamSeed {
public:
    StreamSeed(std::uint8_t rateIndex, std::uint8_t channels, std::uint8_t options) : bytes_{rateIndex, channels, options} {}

    StreamSeed& step(std::uint8_t operation, const Bytes& bytes)
    {
        bytes_.push_back(operation);
        appendWithLength(bytes_, bytes);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

enum Operation : std::uint8_t { Start, Feed, Pause, Resume, Stop, Gap, Quiet, Stray };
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
    strayBytes.step(Start, reply128).step(Feed, blocks(0, 2)).step(Stray, stray).step(Feed, blocks(2, 1));
    for (std::size_t block = 3; block < 8; ++block)
        strayBytes.step(Feed, blocks(block, 1));
    seeds.push_back({"live_stream", "standin-stray-bytes", strayBytes.step(Quiet, {}).bytes()});
    // One stray byte before every block, the line never quiet between them.
    StreamSeed strayEvery(0, 3, 0);
    strayEvery.step(Start, reply128);
    for (std::size_t block = 0; block < 8; ++block)
        strayEvery.step(Stray, {0x11}).step(Feed, blocks(block, 1));
    seeds.push_back({"live_stream", "standin-stray-every-block", strayEvery.step(Quiet, {}).bytes()});
    // A whole block's worth of stray bytes on a paced stream: only the pace can tell it.
    StreamSeed strayBlock(0, 3, 1);
    strayBlock.step(Start, reply128).step(later(1, Feed), blocks(0, 1)).step(Stray, Bytes(block128, 0x11));
    for (std::size_t block = 1; block < 4; ++block)
        strayBlock.step(later(1, Feed), blocks(block, 1));
    seeds.push_back({"live_stream", "standin-stray-whole-block", strayBlock.step(later(1, Quiet), {}).bytes()});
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

// The stand-in's answers to a range request: to its last command the first block's head and
// sectors, to each 41,1 after it the next, the last an empty head.
std::vector<Bytes> rangeAnswers(StandIn& standIn, std::uint32_t start, std::uint32_t length, int partition)
{
    std::vector<Bytes> answers;
    standIn.link.drainInput();
    std::recursive_mutex lock;
    iozelvark::RangeExchange(standIn.link, lock).request(start, length, 17, partition);
    for (;;) {
        Bytes answer = standIn.read(kRangeHeadBytes);
        const std::size_t sectors = answer.size() == kRangeHeadBytes ? std::size_t{answer[2]} | std::size_t{answer[3]} << 8 : 0;
        if (sectors != 0) {
            const Bytes payload = standIn.read(sectors * PartitionLayout::kSectorBytes);
            answer.insert(answer.end(), payload.begin(), payload.end());
        }
        answers.push_back(std::move(answer));
        if (sectors == 0)
            return answers;
        standIn.link.sendCommand(41, 1);
    }
}

// The range blocks the stand-in answers the layout's requests with, head and sectors as sent.
Bytes rangeBlocks(StandIn& standIn, const PartitionLayout& layout, int partition)
{
    Bytes wire;
    for (const iozelvark::RangeRequest& range : layout.requests()) {
        for (const Bytes& answer : rangeAnswers(standIn, range.start, range.length, partition))
            wire.insert(wire.end(), answer.begin(), answer.end());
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

// The stand-in reset, its partition laid out as the fields say.
void layOutPartition(StandIn& standIn, int partition, const PartitionLayout::Fields& f)
{
    using SetPartition = decltype(&ZvSim_SetPartition);
    standIn.reset();
    void* module = dlopen(zvfuzz::SimulatedBus::libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    const auto setPartition = module ? reinterpret_cast<SetPartition>(dlsym(module, "ZvSim_SetPartition")) : nullptr;
    if (!setPartition || setPartition(kNode, partition, f.base, f.written, f.capacity, f.wrap, f.channels) != 0)
        std::abort();
    dlclose(module);
}

// A partition's layout and the names of its range_blocks and bridge_download seeds.
struct Layout {
    std::string rangeSeed;
    std::string downloadSeed;
    PartitionLayout::Fields fields;
};

const std::vector<Layout>& layouts()
{
    static const std::vector<Layout> all{
        {"standin-range", "standin-download", {2, 3, 8, 0, 3}},
        {"standin-range-wrapped", "standin-download-wrapped", {2, 6, 4, 2, 3}},
    };
    return all;
}

std::vector<Seed> rangeSeeds(StandIn& standIn)
{
    std::vector<Seed> seeds;
    for (const Layout& layout : layouts()) {
        layOutPartition(standIn, 1, layout.fields);
        seeds.push_back({"range_blocks", layout.rangeSeed, joined({fieldBytes(layout.fields), rangeBlocks(standIn, PartitionLayout(layout.fields), 1)})});
    }
    return seeds;
}

// An input of the bridge targets: the answers to the host's writes in their order, each with
// its 16-bit length.
class AnswerSeed {
public:
    explicit AnswerSeed(Bytes head = {}) : bytes_(std::move(head)) {}

    AnswerSeed& answer(const Bytes& bytes)
    {
        appendWithLength(bytes_, bytes);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// partition2Seconds's status record and memory reply, then tictac's memory reply.
std::vector<Seed> querySeeds(StandIn& standIn)
{
    standIn.reset();
    standIn.simulator.setMemorySectors(kNode, 1'000'096);
    const Bytes status = standIn.answer(20, 2, sizeof(shared::WordSumRecord));
    const Bytes memory = standIn.answer(18, 2, sizeof(shared::MemoryReply));
    const Bytes again = standIn.answer(18, 2, sizeof(shared::MemoryReply));
    return {{"bridge_queries", "standin-queries", AnswerSeed().answer(status).answer(memory).answer(again).bytes()}};
}

// The bridge's download of partition 1 of 1: the header region, then for each segment its
// request (four writes without an answer and the one its first block answers) and the 41,1
// of each further block.
Bytes downloadAnswers(StandIn& standIn, const PartitionLayout::Fields& f)
{
    constexpr int kPartition = 1;
    AnswerSeed seed({kPartition, kPartition});
    Bytes header = standIn.answer(14, kPartition, kRangeHeadBytes);
    const std::size_t sectors = header.size() == kRangeHeadBytes ? std::size_t{header[2]} | std::size_t{header[3]} << 8 : 0;
    const Bytes region = standIn.read(sectors * PartitionLayout::kSectorBytes);
    header.insert(header.end(), region.begin(), region.end());
    seed.answer(header);
    const std::uint32_t data = f.base + 32;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segments{{0, data + f.written}};
    if (f.written > f.capacity)
        segments = {{0, data}, {data + f.wrap, f.capacity - f.wrap}, {data, f.wrap}};
    for (const auto& [start, length] : segments) {
        seed.answer({}).answer({}).answer({}).answer({});
        for (const Bytes& answer : rangeAnswers(standIn, start, length, kPartition))
            seed.answer(answer);
    }
    return seed.bytes();
}

std::vector<Seed> downloadSeeds(StandIn& standIn)
{
    std::vector<Seed> seeds;
    for (const Layout& layout : layouts()) {
        layOutPartition(standIn, 1, layout.fields);
        seeds.push_back({"bridge_download", layout.downloadSeed, downloadAnswers(standIn, layout.fields)});
    }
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
    for (auto* more : {rangeSeeds, querySeeds, downloadSeeds}) {
        for (Seed& seed : more(standIn))
            seeds.push_back(std::move(seed));
    }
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
