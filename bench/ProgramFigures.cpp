/*
 * Turns the figures of benchmark runs into text and back, and judges them against fixed goals.
 * header() and line() use the same column widths, so the titles stand over their values, and
 * fromLine() reads back the row that line() prints. increment() compares the smallest and the
 * largest run of a set, while verdict() goes through the set run by run. The functions share only
 * the constants at the top, so a set of runs can be read from text or filled in directly.
 */
#include "ProgramFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zvbench {

namespace {

// The 13 columns follow header(); a changed width or order has to be made there and in kScanFormat
// too.
constexpr const char* kLineFormat = "%7d %8.2f %8.2f %8.2f %9.2f %8.2f %8.2f %9.2f %8.1f %9.1f %8.1f %8.1f %8.1f";
// Reads line()'s columns in order and skips the fourth and the tenth, other_% and MB/window, since
// both are computed from the remaining figures.
constexpr const char* kScanFormat = "%d %lf %lf %*f %lf %lf %lf %lf %lf %*f %lf %lf %lf";
// sscanf leaves skipped columns out of its count: 13 columns less the two skipped give 11.
constexpr int kScanned = 11;

constexpr int kManyWindows = 12;
constexpr double kManyWindowsPercent = 10;
constexpr double kPagesPerSecond = 16;
constexpr double kMegabytesPerWindow = 8;
constexpr double kOneWindowPercent = 1;
constexpr double kStartSeconds = 15;
constexpr double kPeakOverSteady = 1.5;

std::string format(const char* pattern, auto... values)
{
    char text[320];
    // snprintf cuts a text longer than 319 characters and still ends it with a null.
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

const char* met(bool held)
{
    return held ? "met" : "NOT met";
}

}  // namespace

std::string ProgramFigures::header()
{
    return format("%7s %8s %8s %8s %9s %8s %8s %9s %8s %9s %8s %8s %8s", "windows", "cpu_%", "gui_%", "other_%",
                  "standin_%", "driver_%", "pages/s", "paints/s", "rss_MB", "MB/window", "heap_MB", "start_s", "peak_MB");
}

std::string ProgramFigures::line() const
{
    return format(kLineFormat, windows, cpuPercent, guiPercent, otherPercent(), standinPercent, driverPercent,
                  pagesPerSecond, paintsPerSecond, rssMegabytes, megabytesPerWindow(), heapMegabytes, startSeconds,
                  peakMegabytes);
}

std::optional<ProgramFigures> ProgramFigures::fromLine(const std::string& line)
{
    ProgramFigures figures;
    const int read = std::sscanf(line.c_str(), kScanFormat, &figures.windows, &figures.cpuPercent,
                                 &figures.guiPercent, &figures.standinPercent, &figures.driverPercent,
                                 &figures.pagesPerSecond, &figures.paintsPerSecond, &figures.rssMegabytes,
                                 &figures.heapMegabytes, &figures.startSeconds, &figures.peakMegabytes);
    // A title row fails at the first column and gives nullopt, as does a row cut short. Figures
    // come back with the printed decimals only, so 9.996 returns as 10.00.
    return read == kScanned ? std::optional(figures) : std::nullopt;
}

std::string ProgramFigures::increment(const std::vector<ProgramFigures>& figures)
{
    const auto [fewest, most] = std::minmax_element(figures.begin(), figures.end(),
                                                    [](const auto& a, const auto& b) { return a.windows < b.windows; });
    // The empty check comes first because both iterators are then the end and must not be
    // dereferenced. Equal counts would make the divisor below zero.
    if (figures.empty() || fewest->windows == most->windows)
        return {};
    // With 100 MB at 1 window and 155 MB at 12, the 11 added windows cost 55 / 11 = 5.0 MB each.
    const double added = most->windows - fewest->windows;
    return format("each window beyond %d adds %.1f MB resident, %.1f MB of heap\n", fewest->windows,
                  (most->rssMegabytes - fewest->rssMegabytes) / added, (most->heapMegabytes - fewest->heapMegabytes) / added);
}

std::string ProgramFigures::verdict(const std::vector<ProgramFigures>& figures)
{
    std::string text;
    for (const ProgramFigures& run : figures) {
        // Runs with other window counts add no line. The page rate is rounded first, so 15.5 meets
        // the 16 and 15.4 does not.
        if (run.windows == kManyWindows) {
            // A page counted at either end of the stretch reads as a fraction of one.
            const bool pages = std::round(run.pagesPerSecond) >= kPagesPerSecond;
            const bool cpu = run.programPercent() < kManyWindowsPercent;
            const bool memory = run.megabytesPerWindow() < kMegabytesPerWindow;
            text += format("goal 12 windows: the program %.2f %% of one core (under %.0f %%) %s; %.2f pages/s a window "
                           "(%.0f) %s; %.1f MB a window (under %.0f) %s\n",
                           run.programPercent(), kManyWindowsPercent, met(cpu), run.pagesPerSecond, kPagesPerSecond,
                           met(pages), run.megabytesPerWindow(), kMegabytesPerWindow, met(memory));
            const bool start = run.startSeconds < kStartSeconds;
            // A peak of 150 MB over a steady 120 MB gives 1.25. Without a resident figure the
            // ratio stays 0 instead of dividing by zero.
            const double peak = run.rssMegabytes > 0 ? run.peakMegabytes / run.rssMegabytes : 0;
            text += format("goal 12 windows' start: every window's first page %.1f s after the start (within %.0f s) %s; "
                           "peak memory %.1f MB, %.2f times the steady %.1f MB (under %.1f) %s\n",
                           run.startSeconds, kStartSeconds, met(start), run.peakMegabytes, peak, run.rssMegabytes,
                           kPeakOverSteady, met(peak < kPeakOverSteady));
        } else if (run.windows == 1) {
            const bool cpu = run.programPercent() < kOneWindowPercent;
            text += format("goal one window: the program %.2f %% of one core (under %.0f %%) %s\n",
                           run.programPercent(), kOneWindowPercent, met(cpu));
        }
    }
    return text;
}

}  // namespace zvbench
