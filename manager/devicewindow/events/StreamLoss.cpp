/*
 * Measures lost frames by comparing, once per tick, how far the engine's sample counter moved with
 * how many frames were offered to the window. The running timer is itself the mark of an open
 * stretch: the first report takes the baseline and starts it, later reports only reset the quiet
 * count. Enough quiet ticks or the end of the stream close the stretch through the same step.
 */
#include "manager/devicewindow/events/StreamLoss.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/InfoBanner.h"

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

const QString kDropping = QStringLiteral("Frames dropped");
constexpr std::int64_t kSlackPerSecond = 8;

}  // namespace

StreamLoss::StreamLoss(WindowEnginePort& engine, InfoBanner& banner, std::chrono::milliseconds second, Window window)
    : engine_(engine), banner_(banner), window_(std::move(window))
{
    ticks_.setInterval(second);
    QObject::connect(&ticks_, &QTimer::timeout, [this] { tick(); });
}

void StreamLoss::framesDropped()
{
    quietTicks_ = 0;
    if (!dropping()) {
        last_ = countsNow();
        spanFrames_ = 0;
        lostFrames_ = 0;
        ticks_.start();
    }
    showLoss();
}

void StreamLoss::streamEnded()
{
    if (dropping())
        endStretch();
}

QString StreamLoss::bannerText() const
{
    if (spanFrames_ <= 0)
        return kDropping + QStringLiteral(": the line is noisy");
    const auto percent = static_cast<int>(std::lround(100.0 * static_cast<double>(lostFrames_) / static_cast<double>(spanFrames_)));
    return kDropping + QStringLiteral(": %1 s of %2 s lost (%3 %)")
                           .arg(seconds(lostFrames_), 0, 'f', 1)
                           .arg(seconds(spanFrames_), 0, 'f', 1)
                           .arg(percent);
}

StreamLoss::Counts StreamLoss::countsNow() const
{
    return {engine_.currentSamples(), window_.framesOffered()};
}

// Without live view no page is offered: such a second is not judged.
void StreamLoss::tick()
{
    const Counts now = countsNow();
    const std::int64_t moved = now.counter - last_.counter;
    // A counter that moved 1000 with 900 frames offered gives 100 lost; more offered than moved
    // gives 0. The inner max keeps the upper bound from falling below 0 when the counter went
    // back, which std::clamp does not allow.
    const std::int64_t lost = std::clamp<std::int64_t>(moved - (now.offered - last_.offered), 0, std::max<std::int64_t>(moved, 0));
    last_ = now;
    if (engine_.transmittingToDisplay() && moved > 0) {
        spanFrames_ += moved;
        lostFrames_ += lost;
    }
    quietTicks_ = lost > slack() ? 0 : quietTicks_ + 1;
    if (quietTicks_ >= kQuietSeconds) {
        endStretch();
        return;
    }
    showLoss();
}

void StreamLoss::showLoss()
{
    // Kept so that endStretch can release the very text that was put up.
    shown_ = bannerText();
    banner_.updateStanding(shown_, window_.errorColour());
}

void StreamLoss::endStretch()
{
    ticks_.stop();
    const QString summary = bannerText();
    banner_.releaseStanding(shown_);
    window_.log(summary + QStringLiteral("; the stream is whole again"));
}

std::int64_t StreamLoss::slack() const
{
    // A frequency of 500 gives 62 frames; anything below 16 gives 1.
    return std::max<std::int64_t>(engine_.frequency() / kSlackPerSecond, 1);
}

double StreamLoss::seconds(std::int64_t frames) const
{
    const std::int32_t frequency = engine_.frequency();
    return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0;
}

}  // namespace devicewindow
