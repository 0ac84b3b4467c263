/*
 * Advances the control's animations from one QTimer, whose timeout goes to PlotterCore::tick
 * rather than straight to tick() here. A pass moves the baselines, then ticks the trace labels and
 * the traces, and only then recomposes the picture, so that one recompose covers both baseline and
 * trace changes. The step counters tell how far the baseline spread has come, and equal counters
 * mean it is idle. wake() has no effect until startTicking() has run.
 */
#include "plotter/core/ControlAnimator.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include <algorithm>

namespace plotter {

ControlAnimator::ControlAnimator(PlotterCore& core) : core_(core) {
    tickTimer_.setInterval(kTickIntervalMs);
    QObject::connect(&tickTimer_, &QTimer::timeout, &core, &PlotterCore::tick);
}

void ControlAnimator::tick() {
    // The three stages run as separate statements, not as one || chain, so that a change in one
    // does not skip the others.
    const bool moved = animateBaselines();
    const bool faded = tickTraceLabels();
    const bool traced = tickTraces();
    bool changed = moved || traced || faded;
    if (moved || traced) {
        core_.recompose(false);
        core_.paintDirty();
    } else {
        // tickOverlays() stands on the left because a faded label has already set changed, and ||
        // would then skip the call.
        changed = tickOverlays() || changed;
    }
    if (!changed) {
        tickTimer_.stop();
    }
}

void ControlAnimator::startTicking() {
    live_ = true;
    tickTimer_.start();
}

void ControlAnimator::stopTicking() {
    live_ = false;
    tickTimer_.stop();
}

void ControlAnimator::wake() {
    // A running timer is left alone: QTimer::start() would begin its interval anew, and frequent
    // wakes could hold off the tick.
    if (live_ && !tickTimer_.isActive()) {
        tickTimer_.start();
    }
}
const QTimer& ControlAnimator::tickTimer() const { return tickTimer_; }

void ControlAnimator::startBaselineAnimation() {
    animStep_ = 0;
    // 500 ms gives 500 / 50 = 10 steps; 30 ms divides to 0 and is raised to 1.
    animSteps_ = std::max(1, core_.animationDurationMs() / kTickIntervalMs);
    wake();
}

void ControlAnimator::dropBaselineAnimation() {
    animStep_ = 0;
    animSteps_ = 0;
}

int32_t ControlAnimator::animStep() const { return animStep_; }
int32_t ControlAnimator::animSteps() const { return animSteps_; }

// The visible traces close in on 1 - (k + 0.5) / v by the factor r of each tick and reach it
// at the last one; hidden and hiding traces keep their baseline but their labels follow it.
bool ControlAnimator::animateBaselines() {
    if (!core_.TraceAutoPosition() || animStep_ >= animSteps_) {
        return false;
    }
    const int16_t visible = core_.NumTracesVisible();
    const double step = visible > 0 ? 1.0 / visible : 0.0;
    ++animStep_;
    // With 10 steps r runs 0.9, 0.8 and so on to 0, so 0.72 of the distance is left after two
    // ticks.
    const double r = 1.0 - static_cast<double>(animStep_) / animSteps_;
    int k = 0;
    for (const std::shared_ptr<Trace>& trace : core_.traces()) {
        if (!trace->isShownOrShowing()) {
            continue;
        }
        // Four visible traces aim at 0.875, 0.625, 0.375 and 0.125.
        const double target = 1.0 - (k + 0.5) * step;
        const double p = target - (target - trace->baselinePosition()) * r;
        if (p >= 0.0 && p <= 1.0) {
            trace->setBaselinePosition(p);
            trace->layoutBaseline();
        }
        // A trace whose p was refused still counts, so that the ones after it keep their own
        // slots.
        ++k;
    }
    moveTraceLabelsAcross();
    if (animStep_ >= animSteps_) {
        // The counters are cleared before the event, so that an animation started from its handler
        // is not wiped out.
        dropBaselineAnimation();
        core_.fireEndMovingTraces();
    }
    return true;
}

void ControlAnimator::moveTraceLabelsAcross() {
    const TraceList& traces = core_.traces();
    const LabelList& labels = core_.traceLabels();
    // Labels pair with traces by index, and the shorter list sets the limit.
    const size_t count = std::min(traces.size(), labels.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t baseline = raster::toPixel(traces[i]->baselinePixel());
        if (core_.Vertical()) {
            labels[i]->setPositionX(baseline);
        } else {
            labels[i]->setPositionY(baseline);
        }
    }
}

bool ControlAnimator::tickTraceLabels() {
    if (!core_.ShowTraceLabels()) {
        return false;
    }
    bool changed = false;
    const LabelList& labels = core_.traceLabels();
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::shared_ptr<Label> label = labels[i];
        if (label->tick()) {
            core_.recomposeObject(label);
            changed = true;
        }
    }
    return changed;
}

bool ControlAnimator::tickTraces() {
    const TraceList& traces = core_.traces();
    bool changed = false;
    for (size_t i = 0; i < traces.size(); ++i) {
        const std::shared_ptr<Trace> trace = traces[i];
        // tick() comes first so that every trace advances, even after one has reported a change.
        changed = trace->tick() || changed;
    }
    return changed;
}

bool ControlAnimator::tickOverlays() {
    bool changed = false;
    const ObjectList& objects = core_.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::shared_ptr<GraphicObject> object = objects[i];
        if (object->tick()) {
            core_.recomposeObject(object);
            changed = true;
        }
    }
    return changed;
}

}  // namespace plotter
