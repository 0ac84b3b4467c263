/*
 * Maps offsets to pixels and back with one origin and one signed length per axis. set must run
 * before the conversions and again when the rectangle or the orientation changes, as they use only
 * what it stored.
 */
#include "plotter/core/TraceAxes.h"

namespace plotter {

void TraceAxes::set(const QRect& traceRect, bool vertical) {
    const QRect r = traceRect;
    if (vertical) {
        timeOrigin_ = r.bottom();
        timeEnd_ = r.top();
        ampOrigin_ = r.right();
        ampEnd_ = r.left();
    } else {
        timeOrigin_ = r.left();
        timeEnd_ = r.right();
        ampOrigin_ = r.bottom();
        ampEnd_ = r.top();
    }
    // QRect's right and bottom are the last pixels inside: a rectangle 101 wide from x = 10 gives
    // origin 10 and scale 100, so offset 0.5 falls on 60. Axes running up or left get a negative
    // scale.
    timeScale_ = timeEnd_ - timeOrigin_;
    ampScale_ = ampEnd_ - ampOrigin_;
}

double TraceAxes::timeOrigin() const { return timeOrigin_; }
double TraceAxes::timeScale() const { return timeScale_; }
double TraceAxes::ampOrigin() const { return ampOrigin_; }
double TraceAxes::ampScale() const { return ampScale_; }

double TraceAxes::offsetToPixelX(double offset) const { return offset * timeScale_ + timeOrigin_; }
double TraceAxes::offsetToPixelY(double offset) const { return offset * ampScale_ + ampOrigin_; }

double TraceAxes::pixelToOffsetX(double pixel) const {
    return timeScale_ == 0.0 ? 0.0 : (pixel - timeOrigin_) / timeScale_;
}

double TraceAxes::pixelToOffsetY(double pixel) const {
    return ampScale_ == 0.0 ? 0.0 : (pixel - ampOrigin_) / ampScale_;
}

QPointF TraceAxes::offsetToPixel(double offsetX, double offsetY) const {
    return {offsetToPixelX(offsetX), offsetToPixelY(offsetY)};
}

QPointF TraceAxes::pixelToOffset(double pixelX, double pixelY) const {
    return {pixelToOffsetX(pixelX), pixelToOffsetY(pixelY)};
}

}  // namespace plotter
