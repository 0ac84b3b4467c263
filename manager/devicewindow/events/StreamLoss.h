#pragma once

#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

namespace devicewindow {

class InfoBanner;
class WindowEnginePort;

// A stretch in which the engine drops frames of the live stream (a noisy line): from its first
// report on, the banner says so in the error colour with how much of the stretch was lost, anew
// every second; once the frames arrive whole for a while, or the stream ends, the banner goes
// and the log sums the stretch up. The loss is what the instrument's counter moved on past the
// pages offered to the window.
class StreamLoss {
public:
    struct Window {
        std::function<std::int64_t()> framesOffered;
        std::function<std::uint32_t()> errorColour;
        std::function<void(const QString&)> log;
    };

    // Seconds without loss that end a stretch: longer than the engine's reports are apart.
    static constexpr int kQuietSeconds = 6;

    StreamLoss(WindowEnginePort& engine, InfoBanner& banner, std::chrono::milliseconds second, Window window);

    // The engine's report of frames dropped for a stream out of step.
    void framesDropped();
    // The stream has ended: a stretch ends with it.
    void streamEnded();
    bool dropping() const { return ticks_.isActive(); }
    QString bannerText() const;

private:
    struct Counts {
        std::int64_t counter = 0;
        std::int64_t offered = 0;
    };

    Counts countsNow() const;
    void tick();
    void showLoss();
    void endStretch();
    // A tick's loss within a block or so is the counter and the pages out of step, not a loss.
    std::int64_t slack() const;
    double seconds(std::int64_t frames) const;

    WindowEnginePort& engine_;
    InfoBanner& banner_;
    Window window_;
    QTimer ticks_;
    QString shown_;
    Counts last_;
    std::int64_t spanFrames_ = 0;
    std::int64_t lostFrames_ = 0;
    int quietTicks_ = 0;
};

}  // namespace devicewindow
