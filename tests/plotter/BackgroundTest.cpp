/*
 * Checks the plotter's background grid pixel by pixel, from the dash patterns of its pens up to
 * complete pictures. Typically a test configures a PlotterCore through its setters, gives it a
 * size and a first picture with onDraw, and then reads the front or background buffer. Expected
 * pixels come from positions worked out by hand or from ReferenceGrid, a plain painter that takes
 * its settings and scales from the same core. Settings go in before onDraw, because the buffers
 * are read as that call left them; the panning test calls Redraw after feeding samples.
 */
#include "PlotterTestSupport.h"

#include "plotter/core/Background.h"
#include "plotter/core/PropertyBag.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/PenPattern.h"
#include "platform/OleColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace plotter {
namespace {

using test::kBack;
using test::kGrid;
using test::kSubGrid;

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Zero takes the ceil
// branch and stays zero.
double roundHalfAway(double x) { return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

// A pattern alternates dash and gap lengths, starting with a dash. A dash of n lights n + 1 pixels
// and a gap of n leaves n - 1 dark, so {2, 5} is three on and four off, a period of 7, and a dash
// of 0 is still one pixel.
TEST(PenPattern, DashesCoverOneMorePixelAndGapsOneLess) {
    const struct {
        raster::PenPattern pattern;
        const char* lit;  // one period
    } cases[] = {{{0, 2}, "10"}, {{0, 5}, "10000"}, {{2, 5}, "1110000"}, {{0, 5, 4, 5}, "10000111110000"}};
    for (const auto& c : cases) {
        const std::string lit(c.lit);
        // Two periods are read, so the wrap from the last gap back to the first dash is checked
        // too.
        for (size_t i = 0; i < 2 * lit.size(); ++i) {
            EXPECT_EQ(c.pattern.isOn(static_cast<int>(i)), lit[i % lit.size()] == '1') << c.lit << " " << i;
        }
    }
}

TEST(PenPattern, LinesLeaveOutTheEndAndRestartTheirPattern) {
    QImage image(8, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(test::kWhite);
    const raster::PenPattern dots{0, 2};
    EXPECT_TRUE(dots.drawLine(image, QPoint(1, 0), QPoint(6, 0), test::kBlack));
    // Drawn right to left, the pattern starts at x = 6, lights 6 and 4, and stops before the end
    // point 2, which would otherwise be lit. Had the phase carried over from the five pixels of
    // the first line, x = 6 would be dark.
    EXPECT_TRUE(dots.drawLine(image, QPoint(6, 2), QPoint(2, 2), test::kBlack));
    EXPECT_FALSE(dots.drawLine(image, QPoint(0, 0), QPoint(3, 2), test::kBlack)) << "not axis-aligned";
    const char* expected[] = {".#.#.#..", "........", "....#.#."};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(image.pixel(x, y) == test::kBlack, expected[y][x] == '#') << x << "," << y;
        }
    }
}

TEST(Background, DefaultGridOnEveryPixel) {
    const auto core = test::composedCore(QSize(300, 200));
    // Columns are j * 29.9 rounded, a tenth of 299, the distance between the first and last of 300
    // columns. Thus 5 * 29.9 = 149.5 gives 150, while 6 * 29.9 = 179.4 gives 179.
    const std::set<int> gridColumns = {0, 30, 60, 90, 120, 150, 179, 209, 239, 269};
    std::set<int> subColumns;
    for (int j = 0; j < 10; ++j) {
        for (int m = 1; m <= 4; ++m) {
            subColumns.insert(static_cast<int>(roundHalfAway(j * 29.9 + m * 5.98)));
        }
    }
    // Pins a few computed columns to literal values, so that a slip in the formula above cannot go
    // unnoticed: 269.1 + 4 * 5.98 = 293.02 gives 293.
    for (const int x : {6, 12, 18, 24, 36, 42, 293}) {
        EXPECT_TRUE(subColumns.count(x)) << x;
    }
    const QImage& front = core->frontBuffer();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            QRgb expected = kBack;
            // The dotted grid pen repeats every 2 pixels and the sub grid pen every 5, both
            // counted from row 0. The expected picture has vertical lines only.
            if (gridColumns.count(x) && y % 2 == 0) {
                expected = kGrid;
            } else if (subColumns.count(x) && y % 5 == 0 && y <= 195) {
                expected = kSubGrid;
            }
            ASSERT_EQ(front.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(core->backgroundBuffer(), front);
}

// With 11 columns the scale is 10 and a cell is 2.5 wide, so the lines fall at 0, 2.5, 5 and 7.5.
// Truncation would give 2 and 7, and rounding halves to even would give 2 instead of 3.
TEST(Background, GridColumnsRoundHalfAwayFromZero) {
    PlotterCore core;
    core.setGridDivisionX(4);
    core.setSubGridDivisionX(1);
    core.onDraw(QRect(0, 0, 11, 10));
    std::vector<int> columns;
    for (int x = 0; x < 11; ++x) {
        if (core.frontBuffer().pixel(x, 0) == kGrid) {
            columns.push_back(x);
        }
    }
    EXPECT_EQ(columns, std::vector<int>({0, 3, 5, 8}));
}

int countColor(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == color;
        }
    }
    return count;
}

