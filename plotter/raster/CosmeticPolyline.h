#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <climits>
#include <cstdint>
#include <span>

namespace plotter::raster {

// A polyline of integer points stroked with an opaque one-pixel cosmetic pen with flat caps,
// never antialiased, into a 32-bit image, pixel for pixel as QPainter's raster engine strokes
// it, without a painter: a trace's curve is most of a recomposition, and opening a painter,
// mapping every point and the engine's general set-up cost several times the pixels.
//
// The engine's rules are followed: each segment steps along its longer axis from its start
// pixel and leaves out its end pixel; where two segments meet, a pixel already drawn by the
// one before is not drawn again, a gap between them is filled, and a segment that reverses the
// one before along the same axis is extended by half a pixel at the reversal. A segment beyond
// the image is clipped as the engine clips it, so that a trace running off the pane keeps the
// fast stroke.
class CosmeticPolyline {
public:
    CosmeticPolyline(QImage& image, QRgb color);

    // False, with nothing drawn, where only a painter strokes the same pixels: an image of
    // another format, a single point or a closed polyline of two, and a closed polyline with a
    // point beyond the pixel the engine clips a segment at.
    bool stroke(std::span<const QPoint> points);

private:
    enum Direction : int32_t {
        None = 0,
        TopToBottom = 0x1,
        BottomToTop = 0x2,
        VerticalMask = 0x3,
        LeftToRight = 0x4,
        RightToLeft = 0x8,
        HorizontalMask = 0xc,
    };

    // The pixel last drawn and how the segment that drew it ran.
    struct Joint {
        int32_t x = INT_MIN;
        int32_t y = INT_MIN;
        int32_t direction = None;
        bool axisAligned = false;
    };

    bool strokes(std::span<const QPoint> points) const;
    bool inMargin(QPoint p) const;
    // False when nothing of the segment is left.
    bool clip(double& x1, double& y1, double& x2, double& y2);
    // Without draws, only the joint the segment leaves.
    void segment(QPoint from, QPoint to, bool draws);
    void clippedSegment(QPoint from, QPoint to);
    // A segment in 26.6 fixed point.
    void fixedSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draws);
    // One segment stepping along y (Vertical) or x, in 26.6 fixed point.
    template <bool Vertical>
    void run(int32_t major1, int32_t minor1, int32_t major2, int32_t minor2, bool draws);
    template <bool Vertical>
    void drawSteps(int32_t major, int32_t majorEnd, int32_t minor, int32_t inc);

    uint32_t* pixels_;
    int64_t pixelsPerLine_;
    int32_t width_;
    int32_t height_;
    uint32_t color_;
    bool fastFormat_;
    Joint joint_;
};

}  // namespace plotter::raster
