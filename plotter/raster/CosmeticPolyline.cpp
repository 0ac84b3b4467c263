/*
 * Strokes a polyline by stepping each segment in fixed point and writing pixels straight into the
 * image. stroke() walks the points in order; each segment is clipped if needed, sent to run() by
 * its longer axis, adjusted to the pixel the previous one ended on, and written by drawSteps().
 * joint_ carries that pixel and direction from segment to segment, so segments must be handled in
 * polyline order.
 */
#include "plotter/raster/CosmeticPolyline.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace plotter::raster {

namespace {

// a / b in 16.16 fixed point; a and b in 26.6. Most segments of a trace run straight along a
// pixel column, without a division.
int32_t fixedDiv(int32_t a, int32_t b) {
    if (a == 0) {
        return 0;
    }
    // Up to 0x7fff the shift by 16 still fits in 32 bits; larger values go through 64.
    if (std::abs(a) > 0x7fff) {
        return static_cast<int32_t>((int64_t{a} << 16) / b);
    }
    return (a << 16) / b;
}

bool isFastFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

}  // namespace

CosmeticPolyline::CosmeticPolyline(QImage& image, QRgb color)
    : pixels_(nullptr),
      pixelsPerLine_(image.bytesPerLine() / 4),
      width_(image.width()),
      height_(image.height()),
      color_(qRgb(qRed(color), qGreen(color), qBlue(color))),
      fastFormat_(isFastFormat(image)) {
    if (fastFormat_) {
        pixels_ = reinterpret_cast<uint32_t*>(image.bits());
    }
}

bool CosmeticPolyline::stroke(std::span<const QPoint> points) {
    if (!strokes(points)) {
        return false;
    }
    // Starts afresh, so that a stroke does not join the one before it.
    joint_ = Joint{};
    // The pen joins the ends of a closed polyline: its first segment meets its last.
    if (points.front() == points.back()) {
        segment(points[points.size() - 2], points.back(), false);
    }
    // A curve wholly on the image, most of them, is stroked without a look at the margin.
    const bool inside = std::all_of(points.begin(), points.end(), [&](QPoint p) { return inMargin(p); });
    for (size_t i = 1; i < points.size(); ++i) {
        if (inside) {
            segment(points[i - 1], points[i], true);
        } else {
            clippedSegment(points[i - 1], points[i]);
        }
    }
    return true;
}

bool CosmeticPolyline::strokes(std::span<const QPoint> points) const {
    const bool closed = points.size() >= 2 && points.front() == points.back();
    if (!fastFormat_ || points.size() < 2 || (closed && points.size() < 3)) {
        return false;
    }
    // A closed polyline's last segment is first run unclipped to set the joint, so its points must
    // all be within the margin.
    return !closed || std::all_of(points.begin(), points.end(), [&](QPoint p) { return inMargin(p); });
}

// The engine clips a segment at one pixel before the image and two past it.
bool CosmeticPolyline::inMargin(QPoint p) const {
    return p.x() >= -1 && p.x() <= width_ + 1 && p.y() >= -1 && p.y() <= height_ + 1;
}

// As the engine clips: in floating point, x first, then y; a segment whose end is clipped
// away does not join the one before.
bool CosmeticPolyline::clip(double& x1, double& y1, double& x2, double& y2) {
    const auto side = [this](double& a1, double& b1, double& a2, double& b2, double low, double high) {
        if (a1 < low) {
            if (a2 <= low) {
                return false;
            }
            b1 += (b2 - b1) / (a2 - a1) * (low - a1);
            a1 = low;
        } else if (a1 > high) {
            if (a2 >= high) {
                return false;
            }
            b1 += (b2 - b1) / (a2 - a1) * (high - a1);
            a1 = high;
        }
        if (a2 < low) {
            // Only x is reset: run() then skips the pixel comparison, while its reversal test
            // still sees the earlier direction.
            joint_.x = INT_MIN;
            b2 += (b2 - b1) / (a2 - a1) * (low - a2);
            a2 = low;
        } else if (a2 > high) {
            joint_.x = INT_MIN;
            b2 += (b2 - b1) / (a2 - a1) * (high - a2);
            a2 = high;
        }
        return true;
    };
    if (side(x1, y1, x2, y2, -1, width_ + 1) && side(y1, x1, y2, x2, -1, height_ + 1)) {
        return true;
    }
    joint_.x = INT_MIN;
    return false;
}

void CosmeticPolyline::segment(QPoint from, QPoint to, bool draws) {
    // Called with points within the margin only. Farther ones are clipped in floating point first,
    // which keeps these products small.
    fixedSegment(from.x() * 64, from.y() * 64, to.x() * 64, to.y() * 64, draws);
}

void CosmeticPolyline::clippedSegment(QPoint from, QPoint to) {
    if (inMargin(from) && inMargin(to)) {
        segment(from, to, true);
        return;
    }
    double x1 = from.x();
    double y1 = from.y();
    double x2 = to.x();
    double y2 = to.y();
    if (clip(x1, y1, x2, y2)) {
        fixedSegment(static_cast<int32_t>(x1 * 64), static_cast<int32_t>(y1 * 64), static_cast<int32_t>(x2 * 64),
                     static_cast<int32_t>(y2 * 64), true);
    }
}