TEST(Background, HiddenGridAndSingleSubCellsLeaveNoLines) {
    PlotterCore hidden;
    // The sub grid is asked for explicitly, yet hiding the grid must take it away as well: the
    // whole picture is background colour.
    hidden.setSubGridVisible(true);
    hidden.setGridVisible(false);
    hidden.onDraw(QRect(0, 0, 60, 40));
    EXPECT_EQ(countColor(hidden.frontBuffer(), kBack), 60 * 40);

    PlotterCore single;
    // One sub cell per grid cell has no inner boundary, so no sub grid line is left, while the
    // grid itself still paints.
    single.setSubGridDivisionX(1);
    single.setSubGridDivisionY(1);
    single.onDraw(QRect(0, 0, 60, 40));
    EXPECT_EQ(countColor(single.frontBuffer(), kSubGrid), 0);
    EXPECT_GT(countColor(single.frontBuffer(), kGrid), 0);
}

TEST(Background, CircleGridMarksCrossingsAndTheStartEdge) {
    PlotterCore core;
    core.setGridStyle(PlotterEnums::CIRCLE);
    // Two divisions give one inner row: 199 / 2 = 99.5 rounds to 100, the row around which the
    // marks below are placed.
    core.setGridDivisionY(2);
    core.onDraw(QRect(0, 0, 300, 200));
    const QImage& front = core.frontBuffer();
    for (const int x : {30, 60, 90, 120, 150, 179, 209, 239, 269}) {
        EXPECT_EQ(front.pixel(x - 1, 100), kGrid) << x;
        EXPECT_EQ(front.pixel(x + 1, 100), kGrid) << x;
        EXPECT_EQ(front.pixel(x, 99), kGrid) << x;
        EXPECT_EQ(front.pixel(x, 101), kGrid) << x;
        // A crossing is marked by its four neighbours; its centre keeps another colour.
        EXPECT_NE(front.pixel(x, 100), kGrid) << x;
    }
    for (const QPoint mark : {QPoint(0, 99), QPoint(0, 101), QPoint(1, 100), QPoint(299, 100)}) {
        EXPECT_EQ(front.pixel(mark), kGrid) << mark.x() << "," << mark.y();
    }
    // The total rules out stray marks: nine crossings of four pixels, plus three at the start edge
    // and one at the far edge, make 40.
    EXPECT_EQ(countColor(front, kGrid), 9 * 4 + 4);
}

TEST(Background, PanningMovesTheStartEdgeWithTheSweepOffset) {
    PlotterCore core;
    core.setPanning(true);
    core.onDraw(QRect(0, 0, 300, 200));
    EXPECT_EQ(core.frontBuffer().pixel(299, 0), kGrid);
    EXPECT_EQ(core.frontBuffer().pixel(0, 0), kBack);

    // A page of 299 samples over 299 pixels of time puts one sample on each pixel, so the ten
    // samples pushed next advance the sweep offset by 10.
    ASSERT_TRUE(core.appendTrace(299));
    test::push(core, 0, std::vector<float>(10, 0.0f));
    core.traces()[0]->drawSlot(core.traceBuffer());
    const int s = core.traces()[0]->sweepOffset();
    ASSERT_EQ(s, 10);
    core.Redraw();
    for (int y = 0; y < 198; y += 2) {
        // The start edge was at 299 and must now be at 299 - 10 = 289, with the old column free of
        // grid pixels.
        ASSERT_EQ(core.frontBuffer().pixel(299 - s, y), kGrid) << y;
        ASSERT_NE(core.frontBuffer().pixel(299, y), kGrid) << y;
    }
}

