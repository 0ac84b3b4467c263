// Cost of the program's live drawing: the program started as main starts it (offscreen, or on
// the display DISPLAY names) with N device windows reopened at start-up on N simulated
// instruments streaming 12 channels at 1,024 Hz, a minute per page. Once every window takes
// pages and a settling time has passed, it measures over a stretch the process's processor
// time in % of one core (the GUI thread's, the stand-in's instruments' own work and all the time
// inside the driver calls, and the rest), the fewest pages a window took and the fewest repaints
// of a window's plotter per second, and the resident memory; and the seconds from the process's
// start until every window took its first page, with the peak of resident memory.
// Each N runs in a process of its own; a verdict against the goals follows.
// Options: --counts 1,4,8,12 --channels 12 --rate 1024 --seconds 60 --settle 10. Exit code 0 when every window of every
// run was reopened at its stored size and took pages; the verdict does not change it.
#include "BenchArguments.h"
#include "CpuMeter.h"
#include "DriverMeter.h"
#include "InstrumentBus.h"
#include "LiveWindows.h"
#include "ProgramFigures.h"

#include "platform/sync/PumpUntil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zvbench::ProgramFigures;

constexpr auto kStartLimit = 300s;

struct Options {
    std::vector<int> counts{1, 4, 8, 12};
    int channels = 12;
    int rate = 1024;
    double seconds = 60;
    double settle = 10;
    // Set in the process that runs one count.
    int windows = 0;
};

std::optional<Options> parse(int argc, char* argv[])
{
    Options options;
    const auto take = [&options](const std::string& name, const std::string& value) {
        if (name == "--counts") {
            const auto counts = zvbench::BenchArguments::countsOf(value, 12);
            if (!counts)
                return false;
            options.counts = *counts;
        } else if (name == "--channels") {
            options.channels = std::atoi(value.c_str());
        } else if (name == "--rate") {
            options.rate = std::atoi(value.c_str());
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (name == "--settle") {
            options.settle = std::atof(value.c_str());
        } else if (name == "--windows") {
            options.windows = std::atoi(value.c_str());
        } else {
            return false;
        }
        return true;
    };
    if (!zvbench::BenchArguments::forEachPair(argc, argv, take))
        return std::nullopt;
    const bool sane = zvbench::InstrumentBus::usableChannels(options.channels) && options.rate >= 16
                      && options.seconds > 0 && options.settle >= 0 && options.windows >= 0 && options.windows <= 12;
    return sane ? std::optional(options) : std::nullopt;
}

std::chrono::milliseconds millisecondsOf(double seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// The event loop as the program runs it, for a while.
void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(millisecondsOf(seconds), &loop, &QEventLoop::quit);
    loop.exec();
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most resident memory the process held so far (VmHWM, in kB).
double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

// The offscreen platform's screen is 800 x 600 unless configured: windows placed on it would
// be pushed over one another, and a hidden window paints nothing.
QString largeScreen(const QTemporaryDir& home)
{
    const QString path = home.path() + QStringLiteral("/screen.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 4096, "height": 2560}]})");
    return path;
}

// A home, settings and instruments of the run's own, set before the application reads them.
void prepareEnvironment(const QTemporaryDir& home, const Options& options)
{
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + largeScreen(home).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("ZELVARK_D2XX"))
        qputenv("ZELVARK_D2XX", ZV_STANDIN_PATH);
    if (qEnvironmentVariableIsEmpty("ZELVARK_BRIDGE"))
        qputenv("ZELVARK_BRIDGE", ZV_BRIDGE_PATH);
    const QString path = home.path() + QStringLiteral("/instruments.conf");
    QFile file(path);
    const zvbench::InstrumentBus bus{options.windows, options.channels, options.rate, true};
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromStdString(bus.configuration()));
    qputenv("ZELVARK_SIM_CONFIG", path.toLocal8Bit());
}

