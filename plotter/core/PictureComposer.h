#pragma once

#include "plotter/core/Background.h"
#include "plotter/core/TraceAxes.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

class QPainter;

namespace plotter {

class GraphicObject;
class PlotterCore;
struct ControlTimings;

// The picture of the control: its three buffers (background, traces, front), the layout of
// the trace rectangle and its axes, the recomposition from the buffers below, the redraw of
// single objects, and the rectangles that reach the window.
class PictureComposer {
public:
    PictureComposer(PlotterCore& core, std::recursive_mutex& lock, ControlTimings& timings);

    void Redraw();
    // Hands the clipboard a copy of the front buffer; a failure only beeps.
    void SnapshotToClipboard();
    // The background drawn again and the picture recomposed on it, without a new layout.
    void redrawGrid();

    // A change of size rebuilds the buffers and recomposes; then the invalid rectangle is
    // copied from the front buffer to dc.
    void onDraw(const QRect& bounds, QPainter* dc, const QRect& invalid);
    int bufferRecreations() const;
    const QImage& backgroundBuffer() const;
    QImage& backgroundBuffer();
    const QImage& traceBuffer() const;
    QImage& traceBuffer();
    const QImage& frontBuffer() const;
    QImage& frontBuffer();
    // The buffers' stable addresses, for the objects that blend onto them.
    QImage* frontTarget();

    QRect controlRect() const;
    QRect traceRect() const;
    void setTraceRect(const QRect& rect);
    void layoutTraces();
    void recompose(bool withLayout);
    void paintDirty();
    const std::array<QRect, 2>& dirtyRects() const;
    void setDirtyRects(const QRect& r0, const QRect& r1);
    QRect drawEmptyBar(int32_t pos, int32_t width, int32_t limit);
    const Background& background() const;
    void invalidateRect(const QRect& rect);

    void setAxes();
    const TraceAxes& axes() const;

    void recomposeObject(std::shared_ptr<GraphicObject> object);
    void moveObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y);
    void resizeObject(std::shared_ptr<GraphicObject> object, int32_t x, int32_t y);
    void reblendOverlays(const std::shared_ptr<GraphicObject>& changed);

private:
    void resizeBuffers(const QSize& size);
    void copyToPainter(QPainter& dc, const QRect& invalid) const;
    QRect labelBandCut(const QRect& rect) const;
    void copyBackgroundForPanning(const QRect& margin, bool withLayout);
    void drawTraces();
    void composeFront(const QRect& margin);
    bool blendOverlaysUnlessRemoved();
    template <typename List>
    void reblendList(const List& list, const std::shared_ptr<GraphicObject>& changed);

    PlotterCore& core_;
    std::recursive_mutex& lock_;
    ControlTimings& timings_;
    std::array<QRect, 2> dirtyRects_{};
    QRect controlRect_;
    QRect traceRect_;
    TraceAxes axes_;
    QImage backgroundBuffer_;
    QImage traceBuffer_;
    QImage frontBuffer_;
    Background background_;
    int bufferRecreations_ = 0;
};

}  // namespace plotter
