#pragma once

#include "plotter/objects/traces/ColumnEnvelopePath.h"
#include "plotter/objects/traces/SlotTimes.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/traces/TraceDrawer.h"
#include "plotter/objects/traces/TraceQueue.h"

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plotter {

// One data channel: a ring of samples covering one page, the time pixel of every slot of the page,
// an animated gain and the drawer that paints the samples straight into the trace buffer.
// A page of samplesForPage samples has capacity = samplesForPage + 1 slots; the last sample
// of one sweep is drawn again as slot 0 of the next.
class Trace : public GraphicObject {
public:
    using Queue = TraceQueue;

    Trace(PlotterCore* owner, int16_t index);
    ~Trace() override;

    ObjectKind kind() const override;

    // 0 when the ring is ready (or already had this size), 1 when it cannot be allocated; the
    // trace then has no ring and no slots, drops every sample and draws nothing.
    int16_t allocQueue(int32_t samplesForPage);
    void layout();
    // Only the baseline's pixel, for a baseline that moved on axes that did not: the slots'
    // time pixels stay as they are, whatever the page length.
    void layoutBaseline();
    void layoutSlots();

    void setGain(float gain);
    void show() override;
    void hide() override;
    bool tick() override;
    bool hitTest(int32_t x, int32_t y) const override;
    void mouseOver(int32_t x, int32_t y) override;

    // Any value is stored; values outside 0..3 draw as a line.
    void setType(int16_t type);
    int16_t getType() const;

    void drawPage(QImage& dc);
    void drawSlot(QImage& dc);
    // The slot through a painter open on the trace buffer, which the traces of a slot share.
    void drawSlot(QPainter& painter);
    // A page with more slots than pixels along the time axis is drawn from the envelope of its
    // pixel columns (the same pixels, at a cost set by the trace rectangle, not the page); off,
    // every slot is drawn.
    void setColumnEnvelopes(bool on);

    // Page geometry, read by the control from trace 0.
    int32_t sweepPixel() const;
    int32_t slotPixel(int32_t offset) const;
    int32_t panShift() const;
    int32_t sweepOffset() const;
    // Where the background stands in panning mode: the pixels the page has scrolled since the
    // sweep last restarted, modulo the time-axis extent of the trace rectangle. Incremental and
    // full drawing both lay the background at this offset.
    int32_t panOffset() const;
    int32_t slotPitch() const;
    // The time pixel of a slot of the page; 0 outside it.
    int32_t timePixel(int32_t slot) const;

    Queue& queue();
    const Queue& queue() const;
    // Bytes of the storage the trace keeps for its page: its samples and what its drawing keeps.
    size_t heldBytes() const;
    QRect traceRect() const;
    void setTraceRect(const QRect& rect);
    double baselinePosition() const;
    void setBaselinePosition(double position);
    double baselinePixel() const;
    double slotStep() const;
    float targetGain() const;
    float currentGain() const;
    float savedGain() const;
    int32_t sweepPos() const;
    void setSweepPos(int32_t position);
    bool isAnimating() const;

protected:
    // Allocates the ring of `capacity` slots; throws std::bad_alloc.
    virtual void allocateStorage(int32_t capacity);

private:
    TraceDrawer::Pass passFor(int32_t first, int32_t last) const;
    void drawSlots(QPainter& painter, int32_t first, int32_t last);
    void drawPageSlots(QImage& dc, int32_t first, int32_t last);
    bool drawsColumnEnvelopes(const TraceDrawer::Pass& pass) const;
    bool shouldPaint() const;
    float pixelGain() const;
    int32_t gainTicks() const;
    void drawSweepPage(QImage& dc);
    void drawPanningPage(QImage& dc);
    void drawSweepSlot(QPainter& painter, int32_t pending);
    void drawPanningSlot(QPainter& painter, int32_t pending);
    void advancePanOffset(int32_t shift);
    // The drawer's points for slots [first, last): their time pixels; none when the range does
    // not fit the page.
    void prepareCurve(int32_t first, int32_t last);
    void releaseLongCurve();
    SlotTimes::Geometry currentSlotGeometry() const;

    bool gainPending_ = true;
    float savedGain_ = 0.0f;
    Queue queue_;
    SlotTimes slotTimes_;
    // The points of the slots a drawer is drawing, sized to the pass.
    std::vector<QPoint> curve_;
    std::unique_ptr<TraceDrawer> drawer_;
    ColumnEnvelopePath envelopePath_;
    bool columnEnvelopes_ = true;
    QRect traceRect_;
    double baselinePosition_ = 0.0;
    double baselinePixel_ = 0.0;
    double slotStep_ = 0.0;
    int16_t traceType_ = 0;
    float targetGain_ = 1.0f;
    float currentGain_ = 1.0f;
    int32_t sweepPos_ = 0;
    int32_t panOffset_ = 0;
    int32_t gainStep_ = 0;
    int32_t gainSteps_ = 0;
};

}  // namespace plotter