// The grid loops as written, with every line and dot of every cell drawn one by one.
class ReferenceGrid {
public:
    // Keeps a reference, so the core must outlive this object.
    explicit ReferenceGrid(const PlotterCore& core) : core_(core) {}

    // Call it after the core's onDraw, since size and scales are read from the core. Later strokes
    // overwrite earlier ones: background, then grid, then sub grid. Sub grid visibility is not
    // consulted, so a core compared with this picture has to leave the sub grid shown.
    QImage paint() const {
        QImage image(core_.controlRect().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(platform::OleColor::toArgb(core_.BackColor()));
        const QRect q = core_.traceRect();
        if (!core_.GridVisible() || q.isEmpty()) {
            return image;
        }
        // QRect::right() and bottom() name the last pixel inside, so one is added to get exclusive
        // ends, as line() expects them.
        const int left = q.left(), top = q.top(), right = q.right() + 1, bottom = q.bottom() + 1;
        const bool vertical = core_.Vertical();
        // A vertical plot swaps the roles of the X and Y counts. Raising counts to at least 1
        // keeps the divisions below away from zero and makes a zero or negative count paint as one
        // cell.
        const int nx = std::max<int>(1, vertical ? core_.GridDivisionY() : core_.GridDivisionX());
        const int ny = std::max<int>(1, vertical ? core_.GridDivisionX() : core_.GridDivisionY());
        const int sx = std::max<int>(1, vertical ? core_.SubGridDivisionY() : core_.SubGridDivisionX());
        const int sy = std::max<int>(1, vertical ? core_.SubGridDivisionX() : core_.SubGridDivisionY());
        const double scaleX = vertical ? core_.ampScale() : core_.timeScale();
        const double scaleY = vertical ? core_.timeScale() : core_.ampScale();
        const double cw = std::abs(scaleX / nx), ch = std::abs(scaleY / ny);
        std::vector<double> xo, yo;
        // Offsets of the inner sub lines within one cell, left unrounded. A scale of 40 with 4
        // divisions and 5 sub divisions gives steps of 40 / 20 = 2, hence 2, 4, 6 and 8.
        for (int k = 0; k < sx - 1; ++k) xo.push_back((k + 1) * std::abs(scaleX / (sx * nx)));
        for (int k = 0; k < sy - 1; ++k) yo.push_back((k + 1) * std::abs(scaleY / (sy * ny)));
        std::vector<int> xs, ys;
        // Counting starts at 1 because the start edge is drawn separately below; the far edge gets
        // no grid line.
        for (int j = 1; j < nx; ++j) xs.push_back(left + static_cast<int>(roundHalfAway(j * cw)));
        for (int i = 1; i < ny; ++i) ys.push_back(top + static_cast<int>(roundHalfAway(i * ch)));

        const QRgb grid = platform::OleColor::toArgb(core_.GridColor());
        const int gridStyle = core_.GridStyle();
        if (gridStyle != PlotterEnums::CIRCLE) {
            const std::vector<int> pen = gridPen(gridStyle);
            if (!vertical) {
                // The start edge lies where the time axis begins: left, or right when panning. On
                // a vertical plot it is the bottom, or the top when panning.
                const int x = core_.Panning() ? right - 1 : left;
                line(image, pen, x, top, x, bottom, grid);
            } else {
                const int y = core_.Panning() ? top : bottom - 1;
                line(image, pen, left, y, right, y, grid);
            }
            for (const int y : ys) line(image, pen, left, y, right, y, grid);
            for (const int x : xs) line(image, pen, x, top, x, bottom, grid);
        } else {
            const bool pan = core_.Panning();
            if (!vertical) {
                for (const int y : ys) {
                    // Where a row meets the start edge, three pixels surround the point on the
                    // inner side, and a single pixel marks the same row on the opposite edge.
                    if (!pan) dots(image, {{left, y - 1}, {left, y + 1}, {left + 1, y}, {right - 1, y}}, grid);
                    else dots(image, {{right - 1, y - 1}, {right - 1, y + 1}, {right - 2, y}, {left, y}}, grid);
                }
            } else {
                for (const int x : xs) {
                    if (!pan) dots(image, {{x - 1, bottom - 1}, {x + 1, bottom - 1}, {x, bottom - 2}, {x, top}}, grid);
                    else dots(image, {{x - 1, top}, {x + 1, top}, {x, top + 1}, {x, bottom - 1}}, grid);
                }
            }
            for (const int x : xs)
                for (const int y : ys) dots(image, {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}, grid);
        }

        const QRgb sub = platform::OleColor::toArgb(core_.SubGridColor());
        const int subStyle = core_.SubGridStyle();
        if (subStyle != PlotterEnums::CIRCLE) {
            const std::vector<int> pen = subGridPen(subStyle);
            for (int i = 0; i < ny; ++i)
                for (const double o : yo) {
                    // Cell and offset are added before rounding. With the 29.9 cells of a 300
                    // pixel plot, 149.5 + 5.98 = 155.48 gives 155, whereas rounding each part
                    // first would give 156.
                    const int y = top + static_cast<int>(roundHalfAway(i * ch + o));
                    // Starting at left + 1 spares the edge column and also shifts the dash pattern
                    // by one pixel.
                    line(image, pen, left + 1, y, right, y, sub);
                }
            for (int j = 0; j < nx; ++j)
                for (const double o : xo) {
                    const int x = left + static_cast<int>(roundHalfAway(j * cw + o));
                    // The exclusive end bottom - 1 leaves the last row without sub line pixels.
                    line(image, pen, x, top, x, bottom - 1, sub);
                }
        } else {
            for (int i = 0; i < ny; ++i)
                for (const double oy : yo)
                    for (int j = 0; j < nx; ++j)
                        for (const double ox : xo) {
                            // Unlike a grid crossing, a sub crossing also paints its centre.
                            // Positions repeat freely when cells are smaller than a pixel: 60 x 40
                            // cells with 7 x 9 sub cells visit 360 * 320 = 115200 crossings on a
                            // 30 x 18 control.
                            const int x = left + static_cast<int>(roundHalfAway(j * cw + ox));
                            const int y = top + static_cast<int>(roundHalfAway(i * ch + oy));
                            dots(image, {{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}, sub);
                        }
        }
        return image;
    }

private:
    // Lengths alternate dash and gap, so a pen needs an even number of entries. The default serves
    // dots and also unknown style numbers; circles are handled before a pen is chosen.
    static std::vector<int> gridPen(int style) {
        switch (style) {
        case 1: return {2, 5};
        case 2: return {0, 5, 4, 5};
        case 3: return {0, 4, 0, 5, 4, 5};
        default: return {0, 2};
        }
    }
    static std::vector<int> subGridPen(int style) {
        switch (style) {
        case 1: return {2, 10};
        case 2: return {0, 10, 2, 10};
        case 3: return {0, 8, 0, 10, 8, 10};
        default: return {0, 5};
        }
    }
    // Walks the pattern segment by segment from the line's start; the end point is left out.
    static void line(QImage& image, const std::vector<int>& pen, int x0, int y0, int x1, int y1, QRgb c) {
        // Lines are horizontal or vertical, so one of the two differences is zero and the sum is
        // the length.
        const int length = std::abs(x1 - x0) + std::abs(y1 - y0);
        const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
        const int dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
        int at = 0;
        for (size_t segment = 0; at < length; segment = (segment + 1) % pen.size()) {
            const bool dash = segment % 2 == 0;
            // The same rule as in PenPattern, written out: {2, 5} paints 3 pixels and skips 4.
            const int pixels = dash ? pen[segment] + 1 : pen[segment] - 1;
            for (int k = 0; k < pixels && at < length; ++k, ++at) {
                if (dash) dots(image, {{x0 + dx * at, y0 + dy * at}}, c);
            }
        }
    }
    static void dots(QImage& image, std::initializer_list<QPoint> points, QRgb c) {
        for (const QPoint p : points) {
            // Marks beside an edge can fall outside: with 60 divisions over 29 pixels the first
            // line rounds to 0, and its left mark is at -1. Clipping is to the image, not to the
            // trace rectangle.
            if (image.rect().contains(p)) image.setPixel(p, c);
        }
    }

    const PlotterCore& core_;
};

TEST(Background, BoundedPainterMatchesTheCellByCellLoops) {
    const struct {
        QSize size;
        int16_t gx, gy, sx, sy;
        int16_t gridStyle, subStyle;
        bool vertical, panning, labels;
    } cases[] = {
        {{41, 23}, 4, 3, 5, 2, PlotterEnums::DOT, PlotterEnums::DOT, false, false, false},
        {{41, 23}, 7, 2, 3, 4, PlotterEnums::DASH, PlotterEnums::DASHDOT, true, false, false},
        {{37, 29}, 3, 5, 2, 3, PlotterEnums::DASHDOTDOT, PlotterEnums::DASH, false, true, true},
        {{37, 29}, 5, 4, 3, 3, PlotterEnums::CIRCLE, PlotterEnums::CIRCLE, false, false, false},
        {{37, 29}, 5, 4, 3, 3, PlotterEnums::CIRCLE, PlotterEnums::DASHDOTDOT, true, true, false},
        {{30, 18}, 60, 40, 7, 9, PlotterEnums::CIRCLE, PlotterEnums::CIRCLE, false, true, false},
        {{30, 18}, 60, 40, 7, 9, PlotterEnums::DASH, PlotterEnums::DOT, true, false, true},
        {{26, 14}, 1, 1, 1, 1, PlotterEnums::DOT, PlotterEnums::DOT, false, false, false},
    };
    for (const auto& c : cases) {
        PlotterCore core;
        core.setGridDivisionX(c.gx);
        core.setGridDivisionY(c.gy);
        core.setSubGridDivisionX(c.sx);
        core.setSubGridDivisionY(c.sy);
        core.setGridStyle(c.gridStyle);
        core.setSubGridStyle(c.subStyle);
        core.setVertical(c.vertical);
        core.setPanning(c.panning);
        core.setShowTraceLabels(c.labels);
        core.setSubGridColor(0x00FF00);
        core.onDraw(QRect(QPoint(0, 0), c.size));
        // Both pictures use the core's own scales, so this checks placement, patterns and
        // overwriting, not the scales themselves.
        EXPECT_EQ(core.backgroundBuffer(), ReferenceGrid(core).paint())
            << c.gx << "x" << c.gy << " sub " << c.sx << "x" << c.sy << " styles " << c.gridStyle
            << "/" << c.subStyle << " vertical " << c.vertical << " panning " << c.panning;
    }
}

TEST(Background, LoadedOutOfRangeCountsAndStylesPaintAsOneAndDot) {
    PropertyBag bag;
    // The bag delivers values to the core without going through the setters used elsewhere here,
    // so painting has to cope with the bad ones.
    bag.write("GridDivisionX", QVariant::fromValue<int16_t>(-4));
    bag.write("SubGridDivisionX", QVariant::fromValue<int16_t>(0));
    bag.write("GridStyle", QVariant::fromValue<int16_t>(9));
    bag.write("SubGridStyle", QVariant::fromValue<int16_t>(-2));
    PlotterCore loaded;
    loaded.loadProperties(bag);
    loaded.onDraw(QRect(0, 0, 40, 20));
    // Keeps its default styles, which are the dotted ones that styles 9 and -2 must fall back to.
    PlotterCore plain;
    plain.setGridDivisionX(1);
    plain.setSubGridDivisionX(1);
    plain.onDraw(QRect(0, 0, 40, 20));
    EXPECT_EQ(loaded.frontBuffer(), plain.frontBuffer());
}

TEST(Background, HugeDivisionsDrawEachDistinctPositionOnce) {
    for (const int16_t style : {int16_t{PlotterEnums::CIRCLE}, int16_t{PlotterEnums::DOT}}) {
        PlotterCore core;
        core.setGridStyle(style);
        core.setSubGridStyle(style);
        for (auto setter : {&PlotterCore::setGridDivisionX, &PlotterCore::setGridDivisionY,
                            &PlotterCore::setSubGridDivisionX, &PlotterCore::setSubGridDivisionY}) {
            (core.*setter)(1000);
        }
        core.onDraw(QRect(0, 0, 30, 20));
        const Background::Counts& counts = core.background().lastCounts();
        // A 30 x 20 control has 50 distinct rows and columns and 600 pixels, which bounds the work
        // however many of the 1000 divisions coincide.
        EXPECT_LE(counts.gridLines, 30 + 20) << style;
        EXPECT_LE(counts.subGridLines, 30 + 20) << style;
        EXPECT_LE(counts.gridDots, 30 * 20) << style;
        EXPECT_LE(counts.subGridDots, 30 * 20) << style;
        // Keeps the upper bounds from passing on an empty picture; lines or dots count, depending
        // on the style.
        EXPECT_GT(counts.gridLines + counts.gridDots, 0) << style;
    }
}

}  // namespace
}  // namespace plotter
