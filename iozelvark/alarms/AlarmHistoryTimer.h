#pragma once

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>

namespace iozelvark {

// The per-device timer of the alarm history. When it fires it runs the pass and arms itself
// again with the next step. Nothing in the control arms it; the reset, the closing and the
// start of acquisition kill it, from any thread.
class AlarmHistoryTimer {
public:
    static constexpr std::chrono::seconds kFirstStep{10};
    static constexpr std::chrono::seconds kStep{60};

    // pass: hands one history pass to the link thread. Made on the GUI thread.
    explicit AlarmHistoryTimer(std::function<void()> pass);
    AlarmHistoryTimer(const AlarmHistoryTimer&) = delete;
    AlarmHistoryTimer& operator=(const AlarmHistoryTimer&) = delete;

    // GUI thread: the first pass after the short step.
    void arm();
    void kill();
    bool armed() const { return armed_.load(); }

    // The timer's procedure: one pass, then the next interval.
    void timerAlarmHistory();

private:
    std::function<void()> pass_;
    QTimer timer_;
    std::atomic<bool> armed_{false};
};

}  // namespace iozelvark
