#include "plotter/core/SlotDrawer.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plotter {

using raster::EdgeRect;

SlotDrawer::SlotDrawer(PlotterCore& core, std::optional<EdgeRect> shownBar)
    : core_(core),
      first_(*core.traces().front()),
      r_(EdgeRect::of(core.traceRect().normalized())),
      origin_(core.timeOrigin()),
      pending_(first_.queue().pendingCount()),
      shownBar_(shownBar) {}

SlotDrawer::Strips SlotDrawer::draw() {
    if (core_.Panning()) {
        return pan();
    }
    return core_.Vertical() ? sweepVertical() : sweepAlongX();
}

// The page scrolls towards the time origin by the pixels the new samples span; samples that
// span less than a pixel stay pending. The background enters at the offset the full
// recomposition uses, so the grid moves with the samples.
SlotDrawer::Strips SlotDrawer::pan() {
    const int extent = core_.Vertical() ? r_.height() : r_.width();
    const int d = std::min(first_.panShift(), extent);
    if (d < 1) {
        return {};
    }
    const int s = first_.panOffset();
    if (core_.Vertical()) {
        scrollVertical(d, s);
    } else {
        scrollAlongX(d, s);
    }
    drawTraces();
    showStrip(r_);
    return {r_, {}, std::nullopt, {r_, {}}, {}};
}

void SlotDrawer::scrollAlongX(int d, int s) {
    QImage& traces = core_.traceBuffer();
    const int height = r_.height();
    raster::copyRect(traces, QRect(r_.left + d, r_.top, r_.width() - d, height), traces,
                     QPoint(r_.left, r_.top));
    const int x0 = r_.left + s;
    if (x0 + d <= r_.right) {
        copyBackground(x0, r_.top, d, height, r_.right - d, r_.top);
        return;
    }
    copyBackground(x0, r_.top, r_.right - x0, height, r_.right - d, r_.top);
    const int w2 = x0 + d - r_.right;
    copyBackground(r_.left, r_.top, w2, height, r_.right - w2, r_.top);
}

void SlotDrawer::scrollVertical(int d, int s) {
    QImage& traces = core_.traceBuffer();
    const int width = r_.width();
    raster::copyRect(traces, QRect(r_.left, r_.top, width, r_.height() - d), traces,
                     QPoint(r_.left, r_.top + d));
    const int y0 = r_.bottom - s - d;
    if (y0 >= r_.top) {
        copyBackground(r_.left, y0, width, d, r_.left, r_.top);
        return;
    }
    const int h2 = r_.top - y0;
    copyBackground(r_.left, r_.top, width, d - h2, r_.left, r_.top + h2);
    copyBackground(r_.left, r_.bottom - h2, width, h2, r_.left, r_.top);
}

// Time along x: the strip runs from just after the last drawn sample to just after the newest,
// followed by the empty bar; the column of the last drawn sample is shown again, since the
// segment joining it changes it.
SlotDrawer::Strips SlotDrawer::sweepAlongX() {
    int left = first_.sweepPixel() == origin_ ? static_cast<int>(std::trunc(origin_))
                                               : first_.slotPixel(-1) + 1;
    const int right = first_.slotPixel(pending_ - 1) + 1;
    left = std::min(left, r_.right);
    EdgeRect r0{left, r_.top, right, r_.bottom};
    EdgeRect r1;
    EdgeRect bar;
    if (left <= right) {
        if (left == right) {
            r0.right = right + 1;
        }
        eraseStrip(r0);
        if (r0.right < r_.right) {
            bar = emptyBar(r0.right, r_.right);
        }
    } else {
        r1 = r_;
        r1.right = first_.slotPixel(pending_) + 1;
        r0.right = r_.right;
        eraseStrip(r0);
        eraseStrip(r1);
        r1 = r1.united(emptyBar(r1.right, r0.left));
    }
    drawTraces();
    if (r0.left > origin_) {
        r0.left -= 1;
    }
    const std::array<EdgeRect, 2> shown{r0, bar.isEmpty() ? r1 : unshownPart(bar)};
    showStrip(shown[0]);
    showStrip(shown[1]);
    return {r0.united(bar), r1, r1.isEmpty() ? r0.left : r1.left, shown, bar};
}

EdgeRect SlotDrawer::unshownPart(const EdgeRect& bar) const {
    const bool movedOn = shownBar_ && shownBar_->top == bar.top && shownBar_->bottom == bar.bottom &&
                         shownBar_->left <= bar.left && bar.left <= shownBar_->right;
    if (!movedOn) {
        return bar;
    }
    return {std::max(bar.left, shownBar_->right), bar.top, bar.right, bar.bottom};
}

// Time runs up: the strip runs from just above the last drawn sample up to just above the
// newest, then the bar above it; two rows towards the origin are shown again for the joining
// segment.
SlotDrawer::Strips SlotDrawer::sweepVertical() {
    int bottom = first_.sweepPixel() == origin_ ? r_.bottom : first_.slotPixel(-1) - 1;
    const int top = first_.slotPixel(pending_ - 1) - 1;
    bottom = std::max(bottom, r_.top);
    EdgeRect r0{r_.left, top, r_.right, bottom};
    EdgeRect r1;
    if (top <= bottom) {
        if (r0.isEmpty()) {
            r0.top = top - 1;
        }
        eraseStrip(r0);
        if (r0.top > r_.top) {
            r0 = r0.united(emptyBar(r0.top, r_.top));
        }
    } else {
        r1 = r_;
        r1.top = first_.slotPixel(pending_) - 1;
        r0.top = r_.top;
        eraseStrip(r0);
        eraseStrip(r1);
        r1 = r1.united(emptyBar(r1.top, r0.bottom));
    }
    drawTraces();
    for (int i = 0; i < 2; ++i) {
        if (r0.bottom <= origin_) {
            r0.bottom += 1;
        }
    }
    showStrip(r0);
    showStrip(r1);
    return {r0, r1, r1.isEmpty() ? r0.bottom : r1.bottom, {r0, r1}, {}};
}

void SlotDrawer::eraseStrip(const EdgeRect& strip) {
    if (!strip.isEmpty()) {
        const QRect rect = strip.toRect();
        raster::copyRect(core_.backgroundBuffer(), rect, core_.traceBuffer(), rect.topLeft());
    }
}

void SlotDrawer::showStrip(const EdgeRect& strip) {
    if (!strip.isEmpty()) {
        const QRect rect = strip.toRect();
        raster::copyRect(core_.traceBuffer(), rect, core_.frontBuffer(), rect.topLeft());
    }
}

EdgeRect SlotDrawer::emptyBar(int pos, int limit) {
    return EdgeRect::of(core_.drawEmptyBar(pos, first_.slotPitch(), limit));
}

void SlotDrawer::drawTraces() {
    QPainter painter(&core_.traceBuffer());
    for (const auto& trace : core_.traces()) {
        trace->drawSlot(painter);
    }
}

void SlotDrawer::copyBackground(int x, int y, int width, int height, int toX, int toY) {
    if (width > 0 && height > 0) {
        raster::copyRect(core_.backgroundBuffer(), QRect(x, y, width, height), core_.traceBuffer(),
                         QPoint(toX, toY));
    }
}

}  // namespace plotter
