#pragma once

#include "plotter/objects/traces/TraceQueue.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <span>
#include <vector>

class QPainter;

namespace plotter {

// Turns the samples of a trace into pixels: reads one sample per slot from the queue's read
// position, writes the slot's amplitude pixel and paints the slots with the trace's pen. On its
// own it draws the trace as one polyline through its slots; its subclasses fill an area too.
class TraceDrawer {
public:
    // One call of a drawer: slots [first, last) and how to map and paint them.
    struct Pass {
        int32_t first = 0;
        int32_t last = 0;
        double baselinePixel = 0.0;
        float pixelGain = 1.0f;
        bool timeAlongX = true;
        bool paint = true;
        QRgb color = 0;
        int32_t thickness = 1;
        // Pixels the stroke covers besides the curve's own: runs along the amplitude axis, one
        // pixel across, inside single time columns.
        std::span<const QRect> runs;
    };

    // The points a drawer paints, in slot order.
    using Curve = std::span<const QPoint>;

    // `points` holds the slots of the pass being drawn, from its first, with their time pixels.
    TraceDrawer(TraceQueue& queue, std::vector<QPoint>& points);
    virtual ~TraceDrawer();
    TraceDrawer(const TraceDrawer&) = delete;
    TraceDrawer& operator=(const TraceDrawer&) = delete;

    // Reads the samples of the pass's slots and paints them.
    void draw(QImage& dc, const Pass& pass);
    // As draw, through a painter open on the image that the traces of a slot share (opening
    // one costs more than a slot's few samples); the pass has no runs.
    void draw(QPainter& painter, const Pass& pass);
    // Paints a curve whose amplitudes are already known (at least one point). Every drawer
    // paints the same pixels from a page's column envelopes (for each pixel column along the
    // time axis its first and last point and the direction of its last move, which keep the
    // pen's joins to the next columns, with the column's travel as one run) as from every
    // point.
    void paint(QImage& dc, const Pass& pass, Curve curve);

protected:
    // Whether the drawer fills an area besides the curve's stroke, and that area, painted with
    // the trace's pen and brush set before the curve is stroked on top.
    virtual bool fillsArea() const;
    virtual void fillArea(QPainter& painter, const Pass& pass, Curve curve);
    // Reads the samples of [first, last) and sets the amplitude pixel of each slot's point, the
    // points holding slots first, first + 1, ... with their time pixels set. The samples are read
    // even when nothing is painted. False when the range does not fit the points.
    bool computeAmplitudes(const Pass& pass);
    // The pen of the trace: one pixel wide with flat caps, so that each segment leaves out
    // its end point; wider pens are round. Never antialiased.
    static void preparePainter(QPainter& painter, const Pass& pass);
    // The pass's runs in the trace's colour, straight into the image's pixels; called before a
    // painter opens the image.
    static void fillRuns(QImage& dc, const Pass& pass);
    Curve curveOf(const Pass& pass) const;
    // The curve's stroke: a thin pen's straight into the image's pixels where that leaves the
    // painter's pixels, otherwise one polyline through the points when there are at least two.
    static void strokeCurve(QImage& dc, const Pass& pass, Curve curve);
    static void strokeCurve(QPainter& painter, const Pass& pass, Curve curve);
    static bool strokeThin(QImage& dc, const Pass& pass, Curve curve);
    static void strokePolyline(QPainter& painter, const Pass& pass, Curve curve);
    static int32_t timeOf(QPoint p, bool timeAlongX);
    static int32_t amplitudeOf(QPoint p, bool timeAlongX);
    static QPoint pointAt(int32_t time, int32_t amplitude, bool timeAlongX);

private:
    TraceQueue& queue_;
    std::vector<QPoint>& points_;
};

}  // namespace plotter
