/*
 * Draws a single line at an offset and lets the pointer drag it. draw() stores the line's
 * rectangle, which hitTest() later reads; startMoving() records where the drag began, and each
 * move() derives the offset from that record, limits it and redraws.
 */
#include "plotter/objects/cursors/CursorSimple.h"

#include "plotter/core/PlotterCore.h"

namespace plotter {

namespace {

// A one-pixel line is caught this far on either side.
constexpr int kHitMargin = 2;

}  // namespace

CursorSimple::CursorSimple(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : Cursor(owner, target, number, index) {}

ObjectKind CursorSimple::kind() const { return ObjectKind::CursorSimple; }

void CursorSimple::draw() {
    const QRect r = traceArea();
    QRect& line = editableRects()[0];
    if (r.isEmpty()) {
        // An empty rectangle also keeps hitTest() from catching a line that is no longer drawn.
        line = QRect();
        return;
    }
    const int32_t p = pixelOf(offset_);
    line = stripe(r, p, p + 1);
    paintBitmap(line);
}

bool CursorSimple::hitTest(int32_t x, int32_t y) const {
    const QRect& line = rects()[0];
    return visibility() == Shown && !line.isEmpty() &&
           line.adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin).contains(x, y);
}

void CursorSimple::startMoving(int32_t x, int32_t y) {
    dragStartOffset_ = offset_;
    // Kept as a pixel, so that move() converts both ends of the drag with the same current scale.
    dragStartPixel_ = pointerCoordinate(x, y);
    owner()->fireStartMovingCursorSimple(static_cast<int16_t>(index()), x, y);
}

// The cursor follows the pointer by the distance it moved since the press.
void CursorSimple::move(int32_t x, int32_t y) {
    // Pressed at 0.42 with the cursor at 0.40, a pointer now at 0.52 gives 0.52 + 0.40 - 0.42 =
    // 0.50.
    offset_ = static_cast<float>(offsetAt(x, y) + dragStartOffset_ -
                                 offsetOfPixel(dragStartPixel_));
    if (offset_ < offsetMin_) {
        offset_ = offsetMin_;
    } else if (offset_ > offsetMax_) {
        offset_ = offsetMax_;
    }
    draw();
}

void CursorSimple::endMoving() {
    owner()->fireEndMovingCursorSimple(static_cast<int16_t>(index()));
}

void CursorSimple::mouseOver(int32_t x, int32_t y) {
    owner()->fireMouseOverCursorSimple(static_cast<int16_t>(index()), x, y);
}

}  // namespace plotter
