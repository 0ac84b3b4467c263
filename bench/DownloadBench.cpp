// Download of a recording partition over the simulated instrument's paced link, through the
// engine ("zvhost download") and through the bridge ("zvhost bridge-download"), for a partition
// that never wrapped and one that did: the transfer rate against the link's, the fixed cost
// before the first block and after the last, and whether the file holds the partition frame for
// frame. Options: --megabytes N (64), --link-rate BYTES_PER_S (300000), --time-scale S (10).
// Exit code 0 when every download completed with a file identical to the partition; whether the
// rate met the goal is a column of the report.
#include "DownloadTimeline.h"
#include "LineStamps.h"
#include "PartitionCompare.h"

#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"
#include "tests/support/Simulator.h"
#include "tools/zvhost/BridgeDownloadVerb.h"
#include "tools/zvhost/DownloadVerb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using zvbench::DownloadTimeline;
using zvbench::LineStamps;
using zvbench::PartitionCompare;

constexpr const char* kSerial = "QMA/0001";
constexpr int kChannels = 3;
constexpr std::uint32_t kBase = 64;
constexpr double kGoal = 0.98;

// linkRate counts bytes per simulated second, and timeScale is how many simulated seconds pass in
// a real one. By default 64 MB, or 67108864 bytes, take about 224 s of link time and about 22 s of
// real time.
struct Options {
    double megabytes = 64;
    double linkRate = 300000;
    double timeScale = 10;
};

// One way to download a partition. The marks are the line beginnings that DownloadTimeline looks
// for in what run prints, so they must change together with the verb's output.
struct Road {
    const char* name;
    DownloadTimeline::Marks marks;
    std::function<int(const zvhost::VerbTable::Arguments&, std::ostream&, std::ostream&)> run;
    std::function<zvhost::VerbTable::Arguments(int partition, const std::string& dir)> arguments;
};

struct Layout {
    const char* name;
    int partition;
    PartitionCompare::Layout sectors;
};

std::optional<Options> parse(int argc, char* argv[])
{
    Options options;
    // The table points into options, so the loop writes each parsed number straight into its
    // field; an option that is not named keeps its default.
    const std::map<std::string, double*> numbers{
        {"--megabytes", &options.megabytes}, {"--link-rate", &options.linkRate}, {"--time-scale", &options.timeScale}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto found = numbers.find(argv[i]);
        if (found == numbers.end())
            return std::nullopt;
        *found->second = std::atof(argv[i + 1]);
        // atof gives 0 for text that is no number, so this refuses such text along with zero and
        // negative values.
        if (*found->second <= 0)
            return std::nullopt;
    }
    // The loop stops before a last name that has no value; an even argc reveals it here.
    return argc % 2 == 1 ? std::optional(options) : std::nullopt;
}

std::vector<Layout> layouts(const Options& options)
{
    // Counts units of 512 bytes: 64 MB give 131072. The wrapped row then holds 163840, a quarter
    // more than the ring, and 65536, half of it.
    const auto ring = static_cast<std::uint32_t>(options.megabytes * 1024 * 1024 / 512);
    return {
        {"plain", 1, {kBase, ring, ring, 0, kChannels}},
        {"wrapped", 2, {kBase, ring + ring / 4, ring, ring / 2, kChannels}},
    };
}

// Writes the simulator's settings for one instrument that holds every partition. The numbers come
// from the same Layout that measure hands to PartitionCompare, so the simulated contents and the
// expected ones stay in step.
std::string configuration(const Options& options, const std::vector<Layout>& partitions)
{
    std::string text = "nodes = 1\nnode.0.model = 192\nnode.0.serial = " + std::string(kSerial) + "\n"
                       + "link_rate = " + std::to_string(options.linkRate) + "\n";
    for (const Layout& layout : partitions) {
        const PartitionCompare::Layout& s = layout.sectors;
        text += "node.0.partition." + std::to_string(layout.partition) + " = " + std::to_string(s.base) + " "
                + std::to_string(s.written) + " " + std::to_string(s.length) + " " + std::to_string(s.wrap) + "\n";
    }
    return text;
}

