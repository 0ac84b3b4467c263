#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <span>

// Pixel routines of the plotter. All buffers are 32-bit images; every read and write is
// clipped to the images involved and coordinates are clamped to the 16-bit range first.
namespace plotter::raster {

constexpr int kMinPixel = -32768;
constexpr int kMaxPixel = 32767;

// Half away from zero: add 0.5 to a positive value and -0.5 to zero or less, then truncate.
// Inline: every sample drawn goes through them.
inline double nearest(double x) { return std::trunc(x > 0.0 ? x + 0.5 : x - 0.5); }
// Clamps to kMinPixel..kMaxPixel; NaN gives 0.
inline int clampPixel(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<int>(std::clamp(x, double{kMinPixel}, double{kMaxPixel}));
}
// nearest() then clampPixel(): the one way a coordinate becomes a pixel.
inline int toPixel(double x) { return clampPixel(nearest(x)); }
// a x b / c through a 64-bit product, rounded half away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c);
// Blend alpha of an opacity: nearest(o x 255) with o clamped to 0..1.
int opacityToAlpha(double opacity);
QRect clampRect(const QRect& rect);
// What remains of a when b is taken away, when that is a rectangle: b must cover a whole
// side of a; otherwise a is returned unchanged. Empty when b covers all of a.
QRect subtractRect(const QRect& a, const QRect& b);

// Copies sourceRect of source to target at targetTopLeft. Source and target may be the same
// image and the areas may overlap.
void copyRect(const QImage& source, const QRect& sourceRect, QImage& target, QPoint targetTopLeft);
void fillRect(QImage& image, const QRect& rect, QRgb color);
// Every rectangle filled with the opaque colour `rgb`, as a QPainter fills it with a solid
// brush; the image is detached once for all of them.
void fillRects(QImage& image, std::span<const QRect> rects, QRgb rgb);
void setPixel(QImage& image, int x, int y, QRgb color);
// Premultiplied source over target, as QPainter's SourceOver draws one such image on another:
// an opaque source pixel replaces the target's, a transparent one leaves it.
void drawOver(const QImage& source, const QRect& sourceRect, QImage& target, QPoint targetTopLeft);
// Constant-alpha blend of source (from sourceTopLeft) over targetRect, per channel
// d' = (s x a + d x (255 - a) + 127) / 255. Source and target are distinct images.
void blendConst(QImage& target, const QRect& targetRect, const QImage& source, QPoint sourceTopLeft,
                int alpha);

}  // namespace plotter::raster
