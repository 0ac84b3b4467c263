#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zvbench {

// What program_bench measures of one run with a number of live device windows, and how it
// reads against the goals: twelve windows under 10 % of one core with every window at 16 pages a
// second and under 8 MB a window, one window under 1 %; twelve windows showing pages within 15 s
// of the start with a peak of resident memory under 1.5 times the steady figure. The goals judge
// the program's own share, without the stand-in's simulated instruments that run in its process.
struct ProgramFigures {
    int windows = 0;
    // The whole process; its GUI thread; the stand-in's instruments' own work, inside the engine's
    // threads; all the time inside the driver calls, the waits for the link included.
    double cpuPercent = 0;
    double guiPercent = 0;
    double standinPercent = 0;
    double driverPercent = 0;
    // The fewest pages any window took per second, and the fewest repaints of any plotter.
    double pagesPerSecond = 0;
    double paintsPerSecond = 0;
    double rssMegabytes = 0;
    // What the process's allocator has handed out and not taken back; the rest of rssMegabytes is
    // the libraries' pages, thread stacks and freed memory the allocator keeps.
    double heapMegabytes = 0;
    // From the process's start until every window had taken its first page; the most resident
    // memory the process held at any time, its start included.
    double startSeconds = 0;
    double peakMegabytes = 0;

    static std::string header();
    std::string line() const;
    static std::optional<ProgramFigures> fromLine(const std::string& line);
    double megabytesPerWindow() const { return windows > 0 ? rssMegabytes / windows : 0; }
    double programPercent() const { return cpuPercent - standinPercent; }
    // The engine's threads and any other of the program's besides the GUI thread.
    double otherPercent() const { return programPercent() - guiPercent; }

    // What each window beyond the fewest adds, from the runs with the fewest and the most windows
    // (the process's own memory counted once); empty with fewer than two counts.
    static std::string increment(const std::vector<ProgramFigures>& figures);
    // One line per goal whose run is among figures, each saying whether it was met.
    static std::string verdict(const std::vector<ProgramFigures>& figures);
};

}  // namespace zvbench