void CosmeticPolyline::fixedSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool draws) {
    // Exact diagonals step along x. A segment of no length draws nothing and leaves the joint as
    // it was, so repeated points do not disturb it.
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        run<true>(y1, x1, y2, x2, draws);
    } else if (x1 != x2) {
        run<false>(x1, y1, x2, y2, draws);
    }
}

template <bool Vertical>
void CosmeticPolyline::run(int32_t major1, int32_t minor1, int32_t major2, int32_t minor2, bool draws) {
    const int32_t forward = Vertical ? TopToBottom : LeftToRight;
    const int32_t backward = Vertical ? BottomToTop : RightToLeft;
    const int32_t mask = Vertical ? VerticalMask : HorizontalMask;
    const auto at = [](int32_t major, int32_t minor) {
        return Vertical ? std::pair{minor, major} : std::pair{major, minor};
    };
    int32_t direction = forward;
    const bool swapped = major1 > major2;
    // Stepping always goes upwards; direction remembers which way the segment really ran.
    if (swapped) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
        direction = backward;
    }
    const int32_t inc = fixedDiv(minor2 - minor1, major2 - major1);
    // From 26.6 to 16.16: 3 pixels are 192, then 196608.
    int32_t minor = minor1 * (1 << 10);
    // A reversal extends the segment by half a pixel at its start, whichever end that is.
    if ((joint_.direction ^ mask) == direction) {
        if (swapped) {
            major2 += 32;
        } else {
            major1 -= 32;
            minor -= inc >> 1;
        }
    }
    int32_t major = (major1 + 32) >> 6;
    int32_t majorEnd = (major2 + 32) >> 6;
    const int32_t round = inc > 0 ? 32 : 0;
    // A clipped segment can be too short to cover a pixel; the joint then stays.
    if (major == majorEnd) {
        return;
    }
    // Moves minor to the first pixel, plus half a step on a rising slope. From (0, 0) to (4, 3),
    // inc is 49152 and minor starts at 24576, giving y = 0, 1, 1, 2.
    minor += ((major * (1 << 6)) + round - major1) * inc >> 6;
    const auto start = at(major, minor >> 16);
    const auto end = at(majorEnd - 1, (minor + (majorEnd - major - 1) * inc) >> 16);
    // First and last in the polyline's order, not in stepping order.
    const auto first = swapped ? end : start;
    const auto last = swapped ? start : end;
    // Less than a quarter pixel of minor travel per step.
    const bool axisAligned = std::abs(inc) < (1 << 14);
    if (joint_.x > INT_MIN) {
        const int32_t dx = std::abs(joint_.x - first.first);
        const int32_t dy = std::abs(joint_.y - first.second);
        // The previous segment already drew this pixel, so it is dropped from whichever end the
        // segment starts at.
        if (dx == 0 && dy == 0) {
            if (swapped) {
                --majorEnd;
            } else {
                ++major;
                minor += inc;
            }
        } else if (joint_.direction != direction &&
                   ((axisAligned && joint_.axisAligned && dx != 0 && dy != 0) || dx > 1 || dy > 1)) {
            if (swapped) {
                // Fills a corner: down from (5, 0) to (5, 10) ends on pixel (5, 9), and going left
                // from (5, 10) starts on (4, 10). Both offsets are 1 and both segments are
                // axis-aligned, so (5, 10) is added.
                ++majorEnd;
            } else {
                --major;
                minor -= inc;
            }
        }
    }
    // Stored even when nothing is drawn, which is how the closing segment prepares the joint for
    // the first.
    joint_.direction = direction;
    joint_.axisAligned = axisAligned;
    joint_.x = last.first;
    joint_.y = last.second;
    // Like the engine's loop, at least one pixel.
    if (draws) {
        drawSteps<Vertical>(major, std::max(majorEnd, major + 1), minor, inc);
    }
}

// The steps' pixels inside the image: the major range is clipped once, the minor per step.
template <bool Vertical>
void CosmeticPolyline::drawSteps(int32_t major, int32_t majorEnd, int32_t minor, int32_t inc) {
    const int32_t end = std::min(majorEnd, Vertical ? height_ : width_);
    if (major < 0) {
        // Steps skipped before the image still advance minor, so the slope stays in phase.
        minor += -major * inc;
        major = 0;
    }
    const auto minorLimit = static_cast<uint32_t>(Vertical ? width_ : height_);
    const int64_t majorStride = Vertical ? pixelsPerLine_ : 1;
    const int64_t minorStride = Vertical ? 1 : pixelsPerLine_;
    uint32_t* line = pixels_ + major * majorStride;
    for (; major < end; ++major, minor += inc, line += majorStride) {
        const int32_t step = minor >> 16;
        // A negative step becomes a huge unsigned value, so one comparison rejects both sides.
        if (static_cast<uint32_t>(step) < minorLimit) {
            line[step * minorStride] = color_;
        }
    }
}

}  // namespace plotter::raster
