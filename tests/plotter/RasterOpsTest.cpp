/*
 * Checks the raster helpers one by one: rounding and clamping of numbers, blending, copying,
 * filling and rectangle subtraction. Small generated images serve as input, and results are
 * compared with hand-worked pixels, with a copy through a temporary image or with QPainter. Much
 * of it concerns clipping, since callers may pass rectangles and points far outside an image.
 */
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <iterator>

namespace plotter::raster {
namespace {

// Neighbouring pixels differ in both directions, so a copy that is off by one row or column does
// not match.
QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
        }
    }
    return image;
}

QImage solid(int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Halves go outwards on both sides of zero: 2.5 gives 3 and -2.5 gives -3, whereas rounding to
// even would give 2 and -2.
TEST(Nearest, RoundsHalfAwayFromZero) {
    const struct {
        double in;
        double out;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {-0.4, 0}, {1.49, 1}, {-1.51, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearest(c.in), c.out) << c.in;
    }
}

TEST(ToPixel, ClampsToSixteenBits) {
    EXPECT_EQ(toPixel(40000.0), kMaxPixel);
    EXPECT_EQ(toPixel(-40000.7), kMinPixel);
    // Rounds up to the limit itself, so this value arrives there without being cut.
    EXPECT_EQ(toPixel(32766.5), kMaxPixel);
    EXPECT_EQ(toPixel(-12.5), -13);
    // NaN compares false with both limits, so clamping alone would not settle it; the expected
    // result is 0.
    EXPECT_EQ(toPixel(std::nan("")), 0);
}

// The clamped opacity is scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.3 gives 76.5 and
// so 77.
TEST(OpacityToAlpha, ClampsTheOpacity) {
    const struct {
        double opacity;
        int alpha;
    } cases[] = {{0.5, 128}, {1.0, 255}, {0.0, 0}, {1.2, 255}, {-0.1, 0}, {0.3, 77}};
    for (const auto& c : cases) {
        EXPECT_EQ(opacityToAlpha(c.opacity), c.alpha) << c.opacity;
    }
}

// Alpha 255 yields the source and 0 the target. At 128, black over white gives (255 * 127 + 127) /
// 255 = 127, while white over black gives 128.
TEST(BlendConst, BlendsEachChannelWithRounding) {
    const struct {
        QRgb source;
        QRgb target;
        int alpha;
        int expectedRed;
    } cases[] = {
        {qRgb(10, 20, 30), qRgb(200, 100, 50), 255, 10},
        {qRgb(10, 20, 30), qRgb(200, 100, 50), 0, 200},
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 128, 127},
        {qRgb(255, 255, 255), qRgb(0, 0, 0), 128, 128},
    };
    for (const auto& c : cases) {
        QImage target = solid(3, 3, c.target);
        blendConst(target, QRect(1, 1, 1, 1), solid(1, 1, c.source), QPoint(0, 0), c.alpha);
        EXPECT_EQ(qRed(target.pixel(1, 1)), c.expectedRed);
        EXPECT_EQ(target.pixel(0, 0), c.target) << "outside the rectangle";
        EXPECT_EQ(target.pixel(2, 2), c.target) << "outside the rectangle";
    }
}

// The 3 by 3 source starts at target (-2, -2) and so covers columns and rows -2 to 0. Only its
// last pixel (2, 2) is visible, at target (0, 0); clipping the left edge must advance the source
// by the same 2 pixels.
TEST(BlendConst, ClipsTargetAndSource) {
    QImage target = solid(4, 4, qRgb(0, 0, 0));
    blendConst(target, QRect(-2, -2, 10, 10), solid(3, 3, qRgb(255, 255, 255)), QPoint(0, 0), 255);
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(1, 0), qRgb(0, 0, 0)) << "beyond the source's right edge";
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
}

// Reference: the same copy made through a temporary image.
QImage copiedThroughTemporary(const QImage& image, const QRect& area, QPoint to) {
    const QImage temporary = image.copy(area);
    QImage result = image.copy();
    copyRect(temporary, temporary.rect(), result, to);
    return result;
}

// Each shift is smaller than the 20 by 15 area, so source and destination overlap. Copied in the
// wrong order, pixels would be overwritten before they are read, and the right order depends on
// the direction of the shift.
TEST(CopyRect, OntoTheSameImageEqualsCopyThroughTemporary) {
    const QRect area(5, 5, 20, 15);
    const QPoint shifts[] = {{3, 0}, {-3, 0}, {0, 4}, {0, -4}, {2, 3}, {-2, -3}};
    for (const QPoint shift : shifts) {
        QImage image = patterned(40, 30);
        const QImage expected = copiedThroughTemporary(image, area, area.topLeft() + shift);
        copyRect(image, area, image, area.topLeft() + shift);
        EXPECT_EQ(image, expected) << shift.x() << "," << shift.y();
    }
}

