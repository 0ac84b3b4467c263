// The engine's live stream reader on a wire whose every byte is the input's: the stream reply
// with its marker and counter, the blocks, the remains after a pause or a stop, and bytes no
// block holds. The input's first three bytes choose the rate, the channels and the options;
// then each step is an operation byte, a 16-bit length (little-endian) and that many bytes,
// which arrive at once or as the answer to the operation's command. The operation byte's high
// bits move the bus clock on by that many sixteenths of a second first, for the reader's
// judgement of the stream's pace. A stray step's bytes, and those past a step's whole blocks,
// are none of the stream's. What the reader hands on must be whole frames of at most one
// block, each the instrument's frame at its own frame number (lost frames go on as zero fill).
// Once a whole block of stray bytes has come since the last stream reply, or blocks sooner than
// the instrument can have made them, the frame numbers are the reader's guess until the next
// reply: such bytes can make up blocks that look like the instrument's or like ones it lost.
// The options: judge the stream's pace (1), recording into the instrument's memory (2), pages
// to the host (4), the ASCII export (8), an exchange inside the handling of every block (16).

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/StreamReader.h"
#include "iozelvark/stream/TransmissionPause.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/LinkTiming.h"
#include "tests/fuzz/support/ScriptedWire.h"
#include "tests/fuzz/support/StreamOracle.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

using namespace iozelvark;
using protocol::Link;
using zvfuzz::ScriptedWire;
using zvfuzz::StreamOracle;

// Rates as instruments are set, and ones no instrument uses: no rate, one below a sample per
// slot, one whose slot is more than a page.
constexpr std::array<std::int32_t, 8> kRates{128, 1024, 100, 250, 4000, 0, 15, 32768};
constexpr std::int32_t kMostChannels = 16;
// A feed reads at most this many blocks, so that every input ends soon.
constexpr int kStepsPerFeed = 64;
constexpr double kMsPerSlot = 1000.0 / 16;
constexpr int kOperationBits = 3;

protocol::EngineTiming fastTiming(bool judgeRate)
{
    protocol::EngineTiming timing = zvfuzz::linkTimingWithoutWaits();
    timing.afterTransmissionStop = std::chrono::milliseconds(0);
    timing.pauseWait = std::chrono::milliseconds(0);
    timing.pausePoll = std::chrono::milliseconds(0);
    timing.judgeStreamRate = judgeRate;
    return timing;
}

class NoReporter final : public protocol::ErrorReporter {
public:
    void infoError(int, int) override {}
};

// The link's pause around other exchanges is the reader's own, made after the link.
class ReaderPause final : public protocol::StreamPause {
public:
    int pauseStream(Link& link) override { return pause->pauseStream(link); }
    int resumeStream(Link& link) override { return pause->resumeStream(link); }
    TransmissionPause* pause = nullptr;
};

const platform::d2xx::D2xxLibrary& d2xx()
{
    static const platform::d2xx::D2xxLibrary loaded(ScriptedWire::libraryPath());
    if (!loaded.loaded())
        std::abort();
    return loaded;
}

// Every block handed on is whole frames, at most one block of them, the instrument's at their place.
int checkBlock(const BlockGeometry& geometry, const StreamOracle& oracle, std::int64_t frame, StreamHooks::Block words)
{
    if (words.empty() || geometry.channels <= 0 || words.size() % static_cast<std::size_t>(geometry.channels) != 0
        || words.size() > static_cast<std::size_t>(geometry.wordsPerBlock) || !oracle.inPlace(frame, words))
        std::abort();
    return 0;
}

StreamOracle oracleFor(std::int32_t rate, std::int32_t channels)
{
    BlockGeometry geometry;
    if (BlockGeometry::compute(BlockGeometry::kSlotsPerSecond, rate, channels, geometry) != 0)
        return StreamOracle(0, 0);
    return StreamOracle(2 * static_cast<std::size_t>(channels), static_cast<std::size_t>(geometry.bytesPerBlock()));
}

// One control's stream parts, as the control wires them.
struct Rig {
    Rig(std::int32_t rate, std::int32_t channels, std::uint8_t options)
        : oracle(oracleFor(rate, channels)), link(d2xx(), reporter, pause, fastTiming(options & 1)), poster(receiver, [](const EngineEvent&) {}, logRing),
          handshake(poster), status(link, state, poster),
          reader(link, state, poster, handshake, status, channelModel, hooks), transmissionPause(reader)
    {
        pause.pause = &transmissionPause;
        FT_HANDLE handle = nullptr;
        d2xx().open(0, &handle);
        link.setHandle(handle);
        link.setModel(194);
        link.setLinked(true);
        state.instrument.frequency = rate;
        state.channels = channels;
        state.acquiring = true;
        state.savingOnZelvark = (options & 2) != 0;
        state.transmittingToDisplay = (options & 4) != 0;
        // Pages are offered to a host that has gone: an offer ends at once.
        handshake.setClosing(true);
        if (options & 1)
            oracle.judgePace(rate / 1000.0, [this] { return reader.busNow(); });
        hooks.appendTRCBlock = [this](StreamHooks::Block words) {
            return checkBlock(reader.geometry(), oracle, state.currentSamples, words);
        };
        ScriptedWire::watchAnswers([this](std::span<const std::uint8_t> written, std::span<const std::uint8_t> answer) {
            oracle.answerTaken(written, answer);
        });
        if (options & 8)
            hooks.liveRows = [](const std::string&) {};
        // An exchange at the boundary before a block, as a new part of a series makes.
        if (options & 16)
            hooks.beforeBlock = [this] {
                transmissionPause.pauseStream(link);
                transmissionPause.resumeStream(link);
            };
    }

