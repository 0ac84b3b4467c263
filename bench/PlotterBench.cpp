// Costs of the plotter's live path: one slot cycle (12 traces x 64 samples, then DrawSlot), a
// full redraw and an animation tick, for pages of 1,024 samples and up, and the addition of 256
// traces, on the offscreen platform.
#include "BenchSignal.h"
#include "RatioReporter.h"

#include "plotter/core/PlotterCore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <limits>
#include <memory>

namespace {

using zvbench::BenchSignal;

const QRect kControl(0, 0, 1600, 400);

std::unique_ptr<plotter::PlotterCore> benchCore(int pageLength, bool panning) {
    auto core = std::make_unique<plotter::PlotterCore>();
    core->setPanning(panning);
    for (int t = 0; t < BenchSignal::kTraces; ++t) {
        core->AddTrace(pageLength);
    }
    core->onDraw(kControl);
    return core;
}

void slotCycle(plotter::PlotterCore& core, BenchSignal& signal) {
    for (int t = 0; t < BenchSignal::kTraces; ++t) {
        core.AddSamples(t, signal.next(static_cast<size_t>(t), BenchSignal::kSlot));
    }
    core.DrawSlot();
}

// A page and one slot more, slot by slot: every ring is full and the sweep has wrapped.
void fillPages(plotter::PlotterCore& core, BenchSignal& signal, int pageLength) {
    for (int pushed = 0; pushed <= pageLength; pushed += BenchSignal::kSlot) {
        slotCycle(core, signal);
    }
}

void BM_SlotCycle(benchmark::State& state, bool panning) {
    const auto pageLength = static_cast<int>(state.range(0));
    BenchSignal signal;
    const auto core = benchCore(pageLength, panning);
    fillPages(*core, signal, pageLength);
    for (auto _ : state) {
        slotCycle(*core, signal);
    }
    state.SetItemsProcessed(state.iterations() * BenchSignal::kTraces * BenchSignal::kSlot);
    state.SetComplexityN(pageLength);
}

void BM_FullRedraw(benchmark::State& state) {
    const auto pageLength = static_cast<int>(state.range(0));
    BenchSignal signal;
    const auto core = benchCore(pageLength, false);
    fillPages(*core, signal, pageLength);
    for (auto _ : state) {
        core->Redraw();
    }
    state.SetItemsProcessed(state.iterations() * BenchSignal::kTraces * pageLength);
    state.SetComplexityN(pageLength);
}

// One tick of a gain animation on every trace: the trace buffer is recomposed from full pages,
// without a new layout, as for every 50 ms tick of a gain, visibility or baseline animation.
void BM_AnimationTick(benchmark::State& state) {
    const auto pageLength = static_cast<int>(state.range(0));
    BenchSignal signal;
    const auto core = benchCore(pageLength, false);
    fillPages(*core, signal, pageLength);
    // Long enough that the animation never ends while measuring.
    core->setTimeGainChange(std::numeric_limits<int32_t>::max());
    // A trace's first gain applies at once; the second one animates.
    for (int t = 0; t < BenchSignal::kTraces; ++t) {
        core->setTraceGain(static_cast<int16_t>(t), 1.0f);
        core->setTraceGain(static_cast<int16_t>(t), 2.0f);
    }
    for (auto _ : state) {
        core->tick();
    }
    state.SetItemsProcessed(state.iterations() * BenchSignal::kTraces * pageLength);
    state.SetComplexityN(pageLength);
}

// 256 traces of 20,000 samples added one by one with TraceAutoPosition on: every addition
// moves every baseline.
void BM_AddTraces(benchmark::State& state) {
    for (auto _ : state) {
        plotter::PlotterCore core;
        core.onDraw(kControl);
        for (int t = 0; t < plotter::PlotterCore::kMaxTraces; ++t) {
            core.AddTrace(20000);
        }
    }
}

BENCHMARK_CAPTURE(BM_SlotCycle, sweep, false)
    ->RangeMultiplier(2)
    ->Range(1024, 131072)
    ->Complexity();
BENCHMARK_CAPTURE(BM_SlotCycle, panning, true)
    ->RangeMultiplier(2)
    ->Range(1024, 131072)
    ->Complexity();
// The longest page a trace takes is 500,000 samples, just short of 524,288.
BENCHMARK(BM_FullRedraw)
    ->RangeMultiplier(2)
    ->Range(1024, 262144)
    ->Arg(plotter::PlotterCore::kMaxSamplesForPage)
    ->Complexity();
BENCHMARK(BM_AnimationTick)
    ->RangeMultiplier(2)
    ->Range(1024, 262144)
    ->Arg(plotter::PlotterCore::kMaxSamplesForPage)
    ->Complexity();
BENCHMARK(BM_AddTraces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    const QApplication application(argc, argv);
    zvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
