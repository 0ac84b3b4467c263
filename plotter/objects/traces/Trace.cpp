#include "plotter/objects/traces/Trace.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/DrawerFill.h"
#include "plotter/objects/traces/DrawerLine.h"
#include "plotter/objects/traces/DrawerWiggle.h"
#include "plotter/raster/RasterOps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace plotter {

namespace {

// A drawer's points beyond this many, needed by a page drawn slot by slot, go once it is drawn.
constexpr size_t kKeptCurvePoints = 4096;

}  // namespace

Trace::Trace(PlotterCore* owner, int16_t index)
    : GraphicObject(owner, nullptr, index, index),
      drawer_(std::make_unique<DrawerLine>(queue_, curve_)) {
    setVisibility(Shown);
    layout();
}

Trace::~Trace() = default;

ObjectKind Trace::kind() const { return ObjectKind::Trace; }

int16_t Trace::allocQueue(int32_t samplesForPage) {
    const int64_t c = int64_t{samplesForPage} + 1;
    if (c == queue_.capacity()) {
        return 0;
    }
    slotTimes_.reset(0);
    queue_.release();
    if (c <= 0 || c > std::numeric_limits<int32_t>::max()) {
        return 1;
    }
    try {
        allocateStorage(static_cast<int32_t>(c));
    } catch (const std::bad_alloc&) {
        queue_.release();
        slotTimes_.reset(0);
        return 1;
    }
    layout();
    return 0;
}

void Trace::allocateStorage(int32_t capacity) {
    queue_.allocate(capacity);
    slotTimes_.reset(static_cast<size_t>(capacity));
}

void Trace::layout() {
    traceRect_ = traceRect_.normalized();
    layoutBaseline();
    const int32_t c = queue_.capacity();
    slotStep_ = c > 1 ? owner()->timeScale() / (c - 1) : 0.0;
    layoutSlots();
}

void Trace::layoutBaseline() { baselinePixel_ = owner()->offsetToPixelY(baselinePosition_); }

// The slots' pixels follow from the geometry; only those an incremental panning draw spread are
// dropped, so a recomposition's layout does not grow with the page.
void Trace::layoutSlots() {
    if (slotTimes_.count() < 2) {
        return;
    }
    slotTimes_.layOut(currentSlotGeometry());
}

int32_t Trace::gainTicks() const {
    return owner()->animationDurationMs() / PlotterCore::kTickIntervalMs;
}

// The first gain a trace receives applies at once; later ones animate over TimeGainChange.
// A hidden trace only remembers the gain for its next show.
void Trace::setGain(float gain) {
    if (gainPending_) {
        gainPending_ = false;
        currentGain_ = savedGain_ = targetGain_ = gain;
        return;
    }
    if (visibility() == Hidden) {
        currentGain_ = savedGain_ = gain;
        return;
    }
    if (gain == targetGain_) {
        return;
    }
    const int32_t ticks = gainTicks();
    gainSteps_ = ticks;
    // A running animation restarts from its target, not from the gain on screen.
    currentGain_ = ticks > 0 ? targetGain_ : gain;
    gainStep_ = 0;
    targetGain_ = gain;
    owner()->wakeAnimations();
}

// Showing and hiding animate the gain, so they are not the trace's first gain.
void Trace::show() {
    if (visibility() != Hidden && visibility() != Hiding) {
        return;
    }
    gainPending_ = false;
    setVisibility(Showing);
    setGain(savedGain_);
}

void Trace::hide() {
    if (visibility() == Shown) {
        savedGain_ = targetGain_;
    } else if (visibility() != Showing) {
        return;
    }
    gainPending_ = false;
    setVisibility(Hiding);
    setGain(0.0f);
}

bool Trace::tick() {
    if (gainStep_ >= gainSteps_) {
        return false;
    }
    ++gainStep_;
    const double f = 1.0 - static_cast<double>(gainStep_) / gainSteps_;
    if (visibility() == Hiding && f <= 0.4) {
        currentGain_ = targetGain_;
        gainStep_ = gainSteps_ = 0;
        setVisibility(Hidden);
        return true;
    }
    currentGain_ = static_cast<float>(targetGain_ - (targetGain_ - currentGain_) * f);
    if (gainStep_ == gainSteps_) {
        gainStep_ = gainSteps_ = 0;
        if (visibility() == Showing) {
            setVisibility(Shown);
        }
    }
    return true;
}

