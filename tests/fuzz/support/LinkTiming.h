#pragma once

#include "iozelvark/protocol/EngineTiming.h"

namespace zvfuzz {

// The timing of a link that a fuzz target drives itself: no pause after a command or between
// the passes of a drain, and few passes, so that an input never waits.
iozelvark::protocol::EngineTiming linkTimingWithoutWaits();

}  // namespace zvfuzz
