/*
 * Passes each report on to the default display reporter and gathers CPU times on the way, to print
 * how many times longer the peer takes than our code. ReportRuns() files the time per iteration
 * under the benchmark's family and page length, and Finalize() prints the table once the display
 * reporter has finished. seconds_ is the only link between the two, so the table can show just
 * what ReportRuns() accepted.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>

namespace zvbench {

namespace {

struct PairNames {
    const char* label;
    const char* peer;
    const char* ours;
};

// Each row is one column of the table. The names are what is left of a run's name once its last
// part, the page length, is cut off, so a family may itself hold a slash.
constexpr PairNames kPairs[] = {
    {"per slot", "BM_PeerSlotCycle", "BM_SlotCycle/sweep"},
    {"per redraw", "BM_PeerFullRedraw", "BM_FullRedraw"},
};

using Times = std::map<std::string, std::map<long, double>>;

// The time of a family's run at a page length, when it ran.
std::optional<double> timeOf(const Times& seconds, const char* family, long length)
{
    const auto runs = seconds.find(family);
    if (runs == seconds.end())
        return std::nullopt;
    const auto time = runs->second.find(length);
    return time == runs->second.end() ? std::nullopt : std::optional(time->second);
}

}  // namespace

RatioReporter::RatioReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

bool RatioReporter::ReportContext(const Context& context)
{
    return display_->ReportContext(context);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates such as mean or median would overwrite the measured run, and zero iterations
        // would divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
            continue;
        const std::string name = run.run_name.str();
        const auto slash = name.rfind('/');
        char* end = nullptr;
        // "BM_SlotCycle/sweep/512" splits at the last slash into the family "BM_SlotCycle/sweep"
        // and 512. A name without a slash gets length 0, and the test below then stops before it
        // looks at the null end pointer.
        const long length = slash == std::string::npos ? 0 : std::strtol(name.c_str() + slash + 1, &end, 10);
        if (length <= 0 || *end != '\0')
            continue;
        // A repeated run replaces the earlier time, so the last repetition counts.
        seconds_[name.substr(0, slash)][length] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
    }
}

void RatioReporter::Finalize()
{
    display_->Finalize();
    const bool console = dynamic_cast<benchmark::ConsoleReporter*>(display_) != nullptr;
    printRatios(console ? std::cout : std::cerr);
}

void RatioReporter::printRatios(std::ostream& out) const
{
    std::set<long> lengths;
    bool any = false;
    for (const PairNames& pair : kPairs) {
        const auto peer = seconds_.find(pair.peer);
        if (peer == seconds_.end() || !seconds_.contains(pair.ours))
            continue;
        // Set as soon as both families of a pair ran; the title is then printed even if they have
        // no page length in common.
        any = true;
        for (const auto& [length, time] : peer->second) {
            // A length gets a row if at least one pair ran it on both sides; the set keeps the
            // rows ascending and free of duplicates.
            if (timeOf(seconds_, pair.ours, length))
                lengths.insert(length);
        }
    }
    if (!any)
        return;
    out << "\npeer time / our time, same data, size and page length:\n";
    char line[128];
    std::snprintf(line, sizeof line, "%10s", "page");
    out << line;
    for (const PairNames& pair : kPairs) {
        std::snprintf(line, sizeof line, " %12s", pair.label);
        out << line;
    }
    out << "\n";
    for (const long length : lengths) {
        std::snprintf(line, sizeof line, "%10ld", length);
        out << line;
        for (const PairNames& pair : kPairs) {
            const std::optional<double> peer = timeOf(seconds_, pair.peer, length);
            const std::optional<double> ours = timeOf(seconds_, pair.ours, length);
            // Above 1 our code is faster: 3.0 us for the peer over 1.5 us for ours prints 2.0x. A
            // missing side or a zero time prints a dash, which keeps the columns aligned.
            if (peer && ours && *ours > 0.0)
                std::snprintf(line, sizeof line, " %11.1fx", *peer / *ours);
            else
                std::snprintf(line, sizeof line, " %12s", "-");
            out << line;
        }
        out << "\n";
    }
}

}  // namespace zvbench
