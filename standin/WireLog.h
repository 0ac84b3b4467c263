#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace standin {

// What crossed one node's wire, one event a line with its simulated time. Bounded, so that a
// long stream cannot grow it without limit: the oldest lines go first.
class WireLog {
public:
    static constexpr std::size_t kMaxLines = 20000;

    void add(double simulatedMs, std::string event);
    void clear();
    std::string text() const;

private:
    std::deque<std::string> lines_;
};

}  // namespace standin