TEST(CopyRect, BetweenImagesLeavesTheSourceAlone) {
    const QImage source = patterned(10, 10);
    QImage shared = source;  // shares the data until written
    QImage target = solid(10, 10, qRgb(0, 0, 0));
    // The write has to detach shared from source first, or the pixels of source would change with
    // it.
    copyRect(source, QRect(0, 0, 4, 4), shared, QPoint(6, 6));
    copyRect(source, QRect(2, 2, 3, 3), target, QPoint(0, 0));
    EXPECT_EQ(source, patterned(10, 10));
    EXPECT_EQ(shared.pixel(6, 6), source.pixel(0, 0));
    EXPECT_EQ(target.pixel(0, 0), source.pixel(2, 2));
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
}

TEST(Raster, WritesAndCopiesAtTheLimitsAreClipped) {
    QImage image = solid(8, 8, qRgb(0, 0, 0));
    const QImage source = patterned(8, 8);
    fillRect(image, QRect(QPoint(kMinPixel, kMinPixel), QPoint(kMaxPixel, kMaxPixel)), qRgb(255, 255, 255));
    EXPECT_EQ(image, solid(8, 8, qRgb(255, 255, 255)));

    image.fill(qRgb(0, 0, 0));
    setPixel(image, kMinPixel, 0, qRgb(255, 255, 255));
    setPixel(image, kMaxPixel, kMaxPixel, qRgb(255, 255, 255));
    // The next two points lie just outside: column 8 of an 8 wide image and row -1.
    setPixel(image, 8, 7, qRgb(255, 255, 255));
    setPixel(image, 7, -1, qRgb(255, 255, 255));
    EXPECT_EQ(image, solid(8, 8, qRgb(0, 0, 0)));

    // Source and destination start at the same far corner, so the offsets cancel and each visible
    // pixel keeps its position.
    copyRect(source, QRect(kMinPixel, kMinPixel, 65535, 65535), image, QPoint(kMinPixel, kMinPixel));
    EXPECT_EQ(image, source);
    image.fill(qRgb(0, 0, 0));
    copyRect(source, QRect(0, 0, 8, 8), image, QPoint(kMaxPixel, kMaxPixel));
    // Eight columns from -8 on end at column -1, just short of the image.
    copyRect(source, QRect(0, 0, 8, 8), image, QPoint(-8, 0));
    EXPECT_EQ(image, solid(8, 8, qRgb(0, 0, 0)));
    // The source is cut to 4..7 and moved by -6, so (6, 6) lands on (0, 0), while (2, 2) would
    // need the source pixel (8, 8).
    copyRect(source, QRect(4, 4, 8, 8), image, QPoint(-2, -2));
    EXPECT_EQ(image.pixel(0, 0), source.pixel(6, 6));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0)) << "past the source's edge";
    blendConst(image, QRect(kMaxPixel, kMinPixel, 10, 10), source, QPoint(kMinPixel, 0), 255);
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

// Runs of a trace: what a painter's opaque solid brush leaves, rectangles reaching out of the
// image included; the colour's own alpha is not used.
TEST(FillRects, LeavesThePixelsOfAPaintersSolidBrush) {
    // Besides plain runs, the list has rectangles crossing the left, top and bottom edges, one
    // wholly to the right of the 20 wide image and one of zero width, which must paint nothing.
    const QRect rects[] = {{3, 2, 1, 9}, {-4, 5, 9, 1}, {18, -3, 1, 40}, {7, 7, 4, 3}, {25, 1, 2, 2}, {5, 5, 0, 3}};
    const QRgb color = qRgba(10, 200, 30, 40);
    QImage painted = patterned(20, 12);
    {
        QPainter painter(&painted);
        painter.setPen(Qt::NoPen);
        // QColor::fromRgb ignores the alpha of 40 and gives an opaque colour, which fillRects has
        // to match.
        painter.setBrush(QColor::fromRgb(color));
        painter.drawRects(rects, static_cast<int>(std::size(rects)));
    }
    QImage filled = patterned(20, 12);
    fillRects(filled, rects, color);
    EXPECT_EQ(filled, painted);
}

// A remainder is returned only if it is itself a rectangle: taking {10, 0, 290, 200} away leaves
// the 10 columns on the left. A hole in the middle would leave a frame, so the whole of a comes
// back, as it does for an empty b; removing a itself leaves nothing.
TEST(SubtractRect, LeavesARectangleOnlyWhenASideIsCovered) {
    const QRect a(0, 0, 300, 200);
    const struct {
        QRect b;
        QRect rest;
    } cases[] = {{QRect(10, 0, 290, 200), QRect(0, 0, 10, 200)},
                 {QRect(0, 0, 290, 200), QRect(290, 0, 10, 200)},
                 {QRect(0, 10, 300, 190), QRect(0, 0, 300, 10)},
                 {QRect(0, 0, 300, 190), QRect(0, 190, 300, 10)},
                 {a, QRect()},
                 {QRect(), a},
                 {QRect(10, 10, 20, 20), a}};
    for (const auto& c : cases) {
        EXPECT_EQ(subtractRect(a, c.b), c.rest) << c.b.x() << "," << c.b.y() << " " << c.b.width();
    }
}

}  // namespace
}  // namespace plotter::raster
