// A page with more samples than pixels along the time axis is drawn from its column envelopes:
// the pixels must be those of drawing every sample, for every drawer, in every mode, whether a
// column is reduced from its samples (the first time they are drawn) or from what was kept of
// them (when they are drawn again, at any gain and baseline).
#include "PlotterTestSupport.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/core/PlotterEnums.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace plotter {
namespace {

const QSize kControl(160, 100);

struct Signal {
    std::string name;
    std::function<float(int32_t)> sample;
};

// Amplitudes in pixels (gain 1); the spikes and the noise reach beyond the control.
std::vector<Signal> pageSignals() {
    auto noise = std::make_shared<std::vector<float>>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-62.0f, 62.0f);
    for (int i = 0; i < 1 << 16; ++i) {
        noise->push_back(spread(random));
    }
    // Small random steps: columns that start or end on an extreme and turn short of it.
    auto walk = std::make_shared<std::vector<float>>();
    float position = 0.0f;
    for (int i = 0; i < 1 << 16; ++i) {
        position = std::clamp(position + static_cast<float>(static_cast<int>(random() % 5) - 2), -45.0f, 45.0f);
        walk->push_back(position);
    }
    return {
        {"random walk", [walk](int32_t i) { return (*walk)[static_cast<size_t>(i) % walk->size()]; }},
        {"sine", [](int32_t i) { return 40.0f * static_cast<float>(std::sin(i * 0.0131)); }},
        {"white noise", [noise](int32_t i) { return (*noise)[static_cast<size_t>(i) % noise->size()]; }},
        {"spikes",
         [](int32_t i) {
             if (i % 173 == 0) {
                 return 900.0f;
             }
             return i % 37 == 0 ? (i % 74 == 0 ? 1.0f : -1.0f) * static_cast<float>(20 + i % 29) : 0.0f;
         }},
        {"steps", [](int32_t i) { return static_cast<float>(((i / 53) % 7 - 3) * 12) + 0.4f; }},
        {"constant", [](int32_t) { return 17.25f; }},
    };
}

struct Mode {
    std::string name;
    bool panning;
    bool vertical;
};

struct Case {
    int16_t traceType;
    Mode mode;
};

std::string nameOf(const Case& param) {
    static const char* const kTypes[] = {"Line", "Fill", "WiggleUp", "WiggleDown"};
    return std::string(kTypes[param.traceType]) + param.mode.name;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); }

void PrintTo(const Case& param, std::ostream* out) { *out << nameOf(param); }

// One control with a trace of the given page, fed slot by slot and then recomposed.
class Picture {
public:
    Picture(const Case& param, int32_t pageLength, bool envelopes) : core_(test::composedCore(kControl)) {
        core_->setPanning(param.mode.panning);
        core_->setVertical(param.mode.vertical);
        // One trace, placed by TraceAutoPosition in the middle.
        EXPECT_EQ(core_->AddTrace(pageLength), 0);
        core_->setTraceType(0, param.traceType);
        core_->traces()[0]->setColumnEnvelopes(envelopes);
        core_->Redraw();
    }

    // Recomposing after every `recomposeEvery` slots (0: never) keeps columns across slots.
    void feed(const Signal& signal, int32_t count, int32_t slot, int32_t recomposeEvery = 0) {
        int32_t drawn = 0;
        for (int32_t done = 0; done < count; done += slot) {
            std::vector<float> block;
            for (int32_t i = done; i < std::min(count, done + slot); ++i) {
                block.push_back(signal.sample(i));
            }
            test::push(*core_, 0, block);
            core_->DrawSlot();
            if (recomposeEvery > 0 && ++drawn % recomposeEvery == 0) {
                core_->Redraw();
                core_->Redraw();
            }
        }
        core_->Redraw();
    }

    void redraw() { core_->Redraw(); }
    void clear() { core_->ClearSamples(); }

    // A new gain, at once, and the baseline moved by `shift` from where TraceAutoPosition put it.
    void move(float gain, float shift) {
        if (core_->TraceAutoPosition()) {
            autoBaseline_ = core_->TraceBaselinePosition(0);
            core_->setTraceAutoPosition(false);
        }
        core_->setTimeGainChange(0);
        core_->setTraceGain(0, gain);
        core_->setTraceBaselinePosition(0, autoBaseline_ + shift);
        core_->Redraw();
    }

    const QImage& front() const { return core_->frontBuffer(); }

private:
    std::unique_ptr<PlotterCore> core_;
    float autoBaseline_ = 0.0f;
};

// The first pixel that differs, for the failure message; empty when the pictures are equal.
std::string firstDifference(const QImage& envelope, const QImage& samples) {
    for (int y = 0; y < samples.height(); ++y) {
        for (int x = 0; x < samples.width(); ++x) {
            if (envelope.pixel(x, y) != samples.pixel(x, y)) {
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return {};
}

bool showsTrace(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == test::kBlack) {
                return true;
            }
        }
    }
    return false;
}

class ColumnEnvelopeDrawing : public ::testing::TestWithParam<Case> {};

