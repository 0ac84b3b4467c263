#include "plotter/core/PictureComposer.h"

#include "plotter/core/ControlTimings.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

#include <algorithm>

namespace plotter {

namespace {

// The standard beep, when there is an application to sound it.
void beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::beep();
    }
}

}  // namespace

PictureComposer::PictureComposer(PlotterCore& core, std::recursive_mutex& lock,
                                 ControlTimings& timings)
    : core_(core), lock_(lock), timings_(timings), background_(&core) {}

void PictureComposer::Redraw() {
    const std::lock_guard guard(lock_);
    timings_.drawTimer.start();
    recompose(true);
    paintDirty();
    timings_.timeDrawing = timings_.drawTimer.elapsedMs();
}

// A copy made now: the clipboard must not share a buffer the control keeps drawing into.
void PictureComposer::SnapshotToClipboard() {
    const std::lock_guard guard(lock_);
    QClipboard* const clipboard =
        QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
    if (clipboard == nullptr) {
        beep();
        return;
    }
    try {
        clipboard->setImage(frontBuffer_.copy());
    } catch (const std::exception&) {
        beep();
    }
}

void PictureComposer::redrawGrid() {
    background_.draw(backgroundBuffer_);
    recompose(false);
    paintDirty();
}

void PictureComposer::onDraw(const QRect& bounds, QPainter* dc, const QRect& invalid) {
    const std::lock_guard guard(lock_);
    timings_.drawTimer.start();
    if (bounds.size() != controlRect_.size()) {
        resizeBuffers(bounds.size());
        controlRect_ = bounds;
        recompose(true);
    }
    if (dc != nullptr && !invalid.isEmpty()) {
        copyToPainter(*dc, invalid);
    }
    timings_.timeDrawing = timings_.drawTimer.elapsedMs();
}

// Qt hands a fill of more than about a hundred lines to its thread pool, and waking the pool
// costs more than copying the few pixels a page changes: the copy goes in bands short of that.
void PictureComposer::copyToPainter(QPainter& dc, const QRect& invalid) const {
    constexpr int kBandRows = 64;
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = invalid.top(); top <= invalid.bottom(); top += kBandRows) {
        const QRect band(invalid.left(), top, invalid.width(), std::min(kBandRows, invalid.bottom() + 1 - top));
        dc.drawImage(band, frontBuffer_, band);
    }
}

void PictureComposer::resizeBuffers(const QSize& size) {
    const QRgb background = platform::OleColor::toArgb(core_.BackColor());
    for (QImage* buffer : {&backgroundBuffer_, &traceBuffer_, &frontBuffer_}) {
        *buffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        buffer->fill(background);
    }
    ++bufferRecreations_;
}

int PictureComposer::bufferRecreations() const { return bufferRecreations_; }
const QImage& PictureComposer::backgroundBuffer() const { return backgroundBuffer_; }
QImage& PictureComposer::backgroundBuffer() { return backgroundBuffer_; }
const QImage& PictureComposer::traceBuffer() const { return traceBuffer_; }
QImage& PictureComposer::traceBuffer() { return traceBuffer_; }
const QImage& PictureComposer::frontBuffer() const { return frontBuffer_; }
QImage& PictureComposer::frontBuffer() { return frontBuffer_; }
QImage* PictureComposer::frontTarget() { return &frontBuffer_; }
QRect PictureComposer::controlRect() const { return controlRect_; }
QRect PictureComposer::traceRect() const { return traceRect_; }
void PictureComposer::setTraceRect(const QRect& rect) { traceRect_ = rect; }

// The trace rectangle is the control less the band of the trace labels; the axes and every
// trace follow it. A control of no size has an empty trace rectangle, in which nothing draws.
void PictureComposer::layoutTraces() {
    traceRect_ = controlRect_;
    if (!traceRect_.isEmpty()) {
        core_.placeTraceLabels(-1);
        if (core_.ShowTraceLabels() && !core_.TraceOverLabel()) {
            traceRect_ = labelBandCut(traceRect_);
        }
    }
    setAxes();
    for (const std::shared_ptr<Trace>& trace : core_.traces()) {
        trace->setTraceRect(traceRect_);
        trace->layout();
    }
    for (size_t i = 0; i < core_.traceLabels().size(); ++i) {
        core_.placeTraceLabelAtBaseline(i);
    }
}

