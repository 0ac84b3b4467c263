#pragma once

#include <QDateTime>
#include <QTimer>

#include <functional>

namespace platform {
class Clock;
}

namespace iozelvark {

// Times the commit of an instrument clock setting: the date and time staged are those of the
// whole second two seconds after the start of the current one, and the commit goes out when
// that second begins. Lives on the GUI thread.
class ClockSetter {
public:
    ClockSetter(const platform::Clock& clock, std::function<void()> commit);
    ClockSetter(const ClockSetter&) = delete;
    ClockSetter& operator=(const ClockSetter&) = delete;

    // Replaces any pending commit and returns the second to stage.
    QDateTime arm();
    const QTimer& commitTimer() const { return timer_; }

private:
    const platform::Clock& clock_;
    QTimer timer_;
};

}  // namespace iozelvark
