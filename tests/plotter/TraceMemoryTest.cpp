// What a trace keeps for its page is sized to the page's samples and to the pixel columns it is
// shown on, not to a wider layout it was shown on before.
#include "PlotterTestSupport.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace plotter {
namespace {

const QSize kWide(1600, 400);
const QSize kNarrow(382, 118);
constexpr int32_t kPage = 61440;

struct Shape {
    std::string name;
    bool panning;
    int16_t thickness;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"sweep", false, 1}, {"panning", true, 1}, {"thick pen", false, 2}};
    return all;
}

std::vector<float> sine(int32_t count) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 30.0f * static_cast<float>(std::sin(static_cast<double>(i) * 0.003));
    }
    return samples;
}

// A control of `size` with one trace of `pageLength` samples per page, a page and a half fed in
// slots and recomposed twice, as a window that keeps its columns does.
std::unique_ptr<PlotterCore> shownPage(const Shape& shape, const QSize& size, int32_t pageLength) {
    auto core = test::composedCore(size);
    core->setPanning(shape.panning);
    EXPECT_TRUE(core->appendTrace(pageLength));
    core->setTraceThickness(0, shape.thickness);
    const std::vector<float> samples = sine(pageLength + pageLength / 2);
    constexpr size_t kSlot = 4096;
    for (size_t done = 0; done < samples.size(); done += kSlot) {
        const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), done + kSlot));
        test::push(*core, 0, std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(done), end));
        core->DrawSlot();
    }
    core->Redraw();
    core->Redraw();
    return core;
}

size_t heldBytes(const PlotterCore& core) { return core.traces().at(0)->heldBytes(); }

TEST(TraceMemory, AWindowMadeNarrowerHoldsWhatItWouldHoldShownNarrowFromTheStart) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const auto resized = shownPage(shape, kWide, kPage);
        resized->onDraw(QRect(QPoint(0, 0), kNarrow));
        resized->Redraw();
        resized->Redraw();
        const auto narrow = shownPage(shape, kNarrow, kPage);
        EXPECT_LE(heldBytes(*resized), heldBytes(*narrow));
    }
}

// Twice the page at the same size: what grows is the samples and the tree of their extremes,
// not a pixel or a point per slot.
TEST(TraceMemory, ALongerPageAddsItsSamplesAndTheirExtremesOnly) {
    constexpr double kPerSlot = sizeof(float) + 4.25;
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const auto page = shownPage(shape, kNarrow, kPage);
        const auto twice = shownPage(shape, kNarrow, 2 * kPage);
        const double added = static_cast<double>(heldBytes(*twice)) - static_cast<double>(heldBytes(*page));
        EXPECT_LE(added, kPerSlot * kPage);
        EXPECT_GE(added, static_cast<double>(sizeof(float)) * kPage);
    }
}

}  // namespace
}  // namespace plotter
