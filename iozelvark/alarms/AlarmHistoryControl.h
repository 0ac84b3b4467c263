#pragma once

#include "iozelvark/alarms/AlarmCounters.h"
#include "iozelvark/alarms/AlarmHistory.h"
#include "iozelvark/alarms/AlarmHistoryTimer.h"
#include "iozelvark/alarms/AlarmTexts.h"

#include <functional>

namespace iozelvark {

// What the alarms leave besides the alarm file: the host's alarm settings, the alarm text
// files, the counters and the history pass with its timer.
class AlarmHistoryControl {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        Handshake& handshake;
        const ThresholdTables& tables;
        // Hands a history pass to the link thread.
        std::function<void(std::function<void()>)> enqueue;
    };

    // Made on the GUI thread, which then owns the timer.
    explicit AlarmHistoryControl(const Parts& parts);
    AlarmHistoryControl(const AlarmHistoryControl&) = delete;
    AlarmHistoryControl& operator=(const AlarmHistoryControl&) = delete;

    // The control's reset and closing: the timer killed and the counters as at creation.
    void reset();

    AlarmTexts& texts() { return texts_; }
    const AlarmCounters& counters() const { return counters_; }
    AlarmHistoryTimer& timer() { return timer_; }
    AlarmHistory& history() { return history_; }

private:
    AlarmTexts texts_;
    AlarmCounters counters_;
    AlarmHistoryTimer timer_;
    AlarmHistory history_;
};

}  // namespace iozelvark
