#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace plotter {

class PlotterCore;

// Paints the background buffer: BackColor over the control, then the grid and the sub-grid
// over the trace rectangle. Each layer lights every distinct pixel position once, so the
// cost stays bounded by the trace rectangle whatever the division counts are.
class Background {
public:
    // What the last draw painted: lines per distinct position, dots per distinct pixel.
    struct Counts {
        int64_t gridLines = 0;
        int64_t gridDots = 0;
        int64_t subGridLines = 0;
        int64_t subGridDots = 0;
    };

    explicit Background(const PlotterCore* owner);
    virtual ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void draw(QImage& dc);
    const Counts& lastCounts() const;

private:
    // Cell and sub-cell positions of one draw, in pixels of the control.
    struct Layout {
        std::vector<int> gridX;
        std::vector<int> gridY;
        std::vector<int> subGridX;
        std::vector<int> subGridY;
    };

    Layout layoutOf(const QRect& r) const;
    void drawGrid(QImage& dc, const QRect& r, const Layout& layout);
    void drawSubGrid(QImage& dc, const QRect& r, const Layout& layout);
    void addStartEdge(const QRect& r, std::vector<int>& gridX, std::vector<int>& gridY) const;

    const PlotterCore* owner_;
    Counts counts_;
};

}  // namespace plotter
