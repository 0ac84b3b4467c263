/*
 * Queues samples from the host, given as plain floats or as arrays in a variant, and draws what is
 * pending. AddSamples and AddSamplesArray only queue; AddSlot queues one row per trace and then
 * calls DrawSlot, while AddPage queues and recomposes the whole picture. DrawSlot lets SlotDrawer
 * change the strips, blends overlays and labels over them, and checks the cursor markers before
 * painting. The strips and bar remembered from one slot tell the next what the front buffer still
 * shows. The lock has to be recursive, since AddSlot holds it while DrawSlot takes it again.
 */
#include "plotter/core/SlotInput.h"

#include "plotter/core/ControlTimings.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/core/SampleMatrix.h"
#include "plotter/core/SlotDrawer.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "platform/variant/SafeArrayRef.h"

#include <algorithm>
#include <limits>

namespace plotter {

namespace {

// A ring holds far fewer samples than a count can name, so a longer block keeps only its tail.
bool pushSamples(Trace& trace, std::span<const float> samples) {
    constexpr size_t kMaxCount = std::numeric_limits<int32_t>::max();
    const bool cut = samples.size() > kMaxCount;
    const std::span<const float> kept = cut ? samples.last(kMaxCount) : samples;
    const bool whole = trace.queue().push(kept.data(), static_cast<int32_t>(kept.size()));
    // A cut block reports false even when the queue took the whole tail, because its first samples
    // were lost before the push.
    return whole && !cut;
}

}  // namespace

SlotInput::SlotInput(PlotterCore& core, std::recursive_mutex& lock, ControlTimings& timings)
    : core_(core), lock_(lock), timings_(timings) {}

bool SlotInput::AddSamples(int32_t traceIndex, std::span<const float> samples) {
    // The count is capped before the cast to 32 bits. An empty span goes on to the pointer
    // overload and ends in one of its errors.
    constexpr size_t kMaxCount = std::numeric_limits<int32_t>::max();
    if (samples.size() > kMaxCount) {
        AddSamples(traceIndex, samples.last(kMaxCount).data(), static_cast<int32_t>(kMaxCount));
        return false;
    }
    return AddSamples(traceIndex, samples.data(), static_cast<int32_t>(samples.size()));
}

bool SlotInput::AddSamples(int32_t traceIndex, const float* pSamples, int32_t numSamples) {
    const QString method = QStringLiteral("AddSamples");
    // The checks run in the order pointer, trace, count, so the first wrong argument decides the
    // error. They rely on methodError not returning; otherwise the push below would get the
    // refused values.
    if (pSamples == nullptr) {
        core_.errors().methodError(method, QStringLiteral("invalid (NULL) parameter pSamples"));
    }
    Trace& trace = core_.traceSet().requireTrace(method, traceIndex);
    if (numSamples < 1) {
        core_.errors().methodError(method, QStringLiteral("numSamples must be greater than 0"));
    }
    timings_.dataTimer.start();
    const std::lock_guard guard(lock_);
    const bool whole = trace.queue().push(pSamples, numSamples);
    timings_.timeDataWriting = timings_.dataTimer.elapsedMs();
    return whole;
}

bool SlotInput::AddSamplesArray(int32_t traceIndex, const QVariant& dataArray) {
    const QString method = QStringLiteral("AddSamplesArray");
    const ErrorManager& errors = core_.errors();
    timings_.dataTimer.start();
    Trace& trace = core_.traceSet().requireTrace(method, traceIndex);
    const platform::SafeArray* const array = platform::safeArrayIn(dataArray);
    if (array == nullptr) {
        errors.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass an array by reference"));
    }
    if (!SampleMatrix::holdsReals(*array)) {
        errors.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass an array of float or double"));
    }
    if (array->dimensions().size() != 1) {
        errors.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass a one-dimensional array"));
    }
    const std::lock_guard guard(lock_);
    // The element type and the dimension were checked above; readableMatrix adds the check that
    // the data is whole before anything is read. The matrix only refers to the array, but all()
    // returns a vector of its own.
    const std::vector<float> samples = readableMatrix(method, *array).all();
    const bool whole = pushSamples(trace, samples);
    timings_.timeDataWriting = timings_.dataTimer.elapsedMs();
    return whole;
}

// The whole call is timed as drawing, checks and input included.
void SlotInput::AddPage(const QVariant& dataMatrix) {
    const std::lock_guard guard(lock_);
    timings_.drawTimer.start();
    timings_.dataTimer.start();
    // A refused matrix leaves by its error, so both timings keep their earlier values and nothing
    // is redrawn.
    pushMatrix(QStringLiteral("AddPage"), dataMatrix);
    timings_.timeDataWriting = timings_.dataTimer.elapsedMs();
    core_.recompose(false);
    core_.paintDirty();
    timings_.timeDrawing = timings_.drawTimer.elapsedMs();
}

void SlotInput::AddSlot(const QVariant& dataMatrix) {
    const std::lock_guard guard(lock_);
    timings_.dataTimer.start();
    pushMatrix(QStringLiteral("AddSlot"), dataMatrix);
    // Read before DrawSlot, so that drawing does not count as data writing.
    timings_.timeDataWriting = timings_.dataTimer.elapsedMs();
    DrawSlot();
}

// Row r of the matrix goes to trace r; what a ring cannot hold is dropped silently.
void SlotInput::pushMatrix(const QString& method, const QVariant& dataMatrix) {
    // Every check comes before the first push, so a refused matrix leaves all the queues as they
    // were.
    const ErrorManager& errors = core_.errors();
    const platform::SafeArray* const array = platform::safeArrayIn(dataMatrix);
    if (array == nullptr) {
        errors.methodError(
            method,
            QStringLiteral("Type Mismatch in Parameter. Pass a bi-dimensional array by reference"));
    }
    if (!SampleMatrix::holdsReals(*array)) {
        errors.methodError(method, QStringLiteral("Type Mismatch in Parameter. Pass a "
                                                  "bi-dimensional array of float or double"));
    }
    if (array->dimensions().size() != 2) {
        errors.methodError(
            method, QStringLiteral("Type Mismatch in Parameter. Pass a bi-dimensional array"));
    }
    const TraceList& traces = core_.traces();
    // With 3 traces, a 3 x 50 array gives each trace 50 samples. The equal amounts matter because
    // SlotDrawer measures the strips on trace 0 for all of them.
    if (array->dimensions()[0].count != traces.size()) {
        errors.methodError(
            method,
            QStringLiteral("Wrong number of rows: they must be equal to the number of traces"));
    }
    const SampleMatrix matrix = readableMatrix(method, *array);
    for (int64_t r = 0; r < matrix.rows(); ++r) {
        pushSamples(*traces[static_cast<size_t>(r)], matrix.row(r));
    }
}

SampleMatrix SlotInput::readableMatrix(const QString& method,
                                       const platform::SafeArray& array) const {
    // SampleMatrix requires a whole array, so this comes before its construction. The result keeps
    // a reference to the array, which must outlive it.
    if (!array.isWhole()) {
        core_.errors().methodError(method, QStringLiteral("Unexpected Failure in method"));
    }
    return SampleMatrix(array);
}

void SlotInput::ClearSamples() {
    const std::lock_guard guard(lock_);
    for (const std::shared_ptr<Trace>& trace : core_.traces()) {
        trace->queue().clear();
        trace->setSweepPos(0);
    }
    // Recomposed only after every trace is emptied and back at position 0. The cursor markers keep
    // their state until checkCursorMarkers sees the position fall.
    core_.recompose(false);
    core_.paintDirty();
}

// The strips come from trace 0 alone. The picture is whole before a cursor marker's event,
// whose handler may change overlays and labels or recompose everything.
void SlotInput::DrawSlot() {
    const std::lock_guard guard(lock_);
    // SlotDrawer takes the first trace in its constructor and needs a rectangle and pending
    // samples, so these returns guard its preconditions.
    if (core_.traces().empty() || core_.traceRect().isEmpty()) {
        return;
    }
    timings_.drawTimer.start();
    if (core_.traces().front()->queue().pendingCount() == 0) {
        return;
    }
    // shownBar() compares the current dirty rectangles with those of the last slot, so it must be
    // asked before setDirtyRects replaces them below.
    const SlotDrawer::Strips strips = SlotDrawer(core_, shownBar()).draw();
    // Only what was copied from the trace buffer is blended. The part of the bar left in place
    // already carries its overlays, and a second blend would add to the first.
    for (const raster::EdgeRect& shown : strips.shown) {
        reblendStrip(shown.toRect());
    }
    const std::array<QRect, 2> dirty{strips.r0.toRect(), strips.r1.toRect()};
    core_.picture().setDirtyRects(dirty[0], dirty[1]);
    drawnBar_ = strips.bar;
    if (strips.markerPixel) {
        core_.checkCursorMarkers(*strips.markerPixel);
        // The slot's rectangles are still the ones it changed, whatever the handler redrew.
        if (core_.dirtyRects() != dirty) {
            // The handler may have drawn over the bar, so it is forgotten and the next slot copies
            // its own bar in full.
            drawnBar_ = {};
            core_.picture().setDirtyRects(dirty[0], dirty[1]);
        }
    }
    drawnStrips_ = dirty;
    core_.paintDirty();
    timings_.timeDrawing = timings_.drawTimer.elapsedMs();
}

// Any recomposition since the last slot replaced the strips it left as the dirty rectangles,
// and may have drawn the bar elsewhere.
std::optional<raster::EdgeRect> SlotInput::shownBar() const {
    // The bar is empty after a pan, a vertical sweep or a wrap; without a known bar, SlotDrawer
    // copies the new one whole.
    if (drawnBar_.isEmpty() || core_.dirtyRects() != drawnStrips_) {
        return std::nullopt;
    }
    return drawnBar_;
}

void SlotInput::reblendStrip(const QRect& strip) {
    if (strip.isEmpty()) {
        return;
    }
    // Blending fires no event, so the lists stay as they are meanwhile.
    for (const std::shared_ptr<GraphicObject>& object : core_.objects()) {
        object->blendRect(strip);
    }
    // Labels are blended after the overlays, so they lie on top where both meet.
    if (!core_.ShowTraceLabels()) {
        return;
    }
    for (const std::shared_ptr<Label>& label : core_.traceLabels()) {
        label->blendRect(strip);
    }
}

// One marker at most fires per call; the state is settled before the event, whose handler may
// replace every marker.
void SlotInput::checkCursorMarkers(int32_t pixel) {
    const auto pos = static_cast<float>(core_.pixelToOffsetX(pixel));
    // With the last offset at 0.5, a position of 0.1 restarts the search range at 0, so it becomes
    // 0 to 0.1 with every marker armed.
    if (pos < lastMarkerOffset_) {
        lastMarkerOffset_ = 0.0f;
        for (CursorMarker& marker : cursorMarkers_) {
            marker.fired = false;
        }
    }
    // Both ends of the range count, so a marker exactly at pos is in range again on the next call;
    // the fired flag keeps it from firing twice. Of several due markers, the one added first is
    // taken.
    const auto due = std::find_if(
        cursorMarkers_.begin(), cursorMarkers_.end(), [this, pos](const CursorMarker& m) {
            return !m.fired && lastMarkerOffset_ <= m.offset && m.offset <= pos;
        });
    if (due == cursorMarkers_.end()) {
        return;
    }
    due->fired = true;
    // Index and offset are copied out because the handler may change the vector, which would leave
    // due dangling.
    const auto index = static_cast<int16_t>(due - cursorMarkers_.begin());
    const float offset = due->offset;
    lastMarkerOffset_ = pos;
    core_.fireCursorMarker(index, offset);
}

int16_t SlotInput::AddCursorMarker(float offset) {
    // Only an exactly equal offset counts as a duplicate and gives -1. Otherwise the result is the
    // new number of markers, 1 for the first, whose event carries index 0.
    const bool marked = std::any_of(cursorMarkers_.begin(), cursorMarkers_.end(),
                                    [offset](const CursorMarker& m) { return m.offset == offset; });
    if (marked) {
        return -1;
    }
    cursorMarkers_.push_back({offset, false});
    return static_cast<int16_t>(cursorMarkers_.size());
}

int16_t SlotInput::RemoveCursorMarkers() {
    // lastMarkerOffset_ stays, so a marker added later below it waits until the sweep wraps.
    cursorMarkers_.clear();
    return 0;
}

float SlotInput::lastMarkerOffset() const { return lastMarkerOffset_; }

const std::vector<CursorMarker>& SlotInput::cursorMarkers() const { return cursorMarkers_; }

}  // namespace plotter
