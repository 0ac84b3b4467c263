#pragma once
// Every pause, pass and limit of the engine's wire exchanges; tests shorten them.

#include <chrono>
#include <cstdint>

namespace iozelvark::protocol {

struct EngineTiming {
    std::chrono::milliseconds afterCommand{20};
    // Lets a stream stopped by 20,0 run dry before its remains are drained.
    std::chrono::milliseconds afterStreamStop{100};
    std::chrono::milliseconds drainPass{50};
    int drainPassLimit = 5000;
    // A closing link drains a line that never empties for a few seconds at most.
    int closeDrainPassLimit = 40;
    // The live stream is judged against the instrument's rate on the bus's clock: frames that
    // come before the instrument can have made them wait, and more than this much of them is no
    // stream but a fault of the line. Off for a stand-in that makes samples on demand.
    bool judgeStreamRate = true;
    std::chrono::milliseconds streamAhead{1000};
    std::chrono::milliseconds d2xxReadTimeout{4000};
    std::chrono::milliseconds d2xxWriteTimeout{4000};
    // Acquisition start: polls for the instrument's confirmation, then for the radio modules;
    // both count against the radio's limit.
    std::chrono::milliseconds acquirePoll{100};
    int acquirePollLimit = 50;
    std::chrono::milliseconds radioPoll{1000};
    int radioPollLimit = 5;
    std::chrono::milliseconds afterAcquisitionStop{100};
    // Recording into memory: polls for the instrument's confirmation of 10,2.
    std::chrono::milliseconds recordingPoll{100};
    int recordingPollLimit = 250;
    // Synchronised saving lets the instrument's first recorded sectors settle before it plans
    // what to fetch.
    std::chrono::milliseconds recordingSettle{1000};
    // Lets the last block of a stopped stream arrive.
    std::chrono::milliseconds afterTransmissionStop{200};
    // The longest wait for whole blocks after 20,3.
    std::chrono::milliseconds pauseWait{200};
    std::chrono::milliseconds pausePoll{1};
    // The ASCII export rests this long after every tenth piece, so a long export leaves the
    // machine usable.
    std::chrono::milliseconds exportRest{700};
    // A trace file past this many bytes goes on in the next part of its series, so that
    // sizes and positions stay within 32 bits for the readers of the format.
    std::int64_t continuationLimit = 2'000'000'000;
};

}  // namespace iozelvark::protocol
