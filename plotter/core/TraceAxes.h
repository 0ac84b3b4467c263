#pragma once

#include <QPointF>
#include <QRect>

namespace plotter {

// The two axes of the trace rectangle: offsets 0..1 along time and amplitude to pixels and
// back. Time runs to the right, or up the control when vertical.
class TraceAxes {
public:
    void set(const QRect& traceRect, bool vertical);

    double timeOrigin() const;
    double timeScale() const;
    double ampOrigin() const;
    double ampScale() const;
    double offsetToPixelX(double offset) const;
    double offsetToPixelY(double offset) const;
    // 0 on an axis of no length.
    double pixelToOffsetX(double pixel) const;
    double pixelToOffsetY(double pixel) const;
    QPointF offsetToPixel(double offsetX, double offsetY) const;
    QPointF pixelToOffset(double pixelX, double pixelY) const;

private:
    double timeScale_ = 0.0;
    double ampScale_ = 0.0;
    double timeOrigin_ = 0.0;
    double ampOrigin_ = 0.0;
    double timeEnd_ = 0.0;
    double ampEnd_ = 0.0;
};

}  // namespace plotter
