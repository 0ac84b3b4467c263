/*
 * Paints the plot's backdrop into an image and skips the work when neither the inputs nor the
 * image have changed. draw() takes a snapshot of the owner's properties and compares it with the
 * last one; paint() then fills the control, computes the line positions once and hands them to the
 * grid and the sub-grid in that order. Each layer draws either patterned lines or, for the CIRCLE
 * style, small clusters of dots gathered in a mask. The drawing steps read some properties from
 * the owner again, so these must not change during a draw.
 */
#include "plotter/core/Background.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/core/PlotterEnums.h"
#include "plotter/raster/PenPattern.h"
#include "plotter/raster/RasterOps.h"
#include "platform/OleColor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plotter {

namespace {

using raster::PenPattern;

const PenPattern& gridPattern(int16_t style) {
    static const std::array<PenPattern, 4> patterns = {
        PenPattern{0, 2}, PenPattern{2, 5}, PenPattern{0, 5, 4, 5}, PenPattern{0, 4, 0, 5, 4, 5}};
    // A style outside 1 to 3 takes the first pattern, which also keeps the index inside the array.
    return patterns[style >= 1 && style <= 3 ? style : 0];
}

const PenPattern& subGridPattern(int16_t style) {
    static const std::array<PenPattern, 4> patterns = {
        PenPattern{0, 5}, PenPattern{2, 10}, PenPattern{0, 10, 2, 10},
        PenPattern{0, 8, 0, 10, 8, 10}};
    return patterns[style >= 1 && style <= 3 ? style : 0];
}

// Collects single pixels so that each distinct one is painted once.
class PixelMask {
public:
    // The mask covers the whole image, one flag per pixel. width_ and height_ must stay declared
    // before marked_, whose size is computed from them.
    explicit PixelMask(const QImage& image)
        : width_(image.width()), height_(image.height()),
          marked_(static_cast<size_t>(width_) * static_cast<size_t>(height_), false) {}

    void mark(int x, int y) {
        // Dots around a crossing near the border may fall outside the image; they are dropped
        // here, so callers need no clipping.
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            marked_[index(x, y)] = true;
        }
    }

    // Returns the number of distinct pixels painted, however often each was marked.
    int64_t paint(QImage& image, QRgb color) const {
        int64_t painted = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (marked_[index(x, y)]) {
                    raster::setPixel(image, x, y, color);
                    ++painted;
                }
            }
        }
        return painted;
    }

private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int width_;
    int height_;
    std::vector<bool> marked_;
};

// A zero or negative division count becomes 1, which avoids dividing by zero and means an
// undivided axis.
int countOrOne(int16_t count) { return std::max<int>(1, count); }

// start + nearest(j x cell + k x sub) for every cell j in [firstCell, cells) and sub-cell k in
// 1..subCells-1 (k = 0 alone when subCells is 0). The values never decrease, so equal
// neighbours are the only repeats.
std::vector<int> positions(int start, int firstCell, int cells, double cell, int subCells, double sub) {
    std::vector<int> result;
    const int firstSub = subCells == 0 ? 0 : 1;
    const int lastSub = subCells == 0 ? 0 : subCells - 1;
    // Grid lines pass firstCell 1 and so skip the start edge: start 10 with 4 cells of 25 pixels
    // gives 35, 60 and 85. Sub-grid lines pass 0, because the first cell is subdivided too; 2
    // cells of 100 with 5 sub-cells of 20 give offsets 20, 40, 60, 80, 120, 140, 160 and 180.
    for (int j = firstCell; j < cells; ++j) {
        for (int k = firstSub; k <= lastSub; ++k) {
            const int p = start + raster::toPixel(j * cell + k * sub);
            if (result.empty() || result.back() != p) {
                result.push_back(p);
            }
        }
    }
    return result;
}

// Needs a sorted vector, as positions() returns, and keeps it sorted and free of repeats.
void insertPosition(std::vector<int>& sorted, int position) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), position);
    if (at == sorted.end() || *at != position) {
        sorted.insert(at, position);
    }
}

}  // namespace

Background::Background(const PlotterCore* owner) : owner_(owner) {}

Background::~Background() = default;

const Background::Counts& Background::lastCounts() const { return counts_; }

