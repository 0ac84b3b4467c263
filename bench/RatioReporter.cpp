#include "RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>

namespace zvbench {

namespace {

struct PairNames {
    const char* label;
    const char* peer;
    const char* ours;
};

constexpr PairNames kPairs[] = {
    {"per slot", "BM_PeerSlotCycle", "BM_SlotCycle/sweep"},
    {"per redraw", "BM_PeerFullRedraw", "BM_FullRedraw"},
};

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
        if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
            continue;
        const std::string name = run.run_name.str();
        const auto slash = name.rfind('/');
        char* end = nullptr;
        const long length = slash == std::string::npos ? 0 : std::strtol(name.c_str() + slash + 1, &end, 10);
        if (length <= 0 || *end != '\0')
            continue;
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
        const auto ours = seconds_.find(pair.ours);
        if (peer == seconds_.end() || ours == seconds_.end())
            continue;
        any = true;
        for (const auto& [length, time] : peer->second) {
            if (ours->second.contains(length))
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
            const auto peer = seconds_.find(pair.peer);
            const auto ours = seconds_.find(pair.ours);
            const bool both = peer != seconds_.end() && ours != seconds_.end() && peer->second.contains(length)
                              && ours->second.contains(length) && ours->second.at(length) > 0.0;
            if (both)
                std::snprintf(line, sizeof line, " %11.1fx", peer->second.at(length) / ours->second.at(length));
            else
                std::snprintf(line, sizeof line, " %12s", "-");
            out << line;
        }
        out << "\n";
    }
}

}  // namespace zvbench