    ~Rig() { ScriptedWire::watchAnswers({}); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    StreamOracle oracle;
    NoReporter reporter;
    ReaderPause pause;
    Link link;
    QObject receiver;
    LogRing logRing;
    EventPoster poster;
    Handshake handshake;
    EngineState state;
    ChannelModel channelModel;
    StatusReader status;
    StreamHooks hooks;
    StreamReader reader;
    TransmissionPause transmissionPause;
};

enum class Operation { Start, Feed, Pause, Resume, Stop, Gap, Quiet, Stray, Count };

// The reader waits for the next block on the wire: it reads here while a block's bytes have
// come, or once more when the line went quiet inside one.
void feed(Rig& rig, bool quiet)
{
    DWORD queued = 0;
    const auto waiting = [&rig, &queued] { return d2xx().getQueueStatus(rig.link.handle(), &queued) == 0 ? queued : 0; };
    for (int step = 0; step < kStepsPerFeed && waiting() >= static_cast<DWORD>(rig.reader.geometry().bytesPerBlock()); ++step)
        rig.reader.readStep();
    if (quiet)
        rig.reader.readStep();
}

// Frames fetched ahead of the stream, then the reply that starts it, as the saving's gap does:
// only while no stream runs. The first byte says how many of the bytes after it are frames.
void gap(Rig& rig, std::span<const std::uint8_t> bytes)
{
    if (rig.reader.transmitting() || bytes.empty())
        return;
    if (rig.reader.beginGap(rig.state.currentSamples, rig.reader.busNow()) != 0)
        return;
    const BlockGeometry& geometry = rig.reader.geometry();
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(geometry.channels);
    std::span<const std::uint8_t> frames = bytes.subspan(1, std::min<std::size_t>(bytes[0], bytes.size() - 1));
    // The reply after the gap is the one the stream's start would have given.
    const std::span<const std::uint8_t> rest = bytes.subspan(1 + frames.size());
    ScriptedWire::arrive(rest);
    frames = frames.first(std::min(frames.size() / frameBytes * frameBytes, static_cast<std::size_t>(geometry.bytesPerBlock())));
    rig.oracle.replyBytes(rest, rig.state.currentSamples + static_cast<std::int64_t>(frames.size() / frameBytes));
    rig.oracle.memoryFrames(rig.state.currentSamples, frames);
    if (!frames.empty())
        rig.reader.handGapBlock(frames);
    rig.reader.endGap();
}

void run(Rig& rig, Operation operation, std::span<const std::uint8_t> bytes)
{
    switch (operation) {
    case Operation::Start:
        ScriptedWire::answerNextWrite(bytes);
        rig.reader.startUnlessTransmitting();
        break;
    case Operation::Feed:
    case Operation::Quiet:
        ScriptedWire::arrive(bytes);
        rig.oracle.streamBytes(bytes);
        feed(rig, operation == Operation::Quiet);
        break;
    case Operation::Stray:
        ScriptedWire::arrive(bytes);
        rig.oracle.strayBytes(bytes.size());
        feed(rig, false);
        break;
    case Operation::Pause:
        ScriptedWire::answerNextWrite(bytes);
        rig.transmissionPause.pauseStream(rig.link);
        break;
    case Operation::Resume:
        ScriptedWire::answerNextWrite(bytes);
        rig.transmissionPause.resumeStream(rig.link);
        break;
    case Operation::Stop:
        ScriptedWire::answerNextWrite(bytes);
        rig.reader.stopTransmission();
        break;
    case Operation::Gap:
    case Operation::Count:
        gap(rig, bytes);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    zvfuzz::FuzzApplication::instance();
    ScriptedWire::reset();
    {
        Rig rig(kRates[data[0] % kRates.size()], data[1] % (kMostChannels + 1), data[2]);
        for (std::size_t at = 3; at + 3 <= size;) {
            const auto operation = static_cast<Operation>((data[at] & ((1 << kOperationBits) - 1)) % static_cast<int>(Operation::Count));
            ScriptedWire::advanceClock((data[at] >> kOperationBits) * kMsPerSlot);
            const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
            run(rig, operation, std::span(data + at + 3, length));
            at += 3 + length;
        }
        rig.reader.stopForClose();
    }
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
