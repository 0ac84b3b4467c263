/*
 * Keeps the traces and their labels in two parallel lists, so that one index names both. Adding a
 * trace builds the pair completely before storing either, and with automatic positioning on it
 * then shares the height out anew among all traces. Label placing has two halves: placeTraceLabels
 * sets orientation and alignment, while placeTraceLabelAtBaseline sets the position and so has to
 * follow a change of baseline. The lookups at the end turn a caller's index into an object, or
 * into an error under the name of the calling member.
 */
#include "plotter/core/TraceSet.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/LogFont.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/objects/labels/TraceLabel.h"
#include "plotter/raster/RasterOps.h"

#include <algorithm>
#include <new>

namespace plotter {

namespace {

// The fade-out of a trace label ends with the hide of its trace, at 60 % of its animation.
constexpr double kTraceLabelFadeOutShare = 0.6;
// A colour reference: red.
constexpr uint32_t kTraceLabelColor = 0x0000FF;

// Room for one more entry, so that a following push_back cannot throw.
template <typename List>
void reserveOneMore(List& list) {
    // Sizes 0, 1 and 3, when full, ask for room for 1, 3 and 7: the + 1 serves the empty list, the
    // doubling keeps reallocations rare.
    if (list.size() == list.capacity()) {
        list.reserve(2 * list.size() + 1);
    }
}

}  // namespace

// Both are held by reference, so the core and the mutex must outlive the set.
TraceSet::TraceSet(PlotterCore& core, std::recursive_mutex& lock) : core_(core), lock_(lock) {}

// The lists go together, since emptying one alone would break the shared indices.
void TraceSet::removeAll() {
    core_.deleteAll(traces_);
    core_.deleteAll(traceLabels_);
}

int16_t TraceSet::AddTrace(int32_t samplesForPage) {
    // The mutex is recursive, so a thread that already holds it can still call this.
    const std::lock_guard guard(lock_);
    const QString method = QStringLiteral("AddTrace");
    const ErrorManager& errors = core_.errors();
    if (samplesForPage < PlotterCore::kMinSamplesForPage) {
        errors.methodError(method,
                           QStringLiteral("samples for page insufficient; minimum value is %1")
                               .arg(PlotterCore::kMinSamplesForPage));
    }
    if (samplesForPage > PlotterCore::kMaxSamplesForPage) {
        errors.methodError(method, QStringLiteral("too many samples for page; maximum value is %1")
                                       .arg(PlotterCore::kMaxSamplesForPage));
    }
    if (traces_.size() >= static_cast<size_t>(PlotterCore::kMaxTraces)) {
        errors.methodOverflowError(
            method,
            QStringLiteral("too many traces; maximum value is %1").arg(PlotterCore::kMaxTraces));
    }
    // Read before the append: the old size is the new index, so with three traces stored the next
    // one gets 3.
    const auto n = static_cast<int16_t>(traces_.size());
    if (!appendTrace(samplesForPage)) {
        errors.methodMemoryError(method);
    }
    // A new trace changes every share: one trace sits at 0.5, two sit at 0.75 and 0.25.
    if (core_.TraceAutoPosition()) {
        spreadBaselines();
    }
    return n;
}

// Hidden traces keep their share of the height, so that showing one moves no other.
void TraceSet::spreadBaselines() {
    const auto count = static_cast<double>(traces_.size());
    for (size_t i = 0; i < traces_.size(); ++i) {
        // The middle of the i-th of count equal strips, with the first trace at the highest value:
        // four traces get 0.875, 0.625, 0.375 and 0.125.
        const double p = 1.0 - (static_cast<double>(i) + 0.5) / count;
        if (p >= 0.0 && p <= 1.0) {
            traces_[i]->setBaselinePosition(p);
            traces_[i]->layoutBaseline();
        }
        // The label is placed from its trace's baseline pixel, so the trace is laid out first.
        placeTraceLabelAtBaseline(i);
    }
}

int16_t TraceSet::NumTraces() const { return static_cast<int16_t>(traces_.size()); }

int16_t TraceSet::NumTracesVisible() const {
    const auto visible = std::count_if(traces_.begin(), traces_.end(),
                                       [](const auto& trace) { return trace->isShownOrShowing(); });
    return static_cast<int16_t>(visible);
}

// Drags are dropped while the dragged objects are still in the lists; recomposing and painting
// come last, when the lists have been dealt with.
void TraceSet::DeleteTraces() {
    core_.mouse().dropDragsOf({ObjectKind::Trace, ObjectKind::TraceLabel});
    removeAll();
    core_.overlaySet().noteRemoval();
    core_.animator().dropBaselineAnimation();
    core_.recompose(false);
    core_.paintDirty();
}

const TraceList& TraceSet::traces() const { return traces_; }
const LabelList& TraceSet::traceLabels() const { return traceLabels_; }

bool TraceSet::appendTrace(int32_t samplesForPage) {
    std::shared_ptr<Trace> trace;
    try {
        trace = core_.createTrace(static_cast<int16_t>(traces_.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return appendTrace(std::move(trace), samplesForPage);
}

// Both are made before either is appended, so that traces and labels always share indices.
bool TraceSet::appendTrace(std::shared_ptr<Trace> trace, int32_t samplesForPage) {
    // The queue is obtained before a label is made, so a failure here leaves both lists as they
    // were.
    if (!trace || trace->allocQueue(samplesForPage) != 0) {
        return false;
    }
    const auto n = static_cast<int16_t>(traces_.size());
    std::shared_ptr<TraceLabel> label;
    try {
        label = core_.createTraceLabel(n);
        reserveOneMore(traces_);
        reserveOneMore(traceLabels_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!label) {
        return false;
    }
    configureTraceLabel(*label);
    trace->setTraceRect(core_.traceRect());
    trace->layout();
    traces_.push_back(std::move(trace));
    traceLabels_.push_back(std::move(label));
    // The label must already be in the list: before the push_back, n would be out of range and the
    // call would place all the other labels instead.
    placeTraceLabels(n);
    return true;
}

void TraceSet::configureTraceLabel(TraceLabel& label) const {
    const int32_t duration = core_.animationDurationMs();
    label.setFadeInMs(duration);
    // A duration of 500 ms gives a fade-out of 300 ms.
    label.setFadeOutMs(static_cast<int32_t>(raster::nearest(kTraceLabelFadeOutShare * duration)));
    label.setColor(kTraceLabelColor);
    label.setFont(LogFont::fromQFont(core_.Font()));
}

// An index in range places that label alone; any other, such as -1, places them all.
void TraceSet::placeTraceLabels(int32_t index) {
    if (traceLabels_.empty()) {
        return;
    }
    const int32_t orientation =
        core_.Vertical() ? PlotterEnums::TEXT_ROTATE_90CCW : PlotterEnums::TEXT_ROTATE_0;
    const int32_t alignHor = core_.TraceLabelPosition() == PlotterEnums::PAGE_END
                                 ? PlotterEnums::TEXT_ALIGN_RIGHT
                                 : PlotterEnums::TEXT_ALIGN_LEFT;
    const auto place = [&](Label& label) {
        label.setTextOrientation(orientation);
        label.setAlignHor(alignHor);
        label.setAlignVer(PlotterEnums::TEXT_ALIGN_CENTER_VER);
    };
    if (index >= 0 && static_cast<size_t>(index) < traceLabels_.size()) {
        place(*traceLabels_[static_cast<size_t>(index)]);
        return;
    }
    for (const std::shared_ptr<Label>& label : traceLabels_) {
        place(*label);
    }
}

// A label starts at the page's beginning or ends at its end, centred on the baseline.
void TraceSet::placeTraceLabelAtBaseline(size_t i) {
    if (i >= traces_.size() || i >= traceLabels_.size()) {
        return;
    }
    const int32_t baseline = raster::toPixel(traces_[i]->baselinePixel());
    const bool atEnd = core_.TraceLabelPosition() == PlotterEnums::PAGE_END;
    const QRect c = core_.controlRect();
    const int inset = PlotterCore::kTraceLabelInset;
    if (core_.Vertical()) {
        // A vertical page begins at the bottom, so the start is measured up from there. The sum
        // top + height is used because QRect::bottom() is one less.
        const int y = atEnd ? c.top() + inset : c.top() + c.height() - inset;
        traceLabels_[i]->setPosition(baseline, y);
    } else {
        const int x = atEnd ? c.left() + c.width() - inset : c.left() + inset;
        traceLabels_[i]->setPosition(x, baseline);
    }
}

int TraceSet::traceLabelExtent() const {
    const bool vertical = core_.Vertical();
    int extent = 0;
    for (const std::shared_ptr<Label>& label : traceLabels_) {
        extent = std::max(extent, vertical ? label->textHeight() : label->textWidth());
    }
    return extent;
}

// The shared pointer keeps the trace alive for the caller even if the list lets go of it
// meanwhile.
std::shared_ptr<Trace> TraceSet::traceFor(const QString& member, int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= traces_.size() || !traces_[index]) {
        core_.errors().propertyError(member, QStringLiteral("invalid trace index"));
    }
    return traces_[static_cast<size_t>(index)];
}

std::shared_ptr<Label> TraceSet::traceLabelFor(const QString& member, int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= traceLabels_.size() || !traceLabels_[index]) {
        core_.errors().propertyError(member, QStringLiteral("invalid trace index"));
    }
    return traceLabels_[static_cast<size_t>(index)];
}

// Returns a plain reference, which holds only as long as the list keeps the trace.
Trace& TraceSet::requireTrace(const QString& method, int32_t traceIndex) const {
    if (traceIndex < 0 || static_cast<size_t>(traceIndex) >= traces_.size() ||
        !traces_[static_cast<size_t>(traceIndex)]) {
        core_.errors().methodError(method, QStringLiteral("invalid parameter traceIndex"));
    }
    return *traces_[static_cast<size_t>(traceIndex)];
}

}  // namespace plotter
