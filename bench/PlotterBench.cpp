// Costs of the plotter's live path: one slot cycle (12 traces x 64 samples, then DrawSlot) and
// a full redraw, for pages of 1,024 to 131,072 samples, on the offscreen platform.
#include "BenchSignal.h"

#include "plotter/core/PlotterCore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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

BENCHMARK_CAPTURE(BM_SlotCycle, sweep, false)
    ->RangeMultiplier(2)
    ->Range(1024, 131072)
    ->Complexity();
BENCHMARK_CAPTURE(BM_SlotCycle, panning, true)
    ->RangeMultiplier(2)
    ->Range(1024, 131072)
    ->Complexity();
BENCHMARK(BM_FullRedraw)->RangeMultiplier(2)->Range(1024, 131072)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
