/*
 * Shared geometry and painting for overlays placed by an offset across the trace rectangle.
 * Offsets become pixels for drawing, and pointer pixels become offsets for dragging, both through
 * the owner's axis conversions. The setters neither limit the value nor redraw.
 */
#include "plotter/objects/cursors/Cursor.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/raster/RasterOps.h"

#include <algorithm>

namespace plotter {

Cursor::Cursor(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : GraphicObject(owner, target, number, index) {}

void Cursor::setOffset(float offset) { offset_ = offset; }
float Cursor::getOffset() const { return offset_; }
void Cursor::setOffsetMin(float offsetMin) { offsetMin_ = offsetMin; }
float Cursor::getOffsetMin() const { return offsetMin_; }
void Cursor::setOffsetMax(float offsetMax) { offsetMax_ = offsetMax; }
float Cursor::getOffsetMax() const { return offsetMax_; }

// An X_AXIS line runs along the time axis, so it is placed by a Y offset, and the reverse.
int32_t Cursor::pixelOf(double offset) const {
    return raster::toPixel(isXAxis() ? owner()->offsetToPixelY(offset)
                                     : owner()->offsetToPixelX(offset));
}

int32_t Cursor::pointerCoordinate(int32_t x, int32_t y) const { return isHorizontal() ? y : x; }

double Cursor::offsetOfPixel(double pixel) const {
    return isXAxis() ? owner()->pixelToOffsetY(pixel) : owner()->pixelToOffsetX(pixel);
}

double Cursor::offsetAt(int32_t x, int32_t y) const {
    return offsetOfPixel(pointerCoordinate(x, y));
}

QRect Cursor::stripe(const QRect& traceRect, int32_t from, int32_t to) const {
    // The ends are sorted and the larger one is left out: 30 and 20 cover pixels 20 to 29, while p
    // and p + 1 give a line one pixel thick.
    const int32_t first = std::min(from, to);
    const int32_t end = std::max(from, to);
    const QRect r = traceRect.normalized();
    if (isHorizontal()) {
        return QRect(r.left(), first, r.width(), end - first);
    }
    return QRect(first, r.top(), end - first, r.height());
}

void Cursor::paintBitmap(const QRect& rect) {
    // Only sizes are compared, so a stripe that merely moves reuses its bitmap.
    if (rect.size() != bitmapRect_.size() || bitmap().isNull()) {
        createBitmap(rect);
        bitmapRect_ = rect;
    }
    // Filled on every call, so a new colour shows even when the bitmap is reused.
    editableBitmap().fill(brushColor());
}

QRect Cursor::traceArea() const { return owner()->traceRect(); }

}  // namespace plotter