// Only the band of two pixels around the baseline is hit, never the curve.
bool Trace::hitTest(int32_t x, int32_t y) const {
    if (isHidden()) {
        return false;
    }
    QRect band = owner()->traceRect().normalized();
    const int near = static_cast<int>(std::trunc(baselinePixel_ - 2.0));
    const int far = static_cast<int>(std::trunc(baselinePixel_ + 2.0));
    if (owner()->Vertical()) {
        band.setLeft(near);
        band.setRight(far - 1);
    } else {
        band.setTop(near);
        band.setBottom(far - 1);
    }
    return band.contains(x, y);
}

void Trace::mouseOver(int32_t x, int32_t y) {
    owner()->fireMouseOverTrace(static_cast<int16_t>(number()), x, y);
}

void Trace::setType(int16_t type) {
    switch (type) {
    case PlotterEnums::TRACE_FILLED:
        drawer_ = std::make_unique<DrawerFill>(queue_, curve_);
        break;
    case PlotterEnums::TRACE_WIGGLE_UP:
        drawer_ = std::make_unique<DrawerWiggle>(queue_, curve_, DrawerWiggle::Side::Up);
        break;
    case PlotterEnums::TRACE_WIGGLE_DOWN:
        drawer_ = std::make_unique<DrawerWiggle>(queue_, curve_, DrawerWiggle::Side::Down);
        break;
    default:
        drawer_ = std::make_unique<DrawerLine>(queue_, curve_);
        break;
    }
    traceType_ = type;
}

int16_t Trace::getType() const { return traceType_; }

void Trace::drawPage(QImage& dc) {
    if (queue_.fill() == 0 || slotTimes_.count() < 2) {
        return;
    }
    if (owner()->Panning()) {
        drawPanningPage(dc);
    } else {
        drawSweepPage(dc);
    }
}

// A full page shows the old sweep beyond the sweep position (without the slots that share
// its pixel) and the new sweep up to it; the read position ends where it started. A page that
// is not full shows every stored sample from the origin.
void Trace::drawSweepPage(QImage& dc) {
    const int32_t c = queue_.capacity();
    const int32_t p = sweepPos_;
    if (queue_.fill() < c) {
        sweepPos_ = queue_.fill();
        queue_.setReadPos(queue_.writePos() - queue_.fill());
        drawPageSlots(dc, 0, queue_.fill());
        return;
    }
    if (p <= 1) {
        drawPageSlots(dc, 0, c);
        return;
    }
    const int32_t pivot = timePixel(p);
    const bool vertical = owner()->Vertical();
    int32_t i = p;
    for (; i < c; ++i) {
        queue_.moveReadPos(1);
        const int32_t pixel = timePixel(i);
        if (vertical ? pixel < pivot : pixel > pivot) {
            break;
        }
    }
    if (i < c) {
        drawPageSlots(dc, i, c);
        queue_.moveReadPos(-1);
    }
    drawPageSlots(dc, 0, p);
}

// The stored samples end at the time-axis end; a page that is not full is right-aligned and
// its phase follows the samples drawn.
void Trace::drawPanningPage(QImage& dc) {
    layoutSlots();
    const int32_t c = queue_.capacity();
    const int32_t fill = queue_.fill();
    if (fill == c) {
        drawPageSlots(dc, 0, c);
        return;
    }
    queue_.setReadPos(queue_.writePos() - fill);
    sweepPos_ = fill % (c - 1);
    drawPageSlots(dc, c - fill, c);
}

void Trace::drawSlot(QImage& dc) {
    QPainter painter(&dc);
    drawSlot(painter);
}

void Trace::drawSlot(QPainter& painter) {
    const int32_t pending = queue_.pendingCount();
    if (queue_.fill() == 1 || traceRect_.isEmpty() || pending == 0 || slotTimes_.count() < 2) {
        return;
    }
    if (owner()->Panning()) {
        drawPanningSlot(painter, pending);
    } else {
        drawSweepSlot(painter, pending);
    }
}

// The line starts at the last drawn sample. Reaching the end of the page, the sample of the
// last slot is drawn again in slot 0; when it is the only one left it stays pending.
void Trace::drawSweepSlot(QPainter& painter, int32_t pending) {
    const int32_t c = queue_.capacity();
    const int32_t p = sweepPos_;
    int32_t first = 0;
    if (p > 0) {
        queue_.moveReadPos(-1);
        first = p - 1;
    }
    if (p + pending < c) {
        drawSlots(painter, first, p + pending);
        sweepPos_ = p + pending;
        return;
    }
    drawSlots(painter, first, c);
    queue_.moveReadPos(-1);
    const int32_t rest = queue_.pendingCount();
    if (rest > 1) {
        drawSlots(painter, 0, rest);
        sweepPos_ = rest;
    } else {
        sweepPos_ = 0;
    }
}