void Background::draw(QImage& dc) {
    const Inputs inputs = currentInputs();
    // painted_ is empty before the first draw, so that call always paints. When the painting is
    // skipped, the counts of the last one stay in place.
    if (painted_ == inputs && paintedKey_ == dc.cacheKey()) {
        return;
    }
    paint(dc, inputs);
    painted_ = inputs;
    // Read again after painting, because writing to the image changes its key; the key from before
    // would never match on the next call.
    paintedKey_ = dc.cacheKey();
}

Background::Inputs Background::currentInputs() const {
    using platform::OleColor;
    // The values fill the members of Inputs by position, so both lists must keep the same order. A
    // property that newly affects the picture has to be added here, or changing it would not cause
    // a repaint.
    return {owner_->controlRect().normalized(),
            owner_->traceRect().normalized(),
            OleColor::toArgb(owner_->BackColor()),
            OleColor::toArgb(owner_->GridColor()),
            OleColor::toArgb(owner_->SubGridColor()),
            owner_->GridVisible(),
            owner_->Vertical(),
            owner_->Panning(),
            owner_->GridStyle(),
            owner_->SubGridStyle(),
            owner_->GridDivisionX(),
            owner_->GridDivisionY(),
            owner_->SubGridDivisionX(),
            owner_->SubGridDivisionY(),
            owner_->timeScale(),
            owner_->ampScale()};
}

void Background::paint(QImage& dc, const Inputs& inputs) {
    // Reset before the early returns, so a draw without a grid reports zeros.
    counts_ = {};
    const QRect control = inputs.control;
    if (dc.isNull() || control.isEmpty()) {
        return;
    }
    raster::fillRect(dc, control, inputs.back);
    const QRect r = inputs.traces;
    // GridVisible governs both layers: the sub-grid is not drawn without the grid.
    if (!inputs.gridVisible || r.isEmpty()) {
        return;
    }
    const Layout layout = layoutOf(r);
    drawGrid(dc, r, layout);
    // Drawn after the grid, so the sub-grid colour wins where the two meet.
    drawSubGrid(dc, r, layout);
}

// The X divisions always divide the time axis, whichever way it runs on screen.
Background::Layout Background::layoutOf(const QRect& r) const {
    const bool vertical = owner_->Vertical();
    const int nx = countOrOne(vertical ? owner_->GridDivisionY() : owner_->GridDivisionX());
    const int ny = countOrOne(vertical ? owner_->GridDivisionX() : owner_->GridDivisionY());
    const int sx = countOrOne(vertical ? owner_->SubGridDivisionY() : owner_->SubGridDivisionX());
    const int sy = countOrOne(vertical ? owner_->SubGridDivisionX() : owner_->SubGridDivisionY());
    const double scaleX = vertical ? owner_->ampScale() : owner_->timeScale();
    const double scaleY = vertical ? owner_->timeScale() : owner_->ampScale();
    // The scales may have either sign; positive spacing keeps the positions ascending, which
    // dropping repeats relies on. A horizontal time scale of 500 with 10 divisions gives cells of
    // 50 pixels, and 5 sub-divisions make steps of 10.
    const double cw = std::abs(scaleX / nx);
    const double ch = std::abs(scaleY / ny);
    const double subW = std::abs(scaleX / (static_cast<double>(sx) * nx));
    const double subH = std::abs(scaleY / (static_cast<double>(sy) * ny));

    Layout layout;
    layout.gridX = positions(r.left(), 1, nx, cw, 0, 0.0);
    layout.gridY = positions(r.top(), 1, ny, ch, 0, 0.0);
    // With a single sub-division there is nothing between the grid lines, and the list stays
    // empty.
    if (sx > 1) {
        layout.subGridX = positions(r.left(), 0, nx, cw, sx, subW);
    }
    if (sy > 1) {
        layout.subGridY = positions(r.top(), 0, ny, ch, sy, subH);
    }
    return layout;
}

// The start edge is where the sweep begins, or where new samples enter when panning.
void Background::addStartEdge(const QRect& r, std::vector<int>& gridX, std::vector<int>& gridY) const {
    const bool panning = owner_->Panning();
    if (owner_->Vertical()) {
        insertPosition(gridY, panning ? r.top() : r.bottom());
    } else {
        insertPosition(gridX, panning ? r.right() : r.left());
    }
}

