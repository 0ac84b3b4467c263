/*
 * Copies, fills and blends rectangles of pixels directly in image memory, with the rounding and
 * rectangle arithmetic that goes with it. The routines that take two images first reduce the
 * request to the part lying inside both, then walk it row by row; the fills clip to their one
 * image. Images that fail the 32-bit test are left untouched without any report to the caller.
 * QRect's right and bottom are inclusive, which explains the + 1 and - 1 throughout.
 */
#include "plotter/raster/RasterOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plotter::raster {

namespace {

constexpr int kBytesPerPixel = 4;

// A transfer of one rectangle between two images, already clipped to both.
struct Transfer {
    QRect source;
    QPoint target;
};

// Only the depth is tested, not the pixel format, so drawOver relies on its caller for
// premultiplied pixels.
bool isRaster32(const QImage& image) { return !image.isNull() && image.depth() == 32; }

Transfer clipTransfer(const QImage& source, const QRect& sourceRect, const QImage& target,
                      QPoint targetTopLeft) {
    const QRect clamped = clampRect(sourceRect);
    const QPoint targetStart(clampPixel(targetTopLeft.x()), clampPixel(targetTopLeft.y()));
    // The shift carries source coordinates to target coordinates. Clipping to the source happens
    // before it and to the target after it, and shifting back keeps both areas the same size. Ten
    // columns from source x 0 sent to target x -3 have shift -3: target columns 0 to 6 remain,
    // read from source columns 3 to 9.
    const QPoint shift = targetStart - clamped.topLeft();
    const QRect inTarget =
        clamped.intersected(source.rect()).translated(shift).intersected(target.rect());
    return {inTarget.translated(-shift), inTarget.topLeft()};
}

// x x a / 255 on the four bytes of a pixel at once, rounded as Qt rounds it.
QRgb byteMul(QRgb x, uint a) {
    // Two channels sit 16 bits apart, so each has eight spare bits. With a at most 255 the largest
    // sum, 65,025 + 254 + 128 = 65,407, still fits in 16 bits and cannot carry into its neighbour.
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels are moved down for the same arithmetic; their results already end up
    // in the upper byte of each half, so they are masked and not shifted back.
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// x / 255 without a division, exact for every x a blend of two bytes gives (up to 65,152).
uchar blendChannel(uint s, uint d, uint alpha) {
    // The 127 rounds to the nearest value. For s 200, d 100 and alpha 128, x is 25,600 + 12,700 +
    // 127 = 38,427, and (38,427 + 150 + 1) >> 8 gives 150.
    const uint x = s * alpha + d * (255 - alpha) + 127;
    return static_cast<uchar>((x + (x >> 8) + 1) >> 8);
}

}  // namespace

int mulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const int64_t product = int64_t{a} * b;
    // Widened before abs, because the smallest int has no positive counterpart in 32 bits.
    const int64_t divisor = std::abs(int64_t{c});
    // Rounding works on magnitudes and the sign is put back afterwards, so 7 x 1 / 2 gives 4 and
    // -7 x 1 / 2 gives -4.
    const int64_t magnitude = (std::abs(product) + divisor / 2) / divisor;
    return static_cast<int>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

int opacityToAlpha(double opacity) {
    // std::clamp would let NaN through, and converting NaN to int is undefined. An opacity of 0.5
    // gives 127.5 and so 128.
    const double clamped = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    return static_cast<int>(nearest(clamped * 255.0));
}

QRect clampRect(const QRect& rect) {
    // The corners are clamped, not the size: left 32,760 and right 32,780 end as 32,760 to 32,767,
    // eight pixels wide.
    return QRect(QPoint(clampPixel(rect.left()), clampPixel(rect.top())),
                 QPoint(clampPixel(rect.right()), clampPixel(rect.bottom())));
}

QRect subtractRect(const QRect& a, const QRect& b) {
    const QRect cut = a.intersected(b);
    if (a.isEmpty() || cut.isEmpty()) {
        return a;
    }
    if (cut == a) {
        return QRect();
    }
    QRect rest = a;
    // The cut has the full height here. With a spanning columns 0 to 9 and the cut 0 to 3, the
    // rest starts at column 4. A cut touching neither side would leave two pieces, so rest stays
    // equal to a.
    if (cut.top() == a.top() && cut.bottom() == a.bottom()) {
        if (cut.left() == a.left()) {
            rest.setLeft(cut.right() + 1);
        } else if (cut.right() == a.right()) {
            rest.setRight(cut.left() - 1);
        }
    } else if (cut.left() == a.left() && cut.right() == a.right()) {
        if (cut.top() == a.top()) {
            rest.setTop(cut.bottom() + 1);
        } else if (cut.bottom() == a.bottom()) {
            rest.setBottom(cut.top() - 1);
        }
    }
    return rest;
}

void copyRect(const QImage& source, const QRect& sourceRect, QImage& target, QPoint targetTopLeft) {
    if (!isRaster32(source) || !isRaster32(target)) {
        return;
    }
    const Transfer transfer = clipTransfer(source, sourceRect, target, targetTopLeft);
    if (transfer.source.isEmpty()) {
        return;
    }
    uchar* const targetBits = target.bits();  // detaches first, so a shared source keeps its data
    // Taken after target.bits(): if source and target are the same object, detaching may have
    // moved the pixels, and an older pointer would make the sameBuffer test fail.
    const uchar* const sourceBits = source.constBits();
    const bool sameBuffer = sourceBits == targetBits;
    const int rows = transfer.source.height();
    const size_t rowBytes = static_cast<size_t>(transfer.source.width()) * kBytesPerPixel;
    // Rows run bottom-up when copying downwards inside one buffer, so no row is overwritten
    // before it is read; memmove covers the overlap within a row.
    const bool bottomUp = sameBuffer && transfer.target.y() > transfer.source.y();
    for (int i = 0; i < rows; ++i) {
        const int row = bottomUp ? rows - 1 - i : i;
        const uchar* from = source.constScanLine(transfer.source.y() + row) +
                            static_cast<size_t>(transfer.source.x()) * kBytesPerPixel;
        uchar* to = target.scanLine(transfer.target.y() + row) +
                    static_cast<size_t>(transfer.target.x()) * kBytesPerPixel;
        std::memmove(to, from, rowBytes);
    }
}

void fillRect(QImage& image, const QRect& rect, QRgb color) {
    if (!isRaster32(image)) {
        return;
    }
    // Without an overlap the intersection is a null rectangle whose bottom is -1, so the loop does
    // not run.
    const QRect area = clampRect(rect).intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, color);
    }
}

