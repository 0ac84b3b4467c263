#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace plotter {

class PlotterCore;

// Paints the background buffer: BackColor over the control, then the grid and the sub-grid
// over the trace rectangle. Each layer lights every distinct pixel position once, so the
// cost stays bounded by the trace rectangle whatever the division counts are. A buffer that
// already holds the picture of the same inputs, untouched since, is left as it is.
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
    // Everything the picture depends on.
    struct Inputs {
        QRect control;
        QRect traces;
        QRgb back = 0;
        QRgb grid = 0;
        QRgb subGrid = 0;
        bool gridVisible = false;
        bool vertical = false;
        bool panning = false;
        int16_t gridStyle = 0;
        int16_t subGridStyle = 0;
        int16_t gridDivisionX = 0;
        int16_t gridDivisionY = 0;
        int16_t subGridDivisionX = 0;
        int16_t subGridDivisionY = 0;
        double timeScale = 0.0;
        double ampScale = 0.0;

        bool operator==(const Inputs&) const = default;
    };

    Inputs currentInputs() const;
    void paint(QImage& dc, const Inputs& inputs);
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
    // What the buffer was last painted from, and its cache key then: any write to it since
    // changed the key.
    std::optional<Inputs> painted_;
    qint64 paintedKey_ = 0;
};

}  // namespace plotter
