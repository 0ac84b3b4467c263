#pragma once

#include <cstdint>

namespace devicewindow {

// Where the pages of the engine go: the traces of the window's plotter.
class PageSink {
public:
    virtual ~PageSink() = default;

    virtual std::int32_t numTraces() const = 0;
    virtual void addSamples(std::int32_t trace, const float* samples, std::int32_t count) = 0;
    virtual void drawSlot() = 0;
};

}  // namespace devicewindow
