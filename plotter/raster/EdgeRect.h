#pragma once

#include <QRect>

namespace plotter::raster {

// A rectangle given by its four edges, right and bottom exclusive: the strips of slot drawing
// are computed edge by edge, and an empty one may still carry meaningful edges.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static EdgeRect of(const QRect& rect);
    bool isEmpty() const;
    // The same area as a QRect; a null one when empty.
    QRect toRect() const;
    // The smallest rectangle holding both; an empty one adds nothing.
    EdgeRect united(const EdgeRect& other) const;
    int width() const;
    int height() const;

    bool operator==(const EdgeRect&) const = default;
};

}  // namespace plotter::raster
