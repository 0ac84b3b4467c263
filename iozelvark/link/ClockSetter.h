#pragma once

#include <QDateTime>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace iozelvark {

// One instrument clock setting: the whole second staged, which setting it belongs to, and how
// many times a late commit has staged a new second for it.
struct ClockSetting {
    QDateTime second;
    std::uint64_t generation = 0;
    int newSeconds = 0;
};

// Times the commit of an instrument clock setting: the date and time staged are those of the
// whole second two seconds after the start of the current one, and the commit goes out when
// that second begins. Lives on the GUI thread.
class ClockSetter {
public:
    using Commit = std::function<void(const ClockSetting&)>;

    ClockSetter(const platform::Clock& clock, Commit commit);
    ClockSetter(const ClockSetter&) = delete;
    ClockSetter& operator=(const ClockSetter&) = delete;

    // The second to stage at now: that of now plus two seconds, less its milliseconds.
    static QDateTime secondToStage(const QDateTime& now);

    // Replaces any pending commit and returns the setting to stage.
    ClockSetting arm();
    // Times the commit of a new second that a late commit staged; a setting that a later arm()
    // replaced is dropped.
    void rearm(const ClockSetting& setting);
    const QTimer& commitTimer() const { return timer_; }

private:
    void start(const ClockSetting& setting);

    const platform::Clock& clock_;
    const Commit commit_;
    QTimer timer_;
    ClockSetting pending_;
};

}  // namespace iozelvark
