#pragma once

#include <chrono>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

namespace zvbench {

// A stream buffer that notes when each line written to it was completed, in real time and
// in the simulated instruments' time, so that a verb's output doubles as its timeline.
class LineStamps final : public std::streambuf {
public:
    struct Line {
        std::chrono::steady_clock::time_point real;
        double simulatedMs = 0.0;
        std::string text;
    };

    explicit LineStamps(std::function<double()> simulatedNow);

    const std::vector<Line>& lines() const { return lines_; }
    // The first line that starts with prefix, from index from on; nullptr when none does.
    const Line* find(const std::string& prefix, std::size_t from = 0) const;

protected:
    int_type overflow(int_type character) override;

private:
    std::function<double()> simulatedNow_;
    std::string current_;
    std::vector<Line> lines_;
};

}  // namespace zvbench