// One count, in this process: prints its figures' line.
int measureWindows(int argc, char* argv[], const Options& options)
{
    const auto started = std::chrono::steady_clock::now();
    const QTemporaryDir home;
    prepareEnvironment(home, options);
    const QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelvarkManager"));
    std::vector<std::string> serials;
    for (int node = 0; node < options.windows; ++node)
        serials.push_back(zvbench::InstrumentBus::serial(node));
    zvbench::LiveWindows live(serials, {});
    if (!live.started()) {
        std::cerr << "program_bench: " << live.error().toStdString() << "\n";
        return 1;
    }
    const bool open = platform::pumpUntil([&live] { return live.allOpen(); }, kStartLimit);
    if (open && !live.allAtStoredSize()) {
        std::cerr << "program_bench: a window was not reopened at its stored size\n";
        return 1;
    }
    if (!open || !platform::pumpUntil([&live] { return live.allTakingPages(); }, kStartLimit)) {
        std::cerr << "program_bench: " << live.openWindows() << " of " << options.windows
                  << " windows open, fewest pages taken " << live.fewestPagesTaken() << "\n";
        return 1;
    }
    const double startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const QSize plotter = live.tile();
    std::cerr << "program_bench: " << options.windows << " windows tiled, each plotter " << plotter.width() << " x "
              << plotter.height() << "\n";
    runFor(options.settle);
    live.resetCounts();
    const zvbench::DriverMeter standin(qgetenv("ZELVARK_D2XX").constData());
    const zvbench::CpuMeter meter;
    runFor(options.seconds);
    ProgramFigures figures;
    figures.windows = options.windows;
    figures.guiPercent = meter.threadPercentOfOneCore();
    figures.cpuPercent = meter.percentOfOneCore();
    figures.driverPercent = standin.percentOfOneCore();
    figures.standinPercent = figures.driverPercent - standin.waitPercentOfOneCore();
    const double real = meter.realSeconds();
    figures.pagesPerSecond = static_cast<double>(live.fewestPagesTaken()) / real;
    figures.paintsPerSecond = static_cast<double>(live.fewestPaints()) / real;
    figures.rssMegabytes = residentMegabytes();
    figures.heapMegabytes = heapMegabytes();
    figures.startSeconds = startSeconds;
    figures.peakMegabytes = peakResidentMegabytes();
    std::printf("%s\n", figures.line().c_str());
    return live.fewestPagesTaken() > 0 ? 0 : 1;
}

// Every count in a process of its own, so that no run inherits another's memory or windows.
std::optional<ProgramFigures> runCount(const char* self, const Options& options, int windows)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromLocal8Bit(self),
              {QStringLiteral("--windows"), QString::number(windows), QStringLiteral("--channels"),
               QString::number(options.channels), QStringLiteral("--rate"), QString::number(options.rate),
               QStringLiteral("--seconds"), QString::number(options.seconds), QStringLiteral("--settle"),
               QString::number(options.settle)});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return std::nullopt;
    return ProgramFigures::fromLine(run.readAllStandardOutput().trimmed().split('\n').last().toStdString());
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: program_bench [--counts 1,4,8,12] [--channels 3-12] [--rate HZ] [--seconds S] "
                     "[--settle S]\n";
        return 2;
    }
    if (options->windows > 0)
        return measureWindows(argc, argv, *options);
    const QCoreApplication application(argc, argv);
    const char* display = std::getenv("DISPLAY");
    std::printf("program with live device windows (470 x 300), %d channels at %d Hz each, a minute per page; "
                "%g s per figure after %g s settling, %s, %u cores; %% of one core\n",
                options->channels, options->rate, options->seconds, options->settle, display && *display ? "display" : "offscreen",
                std::thread::hardware_concurrency());
    std::printf("%s\n", ProgramFigures::header().c_str());
    std::fflush(stdout);
    std::vector<ProgramFigures> figures;
    bool complete = true;
    for (const int windows : options->counts) {
        const std::optional<ProgramFigures> run = runCount(argv[0], *options, windows);
        if (!run) {
            std::printf("%7d failed: see the run's message above\n", windows);
            complete = false;
            continue;
        }
        std::printf("%s\n", run->line().c_str());
        std::fflush(stdout);
        figures.push_back(*run);
    }
    std::printf("%s", ProgramFigures::increment(figures).c_str());
    std::printf("%s", ProgramFigures::verdict(figures).c_str());
    return complete ? 0 : 1;
}
