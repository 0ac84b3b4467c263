#pragma once

#include <cstdint>
#include <optional>

namespace iozelvark {

// Frames of the live stream handed on at a look that could not have told a whole stray block
// from the instrument's own: the allowance for the instrument's clock let in a block it cannot
// have ended. They stay unchecked until a look that would have seen one block too many, or the
// instrument's own count, finds the stream in step after them.
class UncheckedSpan {
public:
    // Frame numbers, the first and the one after the last.
    struct Span {
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    void add(std::int64_t from, std::int64_t to);
    void checked() { span_.reset(); }
    std::optional<Span> take();
    bool open() const { return span_.has_value(); }

private:
    std::optional<Span> span_;
};

}  // namespace iozelvark
