/*
 * Draws two lines at the same distance, delta, on either side of a centre offset. Dragging either
 * line changes delta and leaves the centre alone, so both lines move in opposite directions.
 * draw() stores the two rectangles that hitTest() searches, and startMoving() must precede move()
 * because it sets the grab distance.
 */
#include "plotter/objects/cursors/CursorSymmetric.h"

#include "plotter/core/PlotterCore.h"

#include <algorithm>
#include <cmath>

namespace plotter {

namespace {

constexpr int kSymmetricHitMargin = 2;

}  // namespace

CursorSymmetric::CursorSymmetric(PlotterCore* owner, QImage* target, int32_t number,
                                 int32_t index)
    : Cursor(owner, target, number, index) {
    // Room for the second line; draw() writes lines[1] without checking that it exists.
    editableRects().emplace_back();
}

ObjectKind CursorSymmetric::kind() const { return ObjectKind::CursorSymmetric; }

void CursorSymmetric::draw() {
    const QRect r = traceArea();
    std::vector<QRect>& lines = editableRects();
    if (r.isEmpty()) {
        std::fill(lines.begin(), lines.end(), QRect());
        return;
    }
    const int32_t p1 = pixelOf(offset_ - delta_);
    lines[0] = stripe(r, p1, p1 + 1);
    // At delta 0 both lines would fall on the same pixel, so only the first is kept and the second
    // is emptied, which hitTest() then skips.
    if (delta_ > 0.0f) {
        const int32_t p2 = pixelOf(offset_ + delta_);
        lines[1] = stripe(r, p2, p2 + 1);
    } else {
        lines[1] = QRect();
    }
    // Both lines have the same size, so one bitmap serves for the two.
    paintBitmap(lines[0]);
}

bool CursorSymmetric::hitTest(int32_t x, int32_t y) const {
    if (isHidden()) {
        return false;
    }
    return std::any_of(rects().begin(), rects().end(), [x, y](const QRect& line) {
        return !line.isEmpty() &&
               line.adjusted(-kSymmetricHitMargin, -kSymmetricHitMargin, kSymmetricHitMargin, kSymmetricHitMargin).contains(x, y);
    });
}

// The grab keeps the pointer's distance from the line it took, whichever line that is: the
// pair neither jumps at the press nor drifts from where the operator holds it.
void CursorSymmetric::startMoving(int32_t x, int32_t y) {
    grabOffset_ = std::abs(offsetAt(x, y) - offset_) - delta_;
    owner()->fireStartMovingCursorSymmetric(static_cast<int16_t>(index()), x, y);
}

void CursorSymmetric::move(int32_t x, int32_t y) {
    // The absolute value makes both sides of the centre behave alike. With centre 0.5 and delta
    // 0.2, a press at 0.31 stores 0.19 - 0.2 = -0.01; moving to 0.25 then gives 0.25 + 0.01 =
    // 0.26.
    delta_ = static_cast<float>(std::abs(offsetAt(x, y) - offset_) - grabOffset_);
    if (delta_ < deltaMin_) {
        delta_ = deltaMin_;
    } else if (delta_ > deltaMax_) {
        delta_ = deltaMax_;
    }
    draw();
}

void CursorSymmetric::endMoving() {
    owner()->fireEndMovingCursorSymmetric(static_cast<int16_t>(index()));
}

void CursorSymmetric::mouseOver(int32_t x, int32_t y) {
    owner()->fireMouseOverCursorSymmetric(static_cast<int16_t>(index()), x, y);
}

// The setters store the value as given; the limits are applied only in move().
void CursorSymmetric::setDelta(float delta) { delta_ = delta; }
float CursorSymmetric::getDelta() const { return delta_; }
void CursorSymmetric::setDeltaMin(float deltaMin) { deltaMin_ = deltaMin; }
float CursorSymmetric::getDeltaMin() const { return deltaMin_; }
void CursorSymmetric::setDeltaMax(float deltaMax) { deltaMax_ = deltaMax; }
float CursorSymmetric::getDeltaMax() const { return deltaMax_; }

}  // namespace plotter
