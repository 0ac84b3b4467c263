#pragma once

#include <QTimer>

#include <cstdint>

namespace plotter {

class PlotterCore;

// The 50 ms tick of the control and the animations it drives: the automatic spread of the
// baselines, the fades of the trace labels and overlays, and the gains of the traces.
class ControlAnimator {
public:
    static constexpr int kTickIntervalMs = 50;

    explicit ControlAnimator(PlotterCore& core);

    // Runs without the lock. Trace labels fade first and are recomposed one by one. A tick
    // that changes a trace recomposes the whole picture and leaves the overlays for the next
    // one; otherwise only the overlays that changed are recomposed. A tick that changes
    // nothing stops the timer until wake().
    void tick();
    // From the window's creation to its destruction the control ticks while anything animates.
    void startTicking();
    void stopTicking();
    void wake();
    const QTimer& tickTimer() const;

    // Restarts the baseline animation for TimeGainChange; it lasts at least one tick, so that
    // EndMovingTraces always follows.
    void startBaselineAnimation();
    void dropBaselineAnimation();
    int32_t animStep() const;
    int32_t animSteps() const;

private:
    // One step of the baseline animation; true when it ran.
    bool animateBaselines();
    void moveTraceLabelsAcross();
    bool tickTraceLabels();
    bool tickTraces();
    bool tickOverlays();

    PlotterCore& core_;
    QTimer tickTimer_;
    bool live_ = false;
    int32_t animStep_ = 0;
    int32_t animSteps_ = 0;
};

}  // namespace plotter
