#pragma once

#include <QImage>
#include <QPoint>

#include <initializer_list>
#include <vector>

namespace plotter::raster {

// A dashed one-pixel pen: alternating dash and gap lengths, starting with a dash. A dash of
// length d lights d + 1 pixels and a gap of g leaves g - 1 pixels dark, so a dash of 0 is a dot.
class PenPattern {
public:
    PenPattern(std::initializer_list<int> dashesAndGaps);

    // Whether the pixel at this distance from a line's start is lit.
    bool isOn(int offset) const;
    // A horizontal or vertical line from `from` towards `to`, `to` itself left out; the pattern
    // starts again at `from`. Returns whether anything was drawn.
    bool drawLine(QImage& image, QPoint from, QPoint to, QRgb color) const;

private:
    std::vector<bool> period_;
};

}  // namespace plotter::raster