// Runs one pixel wide are the common case: a pixel per line.
void fillRects(QImage& image, std::span<const QRect> rects, QRgb rgb) {
    if (!isRaster32(image) || rects.empty()) {
        return;
    }
    // qRgb sets alpha to 255, whatever alpha rgb carries.
    const QRgb color = qRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
    uchar* const bits = image.bits();
    const auto bytesPerLine = static_cast<ptrdiff_t>(image.bytesPerLine());
    const int lastX = image.width() - 1;
    const int lastY = image.height() - 1;
    for (const QRect& rect : rects) {
        const int left = std::max(rect.left(), 0);
        const int right = std::min(rect.right(), lastX);
        const int top = std::max(rect.top(), 0);
        const int bottom = std::min(rect.bottom(), lastY);
        // Also skips empty rectangles, since a width of 0 puts right one below left.
        if (left > right || top > bottom) {
            continue;
        }
        uchar* line = bits + top * bytesPerLine + ptrdiff_t{left} * 4;
        for (int y = top; y <= bottom; ++y, line += bytesPerLine) {
            auto* const pixels = reinterpret_cast<QRgb*>(line);
            if (left == right) {
                *pixels = color;
            } else {
                std::fill(pixels, pixels + (right - left + 1), color);
            }
        }
    }
}

void setPixel(QImage& image, int x, int y, QRgb color) {
    // Positions outside the image are ignored, which lets PenPattern::drawLine run past the edges.
    if (isRaster32(image) && image.rect().contains(x, y)) {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color;
    }
}

void drawOver(const QImage& source, const QRect& sourceRect, QImage& target, QPoint targetTopLeft) {
    if (!isRaster32(source) || !isRaster32(target)) {
        return;
    }
    const Transfer transfer = clipTransfer(source, sourceRect, target, targetTopLeft);
    const int width = transfer.source.width();
    for (int row = 0; row < transfer.source.height(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(transfer.source.y() + row)) +
                           transfer.source.x();
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(transfer.target.y() + row)) + transfer.target.x();
        for (int i = 0; i < width; ++i) {
            const QRgb s = from[i];
            // Alpha is the top byte, so this comparison finds alpha 255 without unpacking the
            // pixel.
            if (s >= 0xff000000U) {
                to[i] = s;
            } else if (s != 0) {
                // qAlpha(~s) is 255 minus the source alpha. Premultiplied channels never exceed
                // their alpha, so the sum cannot carry between bytes: 0x80800000 over 0xffffffff
                // adds 0x7f7f7f7f and gives 0xffff7f7f.
                to[i] = s + byteMul(to[i], qAlpha(~s));
            }
        }
    }
}

void blendConst(QImage& target, const QRect& targetRect, const QImage& source, QPoint sourceTopLeft,
                int alpha) {
    if (!isRaster32(source) || !isRaster32(target)) {
        return;
    }
    const QRect clampedTarget = clampRect(targetRect);
    // The source area takes the target's clamped size, as pixels are blended one to one without
    // scaling.
    const QRect sourceRect(QPoint(clampPixel(sourceTopLeft.x()), clampPixel(sourceTopLeft.y())),
                           clampedTarget.size());
    const Transfer transfer = clipTransfer(source, sourceRect, target, clampedTarget.topLeft());
    // A value above 255 would make 255 - alpha wrap around in unsigned arithmetic.
    const auto a = static_cast<uint>(std::clamp(alpha, 0, 255));
    const size_t rowBytes = static_cast<size_t>(transfer.source.width()) * kBytesPerPixel;
    for (int row = 0; row < transfer.source.height(); ++row) {
        const uchar* from = source.constScanLine(transfer.source.y() + row) +
                            static_cast<size_t>(transfer.source.x()) * kBytesPerPixel;
        uchar* to = target.scanLine(transfer.target.y() + row) +
                    static_cast<size_t>(transfer.target.x()) * kBytesPerPixel;
        // Runs over all four bytes, so the alpha channel is blended like the colours. An alpha of
        // 0 keeps the target and 255 gives the source.
        for (size_t byte = 0; byte < rowBytes; ++byte) {
            to[byte] = blendChannel(from[byte], to[byte], a);
        }
    }
}

}  // namespace plotter::raster