// The band lies at the page end named by TraceLabelPosition and holds the widest trace label
// besides the margin; a band as wide as the rectangle leaves nothing of it.
QRect PictureComposer::labelBandCut(const QRect& rect) const {
    const int band = PlotterCore::kTraceLabelMargin + core_.traceSet().traceLabelExtent();
    const bool atBegin = core_.TraceLabelPosition() != PlotterEnums::PAGE_END;
    int left = rect.left();
    int top = rect.top();
    int right = rect.right() + 1;
    int bottom = rect.bottom() + 1;
    if (core_.Vertical()) {
        const bool swallowed = band >= bottom - top;
        if (atBegin) {
            bottom = swallowed ? top : bottom - band;
        } else {
            top = swallowed ? bottom : top + band;
        }
    } else {
        const bool swallowed = band >= right - left;
        if (atBegin) {
            left = swallowed ? right : left + band;
        } else {
            right = swallowed ? left : right - band;
        }
    }
    return QRect(left, top, right - left, bottom - top);
}

// The picture is rebuilt from the buffers below it: background, then trace buffer, then front
// buffer with the overlays blended in list order and the trace labels last.
void PictureComposer::recompose(bool withLayout) {
    if (controlRect_.isEmpty()) {
        if (withLayout) {
            layoutTraces();
        }
        return;
    }
    if (withLayout) {
        layoutTraces();
        background_.draw(backgroundBuffer_);
    }
    const QRect margin = raster::subtractRect(controlRect_, traceRect_);
    if (core_.Panning()) {
        copyBackgroundForPanning(margin, withLayout);
    } else {
        const QRect copied = withLayout ? controlRect_ : traceRect_;
        raster::copyRect(backgroundBuffer_, copied, traceBuffer_, copied.topLeft());
    }
    if (!traceRect_.isEmpty() && !core_.traces().empty()) {
        drawTraces();
    }
    dirtyRects_ = {controlRect_, QRect()};
    composeFront(margin);
    while (!blendOverlaysUnlessRemoved()) {
        composeFront(margin);
    }
    if (core_.ShowTraceLabels()) {
        const LabelList& labels = core_.traceLabels();
        for (size_t i = 0; i < labels.size(); ++i) {
            const std::shared_ptr<Label> label = labels[i];
            label->draw();
            label->blendAll();
        }
    }
}

void PictureComposer::composeFront(const QRect& margin) {
    raster::copyRect(traceBuffer_, traceRect_, frontBuffer_, traceRect_.topLeft());
    if (!margin.isEmpty()) {
        raster::copyRect(traceBuffer_, margin, frontBuffer_, margin.topLeft());
    }
}

// Drawing a band can fire EndSizingBand, whose handler may remove overlays: the pass then
// gives up (false) so that the caller starts again from the trace buffer without them. A band
// that fired keeps its new size, so the next pass goes further.
bool PictureComposer::blendOverlaysUnlessRemoved() {
    const OverlaySet& overlays = core_.overlaySet();
    const uint64_t removalsBefore = overlays.removals();
    const ObjectList& objects = core_.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects[i];
        object->draw();
        if (overlays.removals() != removalsBefore) {
            return false;
        }
        object->blendAll();
    }
    return true;
}

