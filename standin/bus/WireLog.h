#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>

namespace standin {

// What crossed one node's wire, one event a line with its simulated time. A ring of the last
// lines, so that a long run does not grow with its stream, unless the whole log is kept for a
// test that reads all of it (a setting of the process, kept across resets).
class WireLog {
public:
    static constexpr std::size_t kRingLines = 2000;

    static void keepWhole(bool whole);

    void add(double simulatedMs, std::string event);
    void clear();
    std::string text() const;

private:
    static std::atomic<bool> keepWhole_;
    std::deque<std::string> lines_;
};

}  // namespace standin
