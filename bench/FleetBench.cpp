// Load of a fleet of streaming instruments on one process: N engine controls (N = 1, 2, 4, 8,
// 12), each on its own simulated instrument, pages on to a host that takes every page, against
// two baselines measured in the same run: the host's wait loop alone, and the same instruments
// read by a minimal raw reader. Figures are processor time per second of real time, in % of one
// core. Options: --counts 1,2,4,8,12 --channels 12 --rate 1024 --seconds 10.
#include "BenchArguments.h"
#include "CpuMeter.h"
#include "EngineFleet.h"
#include "InstrumentBus.h"
#include "RawReaders.h"

#include "iozelvark/stream/BlockGeometry.h"
#include "platform/sync/PumpUntil.h"
#include "tests/support/SimFixture.h"
#include "tests/support/Simulator.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zvbench::CpuMeter;

// Bounds the wait for the first data, so instruments that never stream cost a failed row and not a
// hung run.
constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::milliseconds kPoll{20};

struct Options {
    std::vector<int> counts{1, 2, 4, 8, 12};
    int channels = 12;
    int rate = 1024;
    double seconds = 10;
};

// Returns the options, or nothing if a name is unknown or a value is out of range. Text that is no
// number reads as 0, which the final check refuses for channels, rate and seconds alike.
std::optional<Options> parse(int argc, char* argv[])
{
    Options options;
    const auto take = [&options](const std::string& name, const std::string& value) {
        if (name == "--counts") {
            const auto counts = zvbench::BenchArguments::countsOf(value, 64);
            if (!counts)
                return false;
            options.counts = *counts;
        } else if (name == "--channels") {
            options.channels = std::atoi(value.c_str());
        } else if (name == "--rate") {
            options.rate = std::atoi(value.c_str());
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else {
            return false;
        }
        return true;
    };
    if (!zvbench::BenchArguments::forEachPair(argc, argv, take))
        return std::nullopt;
    const bool sane = zvbench::InstrumentBus::usableChannels(options.channels) && options.rate >= 16 && options.seconds > 0;
    return sane ? std::optional(options) : std::nullopt;
}

std::string configuration(const Options& options, int instruments)
{
    // The false leaves the instruments idle at first; EngineFleet starts the acquisition itself.
    return zvbench::InstrumentBus{instruments, options.channels, options.rate, false}.configuration();
}

std::chrono::milliseconds stretch(const Options& options)
{
    return std::chrono::milliseconds(static_cast<long long>(options.seconds * 1000));
}

// Measures what waiting alone costs. The condition is never true, so the pump runs for the whole
// stretch; engineFleet waits in the same way, which is why main can subtract this figure from the
// engine's.
double hostLoopAlone(const Options& options)
{
    const CpuMeter meter;
    platform::pumpUntil([] { return false; }, stretch(options));
    return meter.percentOfOneCore();
}

struct Figure {
    // A negative value marks a run that never streamed. The early returns of {} rely on it, and
    // main tests for it.
    double percent = -1;
    std::uint64_t taken = 0;
    int channels = 0;
};

// The raw readers' cost, with the GUI thread asleep rather than pumping.
Figure rawReaders(const Options& options, int instruments)
{
    zvbench::RawReaders readers(instruments, {options.channels, options.rate});
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    // Start-up is kept out of the figure: the meter is made only after every wait for data is
    // over. Failure or the time limit ends the loop too, so streaming is asked once more below.
    while (!readers.streaming() && !readers.failed() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(kPoll);
    if (!readers.streaming())
        return {};
    const std::uint64_t before = readers.blocks();
    const CpuMeter meter;
    // This thread sleeps through the measurement, so the raw figure holds no cost of the host's
    // loop, and main subtracts the two separately.
    std::this_thread::sleep_for(stretch(options));
    return {meter.percentOfOneCore(), readers.blocks() - before};
}

Figure engineFleet(const Options& options, int instruments)
{
    std::vector<std::string> serials;
    for (int node = 0; node < instruments; ++node)
        serials.push_back(zvbench::InstrumentBus::serial(node));
    zvbench::EngineFleet fleet(serials, std::cerr);
    // The wait has to pump, not sleep, because the event loop delivers the pages that make
    // streaming true.
    if (!fleet.ready() || !platform::pumpUntil([&fleet] { return fleet.streaming(); }, kStartLimit))
        return {};
    // Drops the pages taken during start-up, so that the count and the meter cover the same
    // stretch.
    fleet.resetCounts();
    const CpuMeter meter;
    platform::pumpUntil([] { return false; }, stretch(options));
    // A braced list is evaluated from left to right, so the load is read first, and all three
    // values are taken before the fleet's destructor stops the instruments.
    return {meter.percentOfOneCore(), fleet.slotsTaken(), fleet.channels()};
}

}  // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: fleet_bench [--counts 1,2,4,8,12] [--channels 3-12] [--rate HZ] [--seconds S]\n";
        return 2;
    }
    const zvtest::Simulator sim(zvtest::SimFixture::libraryPath());
    if (!sim.loaded()) {
        std::cerr << "fleet_bench: no simulated instruments in " << zvtest::SimFixture::libraryPath() << "\n";
        return 1;
    }
    std::printf("fleet load: %d channels at %d Hz per instrument, %g s per figure, %u cores; %% of one core\n",
                options->channels, options->rate, options->seconds, std::thread::hardware_concurrency());
    // Measured once, before any instrument is configured, and used for every row.
    const double host = hostLoopAlone(*options);
    std::printf("host wait loop alone: %.2f %%\n", host);
    std::printf("%11s %9s %9s %9s %12s %15s\n", "instruments", "raw_%", "engine_%", "share_%", "share/inst_%",
                "slots_taken/due");
    bool complete = true;
    for (const int instruments : options->counts) {
        // A refused configuration ends the whole run, whereas a row that fails to stream is only
        // noted and the next count still gets its turn.
        if (sim.configure(configuration(*options, instruments)) != 0)
            return 1;
        const Figure raw = rawReaders(*options, instruments);
        // Sets up the same bus again, so that the engine is measured on the configuration the raw
        // readers had.
        sim.configure(configuration(*options, instruments));
        const Figure engine = engineFleet(*options, instruments);
        if (raw.percent < 0 || engine.percent < 0) {
            std::printf("%11d failed to stream\n", instruments);
            complete = false;
            continue;
        }
        // With another number of channels the engine would have carried a different load from the
        // raw readers, so the difference would mean nothing.
        if (engine.channels != options->channels) {
            std::printf("%11d streamed %d channels, not %d\n", instruments, engine.channels, options->channels);
            complete = false;
            continue;
        }
        // What the engine adds beyond the wait loop and the bare reading. With 30 % for the
        // engine, 2 % for the host and 8 % raw, the share is 20 %, or 5 % each for four
        // instruments. The three figures come from separate runs, so a small share can even turn
        // out negative.
        const double share = engine.percent - host - raw.percent;
        // The slots that all instruments together should deliver in the stretch, cut to a whole
        // number; taken falls below it when the host gets fewer pages.
        const auto due = static_cast<std::uint64_t>(options->seconds * iozelvark::BlockGeometry::kSlotsPerSecond * instruments);
        std::printf("%11d %9.2f %9.2f %9.2f %12.2f %7llu/%llu\n", instruments, raw.percent, engine.percent, share,
                    share / instruments, static_cast<unsigned long long>(engine.taken),
                    static_cast<unsigned long long>(due));
    }
    return complete ? 0 : 1;
}