// The control has scrolled the page by panShift pixels; the new samples, joined to the last
// drawn one, spread over the uncovered strip at the time-axis end.
void Trace::drawPanningSlot(QPainter& painter, int32_t pending) {
    const int32_t shift = panShift();
    advancePanOffset(shift);
    const int32_t c = queue_.capacity();
    sweepPos_ += pending;
    if (sweepPos_ >= c - 1) {
        sweepPos_ -= c - 1;
    }
    int32_t n = pending;
    int32_t first = c - n;
    if (n < queue_.fill()) {
        queue_.moveReadPos(-1);
        --first;
        ++n;
    }
    const std::span<int32_t> pixels = slotTimes_.spreadFrom(static_cast<size_t>(first));
    const double step = n > 1 ? static_cast<double>(shift) / (n - 1) : 0.0;
    const bool vertical = owner()->Vertical();
    const double end = traceRect_.left() + owner()->timeScale();
    for (int32_t j = 0; j < n; ++j) {
        const double along = raster::nearest(j * step);
        pixels[static_cast<size_t>(j)] = vertical ? raster::toPixel(traceRect_.top() + shift - along)
                                                  : raster::toPixel(end - shift + along);
    }
    drawSlots(painter, first, c);
}

int32_t Trace::sweepPixel() const { return timePixel(sweepPos_ == 1 ? 0 : sweepPos_); }

int32_t Trace::slotPixel(int32_t offset) const {
    const int32_t c = queue_.capacity();
    int32_t slot = sweepPos_ + offset;
    if (slot < 0) {
        slot += c;
    } else if (slot >= c) {
        slot -= c;
    }
    return timePixel(slot);
}

// Measured from the phase, so that rounding never accumulates over many slots.
int32_t Trace::panShift() const {
    const int32_t fill = queue_.fill();
    if (fill == 1) {
        return 0;
    }
    if (fill == 2) {
        return std::abs(raster::toPixel(slotStep_));
    }
    const int32_t after = raster::toPixel((sweepPos_ + queue_.pendingCount()) * slotStep_);
    return std::abs(after - raster::toPixel(sweepPos_ * slotStep_));
}

int32_t Trace::sweepOffset() const { return std::abs(raster::toPixel(sweepPos_ * slotStep_)); }

int32_t Trace::panOffset() const { return panOffset_; }

// The page's period is one pixel shorter than the rectangle it scrolls through, so the sweep
// offset and the scrolled background part at every page boundary; the background follows the
// pixels actually scrolled.
void Trace::advancePanOffset(int32_t shift) {
    const QRect r = traceRect_.normalized();
    const int32_t extent = owner()->Vertical() ? r.height() : r.width();
    panOffset_ = extent > 0 ? static_cast<int32_t>((int64_t{panOffset_} + shift) % extent) : 0;
}

int32_t Trace::slotPitch() const {
    return slotTimes_.count() < 2 ? 0 : std::abs(timePixel(1) - timePixel(0));
}

int32_t Trace::timePixel(int32_t slot) const {
    return slot < 0 ? 0 : slotTimes_.pixel(static_cast<size_t>(slot));
}

void Trace::prepareCurve(int32_t first, int32_t last) {
    curve_.clear();
    if (first < 0 || first >= last || static_cast<size_t>(last) > slotTimes_.count()) {
        return;
    }
    const bool vertical = owner()->Vertical();
    for (int32_t slot = first; slot < last; ++slot) {
        const int32_t time = slotTimes_.pixel(static_cast<size_t>(slot));
        curve_.push_back(vertical ? QPoint(0, time) : QPoint(time, 0));
    }
}

// A long pass (a page drawn slot by slot, a slot after a stall) needs a point per slot only while
// it is drawn.
void Trace::releaseLongCurve() {
    if (curve_.capacity() > kKeptCurvePoints) {
        std::vector<QPoint>().swap(curve_);
    }
}

void Trace::drawSlots(QPainter& painter, int32_t first, int32_t last) {
    prepareCurve(first, last);
    drawer_->draw(painter, passFor(first, last));
    releaseLongCurve();
}

