// The same sweep as BM_SlotCycle/sweep drawn by QCustomPlot, so that the report shows the
// ratio of the two: per slot the new samples replace the oldest of 12 graphs, then one full
// render into an offscreen image; and, beside BM_FullRedraw, one render of 12 full pages.
#include "BenchSignal.h"

#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <QImage>

namespace {

using zvbench::BenchSignal;

constexpr int kWidth = 1600;
constexpr int kHeight = 400;
// The gap ahead of the sweep, like the plotter's empty bar.
constexpr int kBar = 10;

// A sweep over one page per graph: new samples overwrite the keys they land on and the gap
// ahead of them.
class PeerSweep {
public:
    explicit PeerSweep(int pageLength) : pageLength_(pageLength), keys_(BenchSignal::kSlot) {
        plot_.resize(kWidth, kHeight);
        plot_.xAxis->setRange(0, pageLength);
        plot_.yAxis->setRange(0, kHeight);
        for (int t = 0; t < BenchSignal::kTraces; ++t) {
            plot_.addGraph();
        }
    }

    void slot(BenchSignal& signal) {
        const int count = BenchSignal::kSlot;
        for (int i = 0; i < count; ++i) {
            keys_[i] = (position_ + i) % pageLength_;
        }
        QVector<double> values(count);
        for (int t = 0; t < BenchSignal::kTraces; ++t) {
            const std::span<const float> samples = signal.next(static_cast<size_t>(t), count);
            const double baseline = kHeight * (1.0 - (t + 0.5) / BenchSignal::kTraces);
            for (int i = 0; i < count; ++i) {
                values[i] = baseline + samples[static_cast<size_t>(i)];
            }
            QCPGraph* const graph = plot_.graph(t);
            graph->data()->remove(position_, position_ + count + kBar);
            if (position_ + count + kBar > pageLength_) {
                graph->data()->remove(0, position_ + count + kBar - pageLength_);
            }
            graph->addData(keys_, values);
        }
        position_ = (position_ + count) % pageLength_;
        render();
    }

    // A page and one slot more, slot by slot: every graph is full and the sweep has wrapped.
    void fillPage(BenchSignal& signal) {
        for (int pushed = 0; pushed <= pageLength_; pushed += BenchSignal::kSlot) {
            slot(signal);
        }
    }

    void render() {
        QCPPainter painter(&image_);
        plot_.toPainter(&painter, kWidth, kHeight);
    }

private:
    int pageLength_;
    int position_ = 0;
    QVector<double> keys_;
    QCustomPlot plot_;
    QImage image_{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

void BM_PeerSlotCycle(benchmark::State& state) {
    const auto pageLength = static_cast<int>(state.range(0));
    BenchSignal signal;
    PeerSweep sweep(pageLength);
    sweep.fillPage(signal);
    for (auto _ : state) {
        sweep.slot(signal);
    }
    state.SetItemsProcessed(state.iterations() * BenchSignal::kTraces * BenchSignal::kSlot);
    state.SetComplexityN(pageLength);
}

void BM_PeerFullRedraw(benchmark::State& state) {
    const auto pageLength = static_cast<int>(state.range(0));
    BenchSignal signal;
    PeerSweep sweep(pageLength);
    sweep.fillPage(signal);
    for (auto _ : state) {
        sweep.render();
    }
    state.SetItemsProcessed(state.iterations() * BenchSignal::kTraces * pageLength);
    state.SetComplexityN(pageLength);
}

BENCHMARK(BM_PeerSlotCycle)->RangeMultiplier(2)->Range(1024, 131072)->Complexity();
BENCHMARK(BM_PeerFullRedraw)->RangeMultiplier(2)->Range(1024, 131072)->Complexity();

}  // namespace
