#pragma once

#include "usbbridge/schedule/ScheduleTiming.h"

#include <chrono>
#include <cstdint>

namespace bridge {

// Every pause, pass limit and time-out of the bridge, with the values the instruments were
// built for. Tests shorten them.
struct BridgeTiming {
    std::chrono::milliseconds stopSettle{20};
    std::chrono::milliseconds drainPass{50};
    int drainPassLimit = 5000;
    std::uint32_t nodeTimeoutMs = 4000;
    std::chrono::milliseconds openSettle{100};
    std::chrono::milliseconds closeSettle{100};
    std::chrono::milliseconds releaseWait{300};
    // setTest's pause under the file lock before it swaps the sample buffers.
    std::chrono::milliseconds testBufferPause{100};
    // linkFromFile's pause between WEPM_CLOSE and WEPM_OPEN.
    std::chrono::milliseconds testReopenPause{100};
    // startDownloadZV's pause after a download worker that could not be created.
    std::chrono::milliseconds downloadRetryPause{2000};
    // The abort's wait between the stop command and the drain.
    std::chrono::milliseconds abortSettle{200};
    ScheduleTiming schedule;
};

}  // namespace bridge