TEST_P(ColumnEnvelopeDrawing, ShowsTheSamePixelsAsEverySample) {
    const Case& param = GetParam();
    const int32_t timePixels = (param.mode.vertical ? kControl.height() : kControl.width()) - 1;
    for (const Signal& signal : pageSignals()) {
        for (const double perColumn : {1.0, 1.5, 2.0, 3.0, 5.0, 8.0, 13.0, 20.0, 47.0}) {
            const auto pageLength = static_cast<int32_t>(std::lround(perColumn * timePixels));
            // A page not yet full, and one whose sweep has wrapped.
            for (const int32_t stored : {pageLength * 3 / 5, pageLength + pageLength * 3 / 7}) {
                SCOPED_TRACE(signal.name + ", " + std::to_string(perColumn) + " samples per column, " +
                             std::to_string(stored) + " samples");
                Picture envelope(param, pageLength, true);
                Picture samples(param, pageLength, false);
                const int32_t slot = std::max(1, pageLength / 7);
                envelope.feed(signal, stored, slot);
                samples.feed(signal, stored, slot);
                EXPECT_TRUE(showsTrace(samples.front()));
                EXPECT_EQ(firstDifference(envelope.front(), samples.front()), "");
                envelope.redraw();
                EXPECT_EQ(firstDifference(envelope.front(), samples.front()), "") << "drawn again";
            }
        }
    }
}

// The pen reads the curve's first two and last two points: the first and the last column of each
// drawn stretch, cut at many phases of the sweep, whether their samples repeat the end point or
// leave it, drawn from the samples and drawn again from what was kept.
TEST_P(ColumnEnvelopeDrawing, CurveEndsShowTheSamePixelsAsEverySample) {
    const Case& param = GetParam();
    const int32_t timePixels = (param.mode.vertical ? kControl.height() : kControl.width()) - 1;
    const std::vector<Signal> pages = pageSignals();
    for (const Signal& signal : pages) {
        // Small steps: end columns whose last move is one pixel or two, onto a neighbour of the
        // first point or far from it. Spikes: a single move off a flat end, near it or far.
        if (signal.name != "random walk" && signal.name != "spikes") {
            continue;
        }
        // Edge columns of up to 18 samples are drawn point for point.
        for (const int32_t perColumn : {24, 47}) {
            const int32_t pageLength = perColumn * timePixels;
            // Fourteen cuts: the eight offsets in a column of 24 that steps of nine reach, fourteen of 47.
            for (int32_t phase = 0; phase < 14; ++phase) {
                const int32_t shift = phase * (perColumn / 3 + 1);
                for (const int32_t stored : {pageLength / 2 + shift, pageLength + pageLength / 3 + shift}) {
                    SCOPED_TRACE(signal.name + ", " + std::to_string(perColumn) + " samples per column, " +
                                 std::to_string(stored) + " samples");
                    Picture envelope(param, pageLength, true);
                    Picture samples(param, pageLength, false);
                    const int32_t slot = perColumn * 4 + 1;
                    envelope.feed(signal, stored, slot);
                    samples.feed(signal, stored, slot);
                    EXPECT_EQ(firstDifference(envelope.front(), samples.front()), "");
                    envelope.redraw();
                    EXPECT_EQ(firstDifference(envelope.front(), samples.front()), "") << "drawn again";
                }
            }
        }
    }
}

// Columns kept while slots arrive (recomposed every other slot: some columns hold, some were
// written), kept again after the samples were cleared and the same ring positions written with
// other samples, then drawn again at other gains and baselines, against a page drawn from
// scratch.
TEST_P(ColumnEnvelopeDrawing, KeptColumnsFollowNewSlotsGainsAndBaselines) {
    const Case& param = GetParam();
    const int32_t timePixels = (param.mode.vertical ? kControl.height() : kControl.width()) - 1;
    for (const Signal& signal : pageSignals()) {
        for (const double perColumn : {3.0, 8.0, 47.0}) {
            const auto pageLength = static_cast<int32_t>(std::lround(perColumn * timePixels));
            const int32_t stored = pageLength + pageLength * 3 / 7;
            const int32_t slot = std::max(1, pageLength / 9);
            const Signal later{signal.name, [&signal](int32_t i) { return signal.sample(i + 977); }};
            Picture kept(param, pageLength, true);
            kept.feed(signal, stored, slot, 2);
            kept.clear();
            kept.feed(later, stored, slot, 2);
            for (const auto& [gain, shift] : {std::pair{1.0f, 0.0f}, {0.37f, 0.1f}, {2.6f, -0.05f}}) {
                SCOPED_TRACE(signal.name + ", " + std::to_string(perColumn) + " samples per column, gain " +
                             std::to_string(gain));
                Picture samples(param, pageLength, false);
                samples.feed(later, stored, slot);
                samples.move(gain, shift);
                kept.move(gain, shift);
                kept.redraw();
                EXPECT_TRUE(showsTrace(samples.front()));
                EXPECT_EQ(firstDifference(kept.front(), samples.front()), "");
            }
        }
    }
}

std::vector<Case> cases() {
    const std::vector<Mode> modes = {{"Sweep", false, false},
                                     {"Panning", true, false},
                                     {"VerticalSweep", false, true},
                                     {"VerticalPanning", true, true}};
    std::vector<Case> all;
    for (const int16_t type : {PlotterEnums::TRACE_LINE, PlotterEnums::TRACE_FILLED,
                               PlotterEnums::TRACE_WIGGLE_UP, PlotterEnums::TRACE_WIGGLE_DOWN}) {
        for (const Mode& mode : modes) {
            all.push_back({type, mode});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryDrawerAndMode, ColumnEnvelopeDrawing, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace plotter
