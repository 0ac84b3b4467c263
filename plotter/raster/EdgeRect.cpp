/*
 * Converts between QRect and plain edges and joins two such rectangles, testing for emptiness
 * first so that an empty operand's edges cannot stretch the union.
 */
#include "plotter/raster/EdgeRect.h"

#include <algorithm>

namespace plotter::raster {

EdgeRect EdgeRect::of(const QRect& rect) {
    // QRect::right() is x + width - 1, so the exclusive edge is summed here: x 10 and width 5 give
    // right 15.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

bool EdgeRect::isEmpty() const { return left >= right || top >= bottom; }

QRect EdgeRect::toRect() const {
    return isEmpty() ? QRect() : QRect(left, top, right - left, bottom - top);
}

EdgeRect EdgeRect::united(const EdgeRect& other) const {
    if (other.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return other;
    }
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

int EdgeRect::width() const { return right - left; }
int EdgeRect::height() const { return bottom - top; }

}  // namespace plotter::raster
