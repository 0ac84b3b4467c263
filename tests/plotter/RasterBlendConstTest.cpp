/*
 * Compares blendConst with its integer formula over complete ranges of source value, target value
 * and alpha.
 */
#include "plotter/raster/RasterOps.h"

#include <gtest/gtest.h>

#include <QImage>

namespace plotter::raster {
namespace {

// Every pair of channel values, at every alpha, gives the rounded quotient of the definition.
TEST(BlendConst, EveryChannelPairAtEveryAlphaRoundsAsDefined) {
    QImage source(256, 256, QImage::Format_ARGB32_Premultiplied);
    QImage destination(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Red is x in the source and y in the destination, so the 65536 pixels hold each pair
            // of red values once.
            source.setPixel(x, y, qRgba(x, 255 - x, y, 255));
            destination.setPixel(x, y, qRgba(y, x, 255 - y, 255));
        }
    }
    for (int alpha = 0; alpha < 256; ++alpha) {
        QImage target = destination.copy();
        blendConst(target, target.rect(), source, QPoint(0, 0), alpha);
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int s = x;
                const int d = y;
                // Adding 127 before the division rounds to nearest: s = 255, d = 0, alpha = 128
                // gives (32640 + 127) / 255 = 128.
                const int expected = (s * alpha + d * (255 - alpha) + 127) / 255;
                wrong += qRed(target.pixel(x, y)) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "alpha " << alpha;
    }
}

}  // namespace
}  // namespace plotter::raster