// The grid scrolls with the samples: the background is copied shifted by trace 0's pan
// offset, its start wrapping round to the time-axis end.
void PictureComposer::copyBackgroundForPanning(const QRect& margin, bool withLayout) {
    if (withLayout && !margin.isEmpty()) {
        raster::copyRect(backgroundBuffer_, margin, traceBuffer_, margin.topLeft());
    }
    const QRect r = traceRect_;
    const bool vertical = core_.Vertical();
    const TraceList& traces = core_.traces();
    const int extent = vertical ? r.height() : r.width();
    const int s = traces.empty() ? 0 : std::clamp(traces[0]->panOffset(), 0, extent);
    if (vertical) {
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.top(), r.width(), extent - s),
                         traceBuffer_, QPoint(r.left(), r.top() + s));
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.bottom() + 1 - s, r.width(), s),
                         traceBuffer_, r.topLeft());
    } else {
        raster::copyRect(backgroundBuffer_, QRect(r.left() + s, r.top(), extent - s, r.height()),
                         traceBuffer_, r.topLeft());
        raster::copyRect(backgroundBuffer_, QRect(r.left(), r.top(), s, r.height()), traceBuffer_,
                         QPoint(r.right() + 1 - s, r.top()));
    }
}

// In sweep mode the empty bar follows the newest sample of trace 0.
void PictureComposer::drawTraces() {
    const TraceList& traces = core_.traces();
    for (const std::shared_ptr<Trace>& trace : traces) {
        trace->drawPage(traceBuffer_);
    }
    if (core_.Panning()) {
        return;
    }
    const Trace& first = *traces.front();
    const int32_t newest = first.slotPixel(-1);
    if (core_.Vertical()) {
        drawEmptyBar(newest - 1, first.slotPitch(), traceRect_.top());
    } else {
        drawEmptyBar(newest + 1, first.slotPitch(), traceRect_.right() + 1);
    }
}

QRect PictureComposer::drawEmptyBar(int32_t pos, int32_t width, int32_t limit) {
    const int32_t w = std::max(width, PlotterCore::kMinEmptyBarWidth);
    const QRect r = traceRect_.normalized();
    int left = r.left();
    int top = r.top();
    int right = r.right() + 1;
    int bottom = r.bottom() + 1;
    if (core_.Vertical()) {
        bottom = pos;
        top = pos - w <= limit ? limit : pos - w;
    } else {
        left = pos;
        right = pos + w >= limit ? limit : pos + w;
    }
    const QRect bar(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!bar.isEmpty()) {
        raster::copyRect(backgroundBuffer_, bar, traceBuffer_, bar.topLeft());
        if (!core_.EmptyBarTransparent()) {
            raster::fillRect(traceBuffer_, bar, platform::OleColor::toArgb(core_.EmptyBarColor()));
        }
    }
    return bar;
}

const Background& PictureComposer::background() const { return background_; }

const std::array<QRect, 2>& PictureComposer::dirtyRects() const { return dirtyRects_; }

void PictureComposer::setDirtyRects(const QRect& r0, const QRect& r1) { dirtyRects_ = {r0, r1}; }

void PictureComposer::paintDirty() {
    for (const QRect& rect : dirtyRects_) {
        if (!rect.isEmpty()) {
            emit core_.invalidated(rect);
        }
    }
}

void PictureComposer::invalidateRect(const QRect& rect) { emit core_.invalidated(rect); }

void PictureComposer::setAxes() { axes_.set(traceRect_, core_.Vertical()); }

const TraceAxes& PictureComposer::axes() const { return axes_; }

void PictureComposer::recomposeObject(std::shared_ptr<GraphicObject> object) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->draw();
    reblendOverlays(object);
}

void PictureComposer::moveObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->move(x, y);
    reblendOverlays(object);
}

void PictureComposer::resizeObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y) {
    if (!object) {
        return;
    }
    object->erase(traceBuffer_);
    object->resize(x, y);
    reblendOverlays(object);
}

void PictureComposer::reblendOverlays(const std::shared_ptr<GraphicObject>& changed) {
    reblendList(core_.objects(), changed);
    if (core_.ShowTraceLabels()) {
        reblendList(core_.traceLabels(), changed);
    }
}

// The changed object is blended whole; every other one only where the changed one was.
template <typename List>
void PictureComposer::reblendList(const List& list, const std::shared_ptr<GraphicObject>& changed) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = list[i];
        if (object == changed) {
            object->blendAll();
        } else {
            object->blendOverOld(changed.get());
        }
        object->invalidate();
    }
}

}  // namespace plotter
