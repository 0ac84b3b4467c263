/*
 * Holds drawOver against QPainter's source-over drawing, pixel for pixel, and checks that it stays
 * inside its rectangle. The sources and targets are generated so that many alphas meet many
 * shades, with some rectangles reaching past the image edges.
 */
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace plotter::raster {
namespace {

// Every alpha a premultiplied pixel can have, over a target of every shade.
QImage sourceOfEveryAlpha() {
    QImage image(256, 4, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 200, 90), qRgb(255, 255, 255), qRgb(17, 34, 51)};
    for (int y = 0; y < image.height(); ++y) {
        for (int a = 0; a < 256; ++a) {
            // The format stores colours already multiplied by alpha, so setPixel needs the
            // premultiplied value.
            image.setPixel(a, y, qPremultiply(qRgba(qRed(colours[y]), qGreen(colours[y]), qBlue(colours[y]), a)));
        }
    }
    return image;
}

QImage shadedTarget(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The remainders keep channels within 0..255 on targets wider than 256, such as the
            // 300 used below.
            image.setPixel(x, y, qRgb(x % 256, (x * 3 + y * 40) % 256, 255 - x % 256));
        }
    }
    return image;
}

TEST(DrawOver, GivesThePixelsOfAPaintersSourceOver) {
    const QImage source = sourceOfEveryAlpha();
    const struct {
        QRect from;
        QPoint to;
    } cases[] = {{source.rect(), {0, 0}}, {QRect(3, 1, 100, 2), QPoint(40, 1)}, {source.rect(), {200, 2}},
                 {QRect(250, 0, 20, 4), QPoint(-3, -1)}};
    for (const auto& c : cases) {
        QImage expected = shadedTarget(QSize(300, 6));
        QImage drawn = expected.copy();
        {
            // The inner block ends the painter before its image is compared.
            QPainter painter(&expected);
            painter.drawImage(c.to, source, c.from);
        }
        // In the last case source columns 250..269 end at 255 and land from -3 on, so only
        // 253..255 reach target columns 0..2.
        drawOver(source, c.from, drawn, c.to);
        EXPECT_EQ(drawn, expected) << c.from.x() << "," << c.to.x();
    }
}

TEST(DrawOver, LeavesTheTargetBesideTheRectangle) {
    const QImage source(8, 8, QImage::Format_ARGB32_Premultiplied);
    QImage target = shadedTarget(QSize(20, 20));
    const QImage before = target.copy();
    QImage opaque = source.copy();
    // An opaque source replaces the target, so the expected inner pixel is exactly this colour.
    opaque.fill(qRgb(1, 2, 3));
    drawOver(opaque, QRect(2, 2, 3, 3), target, QPoint(10, 10));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = QRect(10, 10, 3, 3).contains(x, y);
            EXPECT_EQ(target.pixel(x, y), inside ? qRgb(1, 2, 3) : before.pixel(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace plotter::raster