void Background::drawGrid(QImage& dc, const QRect& r, const Layout& layout) {
    const QRgb color = platform::OleColor::toArgb(owner_->GridColor());
    const int16_t style = owner_->GridStyle();
    // QRect::right() is left() + width() - 1, so this is the column just past the rectangle: 100
    // for left 0 and width 100.
    const int right = r.right() + 1;
    const int bottom = r.bottom() + 1;
    if (style != PlotterEnums::CIRCLE) {
        // Copies, because the start edge belongs to the line styles only; the dots treat the edges
        // separately. A division that rounds onto the edge is neither drawn nor counted twice.
        std::vector<int> xs = layout.gridX;
        std::vector<int> ys = layout.gridY;
        addStartEdge(r, xs, ys);
        const PenPattern& pen = gridPattern(style);
        for (const int y : ys) {
            pen.drawLine(dc, QPoint(r.left(), y), QPoint(right, y), color);
        }
        for (const int x : xs) {
            pen.drawLine(dc, QPoint(x, r.top()), QPoint(x, bottom), color);
        }
        counts_.gridLines = static_cast<int64_t>(xs.size() + ys.size());
        return;
    }
    // Clusters of close crossings overlap: grid columns at 10 and 12 both mark column 11. The mask
    // paints and counts such a pixel once.
    PixelMask dots(dc);
    const bool panning = owner_->Panning();
    if (owner_->Vertical()) {
        const int edge = panning ? r.top() : r.bottom();
        const int inward = panning ? 1 : -1;
        const int far = panning ? r.bottom() : r.top();
        for (const int x : layout.gridX) {
            dots.mark(x - 1, edge);
            dots.mark(x + 1, edge);
            dots.mark(x, edge + inward);
            dots.mark(x, far);
        }
    } else {
        // On the start edge a grid row gets three dots, two along the edge and one inward, since
        // the fourth would lie outside the rectangle. The opposite edge gets one. With edges 0 and
        // 99 and no panning, row 40 marks (0,39), (0,41), (1,40) and (99,40).
        const int edge = panning ? r.right() : r.left();
        const int inward = panning ? -1 : 1;
        const int far = panning ? r.left() : r.right();
        for (const int y : layout.gridY) {
            dots.mark(edge, y - 1);
            dots.mark(edge, y + 1);
            dots.mark(edge + inward, y);
            dots.mark(far, y);
        }
    }
    for (const int x : layout.gridX) {
        for (const int y : layout.gridY) {
            // Marks the four neighbours of a crossing but not the crossing itself, unlike the
            // sub-grid's clusters, which include the centre.
            dots.mark(x - 1, y);
            dots.mark(x + 1, y);
            dots.mark(x, y - 1);
            dots.mark(x, y + 1);
        }
    }
    counts_.gridDots = dots.paint(dc, color);
}

void Background::drawSubGrid(QImage& dc, const QRect& r, const Layout& layout) {
    const QRgb color = platform::OleColor::toArgb(owner_->SubGridColor());
    const int16_t style = owner_->SubGridStyle();
    const int right = r.right() + 1;
    const int bottom = r.bottom() + 1;
    if (style != PlotterEnums::CIRCLE) {
        const PenPattern& pen = subGridPattern(style);
        for (const int y : layout.subGridY) {
            // Starting one pixel in keeps these lines off the left column, where the grid's start
            // edge stands for a horizontal trace without panning; drawn later, they would paint
            // over it.
            pen.drawLine(dc, QPoint(r.left() + 1, y), QPoint(right, y), color);
        }
        for (const int x : layout.subGridX) {
            pen.drawLine(dc, QPoint(x, r.top()), QPoint(x, bottom - 1), color);
        }
        counts_.subGridLines = static_cast<int64_t>(layout.subGridX.size() + layout.subGridY.size());
        return;
    }
    PixelMask dots(dc);
    // Dots need sub-divisions in both directions, as either list being empty leaves no crossings,
    // whereas the line styles draw each direction on its own.
    for (const int x : layout.subGridX) {
        for (const int y : layout.subGridY) {
            dots.mark(x, y);
            dots.mark(x - 1, y);
            dots.mark(x + 1, y);
            dots.mark(x, y - 1);
            dots.mark(x, y + 1);
        }
    }
    counts_.subGridDots = dots.paint(dc, color);
}

}  // namespace plotter
