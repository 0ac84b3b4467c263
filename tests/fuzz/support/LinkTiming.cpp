/*
 * Starts from a default EngineTiming and overrides three fields; any other field keeps its
 * default.
 */
#include "tests/fuzz/support/LinkTiming.h"

#include <chrono>

namespace zvfuzz {

iozelvark::protocol::EngineTiming linkTimingWithoutWaits()
{
    iozelvark::protocol::EngineTiming timing;
    timing.afterCommand = std::chrono::milliseconds(0);
    timing.drainPass = std::chrono::milliseconds(0);
    timing.drainPassLimit = 3;
    return timing;
}

}  // namespace zvfuzz
