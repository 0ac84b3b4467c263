#include "plotter/objects/cursors/Band.h"

#include "plotter/core/PlotterCore.h"

#include <cmath>

namespace plotter {

namespace {

constexpr float kOpacity = 0.3f;
// A colour reference: grey RGB(128, 128, 128).
constexpr uint32_t kColor = 0x808080;
constexpr double kMinimumPixels = 6.0;
// The size a band keeps while there is no trace rectangle to measure.
constexpr double kMinimumWithoutArea = 0.05;
// An edge zone holds this many pixels outside the band and ...
constexpr int kEdgeOutside = 3;
// ... this many inside it, the edge pixel included.
constexpr int kEdgeInside = 2;

}  // namespace

Band::Band(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : Cursor(owner, target, number, index) {
    offset_ = 0.4f;
    setOpacity(kOpacity);
    setColor(kColor);
}

ObjectKind Band::kind() const { return ObjectKind::Band; }

double Band::minimumSize() const {
    const QRect r = traceArea();
    if (r.isEmpty()) {
        return kMinimumWithoutArea;
    }
    const double s = kMinimumPixels / r.width();
    return offset_ + s > offsetMax_ ? offsetMax_ - offset_ : s;
}

// The far edge's pixel is taken one further before the two are put in order, so the stripe
// ends on the far edge's pixel when it lies below the offset edge and just before it otherwise.
void Band::draw() {
    const QRect r = traceArea();
    QRect& area = editableRects()[0];
    if (r.isEmpty()) {
        area = QRect();
        return;
    }
    const double m = minimumSize();
    if (m > size_) {
        size_ = static_cast<float>(m);
        owner()->fireEndSizingBand(static_cast<int16_t>(index()));
    }
    area = stripe(r, pixelOf(offset_), pixelOf(offset_ + size_) + 1);
    paintBitmap(area);
}

void Band::startMoving(int32_t x, int32_t y) {
    dragStartOffset_ = offset_;
    grabOffset_ = offsetAt(x, y);
    owner()->fireStartMovingBand(static_cast<int16_t>(index()), x, y);
}

// The band keeps its size: the far edge stops at OffsetMax.
void Band::move(int32_t x, int32_t y) {
    const double v = offsetAt(x, y) + dragStartOffset_ - grabOffset_;
    offset_ = static_cast<float>(v);
    if (offset_ < offsetMin_) {
        offset_ = offsetMin_;
    } else if (v > offsetMax_ - size_) {
        offset_ = offsetMax_ - size_;
    }
    draw();
}

void Band::endMoving() { owner()->fireEndMovingBand(static_cast<int16_t>(index())); }

// The nearer edge is taken; a tie takes the far one.
void Band::startSizing(int32_t x, int32_t y) {
    const double m = offsetAt(x, y);
    grabOffset_ = m;
    sizingStartEdge_ = std::abs(offset_ - m) < std::abs(offset_ + size_ - m);
    dragStartOffset_ = offset_;
    dragStartSize_ = size_;
    owner()->fireStartSizingBand(static_cast<int16_t>(index()), x, y);
}

// The edge not dragged stays where it was; the band never gets narrower than minimumSize.
void Band::resize(int32_t x, int32_t y) {
    const double mn = minimumSize();
    const double d = offsetAt(x, y) - grabOffset_;
    if (sizingStartEdge_) {
        if (d > dragStartSize_ - mn) {
            offset_ = static_cast<float>(dragStartSize_ + dragStartOffset_ - mn);
        } else {
            offset_ = static_cast<float>(dragStartOffset_ + d);
            if (offset_ < offsetMin_) {
                offset_ = offsetMin_;
            }
        }
        size_ = static_cast<float>(dragStartSize_ + dragStartOffset_ - offset_);
    } else {
        const double s = d + dragStartSize_;
        if (s < mn) {
            size_ = static_cast<float>(mn);
        } else if (s + dragStartOffset_ > offsetMax_) {
            size_ = static_cast<float>(offsetMax_ - dragStartOffset_);
        } else {
            size_ = static_cast<float>(s);
        }
    }
    draw();
}

void Band::endSizing() { owner()->fireEndSizingBand(static_cast<int16_t>(index())); }

void Band::mouseOver(int32_t x, int32_t y) {
    owner()->fireMouseOverBand(static_cast<int16_t>(index()), x, y);
}

bool Band::hitTestEdge(int32_t x, int32_t y) const {
    if (isHidden() || !isSizable()) {
        return false;
    }
    const QRect& r = rects()[0];
    if (r.isEmpty()) {
        return false;
    }
    // Across the band: its first and last rows (columns when it stands upright).
    const bool horizontal = isHorizontal();
    const int first = horizontal ? r.top() : r.left();
    const int last = horizontal ? r.bottom() : r.right();
    const int across = horizontal ? y : x;
    const int along = horizontal ? x : y;
    const bool onBand = horizontal ? along >= r.left() && along <= r.right()
                                   : along >= r.top() && along <= r.bottom();
    const bool nearZone = across >= first - kEdgeOutside && across <= first + kEdgeInside - 1;
    const bool farZone = across >= last - (kEdgeInside - 1) && across <= last + kEdgeOutside;
    return onBand && (nearZone || farZone);
}

void Band::setSize(float size) { size_ = size; }
float Band::getSize() const { return size_; }

}  // namespace plotter