void Trace::drawPageSlots(QImage& dc, int32_t first, int32_t last) {
    const TraceDrawer::Pass pass = passFor(first, last);
    if (!drawsColumnEnvelopes(pass)) {
        prepareCurve(first, last);
        drawer_->draw(dc, pass);
        releaseLongCurve();
        return;
    }
    const int32_t start = queue_.readPos();
    queue_.moveReadPos(last - first);
    if (!pass.paint) {
        return;
    }
    const bool alongX = pass.timeAlongX;
    ColumnEnvelopePath::Page page{queue_.buffer(),
                                  queue_.envelope(),
                                  queue_.written(),
                                  queue_.writePos(),
                                  slotTimes_,
                                  {pass.baselinePixel, pass.pixelGain},
                                  alongX,
                                  std::nullopt,
                                  -1,
                                  (alongX ? dc.height() : dc.width()) + 1};
    if (slotTimes_.onAxis() && slotTimes_.geometry() == currentSlotGeometry()) {
        page.axis = ColumnEnvelopePath::SlotAxis{slotTimes_.geometry().origin, slotTimes_.geometry().step};
    }
    const ColumnEnvelopePath::Curve curve = envelopePath_.build(page, first, last, start);
    TraceDrawer::Pass columns = pass;
    columns.runs = curve.runs;
    drawer_->paint(dc, columns, curve.points);
    envelopePath_.releaseLongCurve();
}

// Only where slots share pixels, for thin pens, and samples and gains whose pixels are ordered
// like the values.
bool Trace::drawsColumnEnvelopes(const TraceDrawer::Pass& pass) const {
    return columnEnvelopes_ && std::abs(slotStep_) < 1.0 && pass.thickness <= 1 &&
           queue_.envelope().allFinite() &&
           AmplitudeMap{pass.baselinePixel, pass.pixelGain}.isMonotonic() && pass.first >= 0 &&
           pass.first < pass.last && static_cast<size_t>(pass.last) <= slotTimes_.count();
}

SlotTimes::Geometry Trace::currentSlotGeometry() const {
    return {owner()->timeOrigin(), slotStep_, owner()->Vertical(), slotTimes_.count()};
}

void Trace::setColumnEnvelopes(bool on) { columnEnvelopes_ = on; }

TraceDrawer::Pass Trace::passFor(int32_t first, int32_t last) const {
    TraceDrawer::Pass pass;
    pass.first = first;
    pass.last = last;
    pass.baselinePixel = baselinePixel_;
    pass.pixelGain = pixelGain();
    pass.timeAlongX = !owner()->Vertical();
    pass.paint = shouldPaint();
    pass.color = brushColor();
    pass.thickness = getThickness();
    return pass;
}

// A hidden trace, or one left hiding without an animation, consumes samples unpainted.
bool Trace::shouldPaint() const {
    return visibility() == Shown || visibility() == Showing || gainStep_ != gainSteps_;
}

// RELATIVE scales by the length of the amplitude axis and keeps the direction of ABSOLUTE.
float Trace::pixelGain() const {
    if (owner()->GainType() == PlotterEnums::RELATIVE) {
        return static_cast<float>(currentGain_ * std::abs(owner()->ampScale()));
    }
    return currentGain_;
}

Trace::Queue& Trace::queue() { return queue_; }
const Trace::Queue& Trace::queue() const { return queue_; }
size_t Trace::heldBytes() const {
    return queue_.heldBytes() + slotTimes_.heldBytes() + curve_.capacity() * sizeof(QPoint) +
           envelopePath_.heldBytes();
}
QRect Trace::traceRect() const { return traceRect_; }
void Trace::setTraceRect(const QRect& rect) { traceRect_ = rect; }
double Trace::baselinePosition() const { return baselinePosition_; }
void Trace::setBaselinePosition(double position) { baselinePosition_ = position; }
double Trace::baselinePixel() const { return baselinePixel_; }
double Trace::slotStep() const { return slotStep_; }
float Trace::targetGain() const { return targetGain_; }
float Trace::currentGain() const { return currentGain_; }
float Trace::savedGain() const { return savedGain_; }
int32_t Trace::sweepPos() const { return sweepPos_; }
void Trace::setSweepPos(int32_t position) {
    sweepPos_ = position;
    panOffset_ = sweepOffset();
}
bool Trace::isAnimating() const { return gainStep_ != gainSteps_; }

}  // namespace plotter
