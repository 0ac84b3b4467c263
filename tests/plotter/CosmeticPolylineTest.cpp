// The thin stroke drawn without a painter must leave exactly the pixels of QPainter's
// one-pixel cosmetic pen with flat caps, on every kind of polyline a trace draws and on any
// other, and must refuse, untouched, what only the painter draws the same.
#include "plotter/raster/CosmeticPolyline.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace plotter::raster {
namespace {

// Both colours are opaque, so their premultiplied form has the same bits and a filled or stroked
// pixel can be compared with them directly.
constexpr QRgb kPen = 0xFF2040C0;
constexpr QRgb kPaper = 0xFFF0F0F0;

QImage paper(const QSize& size, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(size, format);
    image.fill(kPaper);
    return image;
}

// The reference image: the same paper, stroked by QPainter itself with antialiasing off, so a
// pixel is either pen or paper.
QImage paintedByQt(const QSize& size, const std::vector<QPoint>& points) {
    QImage image = paper(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(kPen)};
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    // setPen copies the pen, so width, cap and cosmetic flag have to be set before it.
    painter.setPen(pen);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    return image;
}

std::string listed(const std::vector<QPoint>& points) {
    std::string text;
    for (const QPoint p : points) {
        text += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") ";
    }
    return text;
}

// The next point of a polyline from the one before, within the clipping margin of the image.
using Step = std::function<QPoint(QPoint, std::mt19937&)>;

// One way of walking through an image of the given size. A step gets the last point kept, after
// any clamping, and may ignore it and draw a fresh one.
struct Shape {
    std::string name;
    QSize size;
    Step step;
    // Points beyond the clipping margin are kept, not brought back onto it.
    bool beyondMargin = false;
};

// Both bounds are included: spread(r, 0, 5) == 0 holds once in six draws on average, which gives
// ColumnRuns about six points a column.
int spread(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::vector<Shape> shapes() {
    return {
        {"AnywhereInAndAroundTheImage", {40, 30},
         [](QPoint, std::mt19937& r) { return QPoint(spread(r, -1, 41), spread(r, -1, 31)); }},
        {"TimeAlongX", {40, 30},
         [](QPoint p, std::mt19937& r) { return p + QPoint(spread(r, 0, 2), spread(r, -4, 4)); }},
        {"TimeUp", {40, 30},
         [](QPoint p, std::mt19937& r) { return p + QPoint(spread(r, -4, 4), -spread(r, 0, 2)); }},
        {"ColumnRuns", {40, 30},
         [](QPoint p, std::mt19937& r) { return p + QPoint(spread(r, 0, 5) == 0 ? 1 : 0, spread(r, -9, 9)); }},
        {"SmallSteps", {40, 30},
         [](QPoint p, std::mt19937& r) { return p + QPoint(spread(r, -2, 2), spread(r, -2, 2)); }},
        {"LongSegments", {120, 90},
         [](QPoint, std::mt19937& r) { return QPoint(spread(r, -1, 121), spread(r, -1, 91)); }},
        {"FarAroundTheImage", {40, 30},
         [](QPoint, std::mt19937& r) { return QPoint(spread(r, -300, 340), spread(r, -300, 330)); }, true},
        {"TimeAlongXBeyondTheEdges", {40, 30},
         [](QPoint p, std::mt19937& r) { return QPoint(p.x() + spread(r, 0, 2), spread(r, -20, 50)); }, true},
        {"TinyImage", {3, 2},
         [](QPoint p, std::mt19937& r) { return p + QPoint(spread(r, -1, 1), spread(r, -1, 1)); }},
    };
}

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class CosmeticPolylineShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(CosmeticPolylineShapes, LeavesThePaintersPixels) {
    const Shape& shape = GetParam();
    const QSize size = shape.size;
    // A fixed seed repeats the same walk in each run, so a failure can be reproduced.
    std::mt19937 random(17);
    int compared = 0;
    for (int polyline = 0; polyline < 2000; ++polyline) {
        std::vector<QPoint> points{QPoint(spread(random, 0, size.width() - 1), spread(random, 0, size.height() - 1))};
        const int count = spread(random, 2, 14);
        while (static_cast<int>(points.size()) < count) {
            const QPoint p = shape.step(points.back(), random);
            // For a 40 x 30 image the clamp keeps x in -1 to 41 and y in -1 to 31. Clamped or not,
            // the stored point is the one the next step starts from.
            points.push_back(shape.beyondMargin ? p
                                                : QPoint(std::clamp(p.x(), -1, size.width() + 1),
                                                         std::clamp(p.y(), -1, size.height() + 1)));
        }
        QImage image = paper(size);
        // A refusal is accepted for one reason alone: two points that coincide. Such a polyline is
        // skipped and not counted as compared.
        if (!CosmeticPolyline(image, kPen).stroke(points)) {
            ASSERT_TRUE(points.size() == 2 && points.front() == points.back()) << listed(points);
            continue;
        }
        ++compared;
        ASSERT_EQ(image, paintedByQt(size, points)) << listed(points);
    }
    // Guards against a stroke that refuses too much. The count is uniform over 2 to 14, so about
    // 2000 / 13 = 154 polylines have two points, and even if each of them were closed about 1846
    // would remain.
    EXPECT_GT(compared, 1800) << "the closed polylines of two points alone are refused";
}

// The pen joins the ends of a closed polyline: its first pixels follow from its last segment.
TEST_P(CosmeticPolylineShapes, LeavesThePaintersPixelsOfClosedPolylines) {
    const Shape& shape = GetParam();
    const QSize size = shape.size;
    std::mt19937 random(29);
    for (int polyline = 0; polyline < 2000; ++polyline) {
        std::vector<QPoint> points{QPoint(spread(random, 0, size.width() - 1), spread(random, 0, size.height() - 1))};
        // With the first point appended below, the polyline has 3 to 14 points, so the refused
        // closed polyline of two points cannot arise and each stroke must succeed.
        const int count = spread(random, 2, 13);
        while (static_cast<int>(points.size()) < count) {
            const QPoint p = shape.step(points.back(), random);
            // Clamped whatever the shape's beyondMargin says, since closed polylines beyond the
            // margin are refused.
            points.push_back(QPoint(std::clamp(p.x(), -1, size.width() + 1), std::clamp(p.y(), -1, size.height() + 1)));
        }
        points.push_back(points.front());
        QImage image = paper(size);
        ASSERT_TRUE(CosmeticPolyline(image, kPen).stroke(points)) << listed(points);
        ASSERT_EQ(image, paintedByQt(size, points)) << listed(points);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CosmeticPolylineShapes, ::testing::ValuesIn(shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.name; });

// The pen's alpha of 40 must not blend with the paper: pixels 0 to 4 take the full colour.
TEST(CosmeticPolyline, StrokesInTheOpaquePenColour) {
    QImage image = paper({8, 4});
    ASSERT_TRUE(CosmeticPolyline(image, qRgba(10, 20, 30, 40)).stroke(std::vector{QPoint(0, 1), QPoint(5, 1)}));
    EXPECT_EQ(image.pixel(0, 1), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(4, 1), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(5, 1), kPaper) << "flat caps leave the end point out";
}

TEST(CosmeticPolyline, RefusesWhatOnlyThePainterDrawsTheSame) {
    // The image is 8 x 5, so the margin runs from -1 to 9 across and -1 to 6 down; the third case
    // leaves it only by x = -2. The last case has points that would be stroked in the usual
    // format.
    const struct {
        std::string what;
        std::vector<QPoint> points;
        QImage::Format format;
    } cases[] = {
        {"one point", {QPoint(2, 2)}, QImage::Format_ARGB32_Premultiplied},
        {"closed of two points", {QPoint(1, 1), QPoint(1, 1)}, QImage::Format_ARGB32_Premultiplied},
        {"closed, beyond the margin", {QPoint(-2, 1), QPoint(6, 3), QPoint(3, 4), QPoint(-2, 1)},
         QImage::Format_ARGB32_Premultiplied},
        {"another format", {QPoint(1, 1), QPoint(6, 3)}, QImage::Format_RGB888},
    };
    for (const auto& c : cases) {
        QImage image = paper({8, 5}, c.format);
        // copy() gives before its own pixels, so a stray write to image cannot change both sides
        // of the comparison.
        const QImage before = image.copy();
        EXPECT_FALSE(CosmeticPolyline(image, kPen).stroke(c.points)) << c.what;
        EXPECT_EQ(image, before) << c.what;
    }
}

// Segments beyond the pixel the engine clips at are clipped as the engine clips them, where
// they start, where they end, and wholly.
TEST(CosmeticPolyline, ClipsBeyondTheMarginAsThePainter) {
    // In the 8 x 5 image -2 lies one pixel left of the margin and 7 one below it. All four are
    // open polylines, which are clipped and not refused.
    const struct {
        std::string what;
        std::vector<QPoint> points;
    } cases[] = {
        {"left of the margin", {QPoint(-2, 1), QPoint(6, 3)}},
        {"below the margin", {QPoint(1, 1), QPoint(6, 7)}},
        {"through and out at both ends", {QPoint(-30, -7), QPoint(40, 12), QPoint(3, -50)}},
        {"wholly outside between two inside", {QPoint(2, 2), QPoint(-9, 1), QPoint(-9, 4), QPoint(3, 3)}},
    };
    for (const auto& c : cases) {
        QImage image = paper({8, 5});
        ASSERT_TRUE(CosmeticPolyline(image, kPen).stroke(c.points)) << c.what;
        EXPECT_EQ(image, paintedByQt({8, 5}, c.points)) << c.what;
    }
}

}  // namespace
}  // namespace plotter::raster
