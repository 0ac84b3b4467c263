#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zvbench {

// The display reporter the command line asks for, and after it the peer's CPU time over ours for
// each page length that both benchmarks of a pair ran in this run: per slot cycle and per full
// redraw. On the console the table follows the report; with another format it goes to stderr so
// that the machine-readable output stays whole.
class RatioReporter final : public benchmark::BenchmarkReporter {
public:
    RatioReporter();

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    void printRatios(std::ostream& out) const;

    benchmark::BenchmarkReporter* display_;
    // Processor seconds per iteration, by benchmark family and page length: on a busy machine
    // they hold where wall time counts the waits for a core.
    std::map<std::string, std::map<long, double>> seconds_;
};

}  // namespace zvbench
