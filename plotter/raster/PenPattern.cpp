/*
 * Expands dash and gap lengths once into one flag per pixel, then draws straight lines by looking
 * each pixel's offset up in that repeating list.
 */
#include "plotter/raster/PenPattern.h"

#include "plotter/raster/RasterOps.h"

#include <algorithm>
#include <cstdlib>

namespace plotter::raster {

PenPattern::PenPattern(std::initializer_list<int> dashesAndGaps) {
    bool dash = true;
    for (const int length : dashesAndGaps) {
        // {3, 2} becomes four lit pixels and one dark; a gap of 0 or 1 adds none.
        const int pixels = std::max(0, dash ? length + 1 : length - 1);
        period_.insert(period_.end(), static_cast<size_t>(pixels), dash);
        dash = !dash;
    }
    // isOn takes a remainder by the size, so the period must never be empty; one lit pixel makes a
    // solid line.
    if (period_.empty()) {
        period_.push_back(true);
    }
}

bool PenPattern::isOn(int offset) const {
    return period_[static_cast<size_t>(offset) % period_.size()];
}

bool PenPattern::drawLine(QImage& image, QPoint from, QPoint to, QRgb color) const {
    const QPoint delta = to - from;
    if (delta.x() != 0 && delta.y() != 0) {
        return false;
    }
    const int length = std::abs(delta.x()) + std::abs(delta.y());
    if (length == 0) {
        return false;
    }
    // One component is 0 and the other has magnitude length, so this is a step of one pixel.
    const QPoint step(delta.x() / length, delta.y() / length);
    for (int i = 0; i < length; ++i) {
        if (isOn(i)) {
            const QPoint p = from + step * i;
            setPixel(image, p.x(), p.y(), color);
        }
    }
    return true;
}

}  // namespace plotter::raster