const std::vector<Road>& roads()
{
    // The block marks end in a space for two reasons: "import-status 5 " cannot match a status 50,
    // and DownloadTimeline::read appends "0" to it to find the block with nothing left to come.
    static const std::vector<Road> table{
        {"engine",
         {"open 0", "import-status 5 ", "import-status 7 0"},
         zvhost::DownloadVerb::run,
         [](int partition, const std::string& dir) {
             return zvhost::VerbTable::Arguments{kSerial, "--dir", dir, "--partition", std::to_string(partition)};
         }},
        {"bridge",
         {"download 2 ", "download 3 ", "download 4 0"},
         zvhost::BridgeDownloadVerb::run,
         [](int partition, const std::string& dir) {
             return zvhost::VerbTable::Arguments{kSerial, "--partition", std::to_string(partition), "--dir", dir};
         }},
    };
    return table;
}

// Downloads one partition by one road into a directory of its own, prints a row of the report and
// returns whether the file matches. A rate below the goal only changes the row, not the result.
bool measure(const Road& road, const Layout& layout, const Options& options, const zvtest::Simulator& sim,
             const zvtest::SimMemory& memory)
{
    const QTemporaryDir dir;
    // The verb prints into this buffer instead of the console, and each line gets its real and
    // simulated time as it ends. That makes the printed lines the only source of the timings.
    LineStamps stamps([&sim] { return sim.now(); });
    std::ostream out(&stamps);
    const int result = road.run(road.arguments(layout.partition, dir.path().toStdString()), out, std::cerr);
    const std::optional<DownloadTimeline> timeline = DownloadTimeline::read(stamps, road.marks);
    // A verb can return 0 and still fail here, when one of the expected lines is missing or the
    // size of the file cannot be read.
    if (result != 0 || !timeline) {
        std::printf("%-7s %-8s failed (exit %d)\n", road.name, layout.name, result);
        return false;
    }
    const PartitionCompare::Result same = PartitionCompare(memory, 0, layout.partition, layout.sectors).compare(timeline->file);
    const double rate = timeline->transferRate();
    // At the default rate of 300000 the goal is 294000 bytes per simulated second.
    const bool met = rate >= kGoal * options.linkRate;
    // The time before the first block is real time, so the link rate is scaled to real seconds
    // first: 300000 times 10 is 3000000 bytes per second. The factor 1000 turns seconds into the
    // milliseconds of the column.
    std::printf("%-7s %-8s %11llu %9.1f %11.0f %7.2f %% %-4s %9.1f %9.1f %10llu %s\n", road.name, layout.name,
                static_cast<unsigned long long>(timeline->fileBytes), timeline->linkSeconds(), rate,
                100.0 * rate / options.linkRate, met ? "met" : "not", 1000.0 * timeline->secondsBeforeFirstBlock(options.linkRate * options.timeScale),
                1000.0 * timeline->secondsAfterLastBlock(), static_cast<unsigned long long>(same.frames),
                same.identical ? "identical" : ("differs at " + same.difference).c_str());
    std::filesystem::remove(timeline->file);
    return same.identical;
}

}  // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    // The final 0 keeps a ZELVARK_BRIDGE that is already set, so the environment can name another
    // bridge than the built-in path.
    setenv("ZELVARK_BRIDGE", ZV_BRIDGE_PATH, 0);
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: download_bench [--megabytes N] [--link-rate BYTES_PER_S] [--time-scale S]\n";
        return 2;
    }
    const zvtest::Simulator sim(zvtest::SimFixture::libraryPath());
    const zvtest::SimMemory memory;
    if (!sim.loaded() || !memory.loaded()) {
        std::cerr << "download_bench: no simulated instruments in " << zvtest::SimFixture::libraryPath() << "\n";
        return 1;
    }
    const std::vector<Layout> partitions = layouts(*options);
    // The instrument is set up once for all four downloads, so both roads read the same two
    // partitions. configure reports success as 0, setTimeScale as true.
    if (sim.configure(configuration(*options, partitions)) != 0 || !sim.setTimeScale(options->timeScale)) {
        std::cerr << "download_bench: the simulated instrument refused the configuration\n";
        return 1;
    }
    std::printf("link %.0f bytes/s, time_scale %g, ring %.1f MB of %d channels; goal %.0f %% of the link\n",
                options->linkRate, options->timeScale, options->megabytes, kChannels, 100 * kGoal);
    std::printf("%-7s %-8s %11s %9s %11s %9s %-4s %9s %9s %10s %s\n", "road", "layout", "bytes", "link_s", "bytes/s",
                "of_link", "goal", "before_ms", "after_ms", "frames", "file");
    bool complete = true;
    for (const Road& road : roads()) {
        // measure stands to the left of the && so that it still runs after an earlier failure; the
        // other way round, one failure would skip every later row.
        for (const Layout& layout : partitions)
            complete = measure(road, layout, *options, sim, memory) && complete;
    }
    return complete ? 0 : 1;
}
