#pragma once

#include "manager/shell/common/FormTimer.h"

#include <QString>

#include <functional>

namespace alarms {

// The automatic stop's count-down, in seconds, shown on the stop button; when it runs out, the
// alert stops.
class AutomaticStop {
public:
    struct Hooks {
        // Whether the automatic stop is on, and its seconds.
        std::function<bool()> enabled;
        std::function<int()> seconds;
        // The stop button's plain caption.
        std::function<QString()> stopCaption;
        std::function<void(const QString&)> showCaption;
        std::function<void()> runOut;
    };

    AutomaticStop(platform::TimerHost& timers, Hooks hooks);

    void load(std::chrono::milliseconds tick);
    // Counts down afresh when on; otherwise shows the plain caption.
    void start();
    // The caption freezes where it is.
    void stop() { timer_.stop(); }
    bool isRunning() const { return timer_.isActive(); }
    int secondsLeft() const { return countdown_; }

    // The caption for the seconds left: the time from a minute on, the seconds below.
    static QString captionFor(const QString& stopCaption, int seconds);

private:
    void tick();

    Hooks hooks_;
    shell::FormTimer timer_;
    int countdown_ = 0;
};

}  // namespace alarms
