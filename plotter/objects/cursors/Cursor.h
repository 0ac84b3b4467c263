#pragma once

#include "plotter/objects/GraphicObject.h"

#include <QRect>

#include <cstdint>

namespace plotter {

// An overlay placed by one offset across its line, kept inside OffsetMin..OffsetMax while it
// is dragged. Its picture is a bitmap of its colour as large as the stripe it covers; the pen
// and the thickness play no part.
class Cursor : public GraphicObject {
public:
    Cursor(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    // Plain stores: the limits are checked by the callers.
    void setOffset(float offset);
    float getOffset() const;
    void setOffsetMin(float offsetMin);
    float getOffsetMin() const;
    void setOffsetMax(float offsetMax);
    float getOffsetMax() const;

protected:
    // The pixel of an offset on the axis across the line.
    int32_t pixelOf(double offset) const;
    // The pointer's screen coordinate across the line.
    int32_t pointerCoordinate(int32_t x, int32_t y) const;
    // The offset of a pixel across the line.
    double offsetOfPixel(double pixel) const;
    // The offset under the pointer, measured across the line.
    double offsetAt(int32_t x, int32_t y) const;
    // The trace rectangle cut across the line to the pixels [from, to), in either order.
    QRect stripe(const QRect& traceRect, int32_t from, int32_t to) const;
    // A bitmap of the rectangle's size filled with the colour; made anew only when the size
    // changes.
    void paintBitmap(const QRect& rect);
    // The owner's trace rectangle.
    QRect traceArea() const;

    float offset_ = 0.0f;
    float offsetMin_ = 0.0f;
    float offsetMax_ = 1.0f;

private:
    QRect bitmapRect_;
};

}  // namespace plotter
