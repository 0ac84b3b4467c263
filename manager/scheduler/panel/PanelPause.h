#pragma once

#include "platform/sync/PumpUntil.h"

#include <chrono>

namespace scheduler {

// Lets posted events through for a while, never the operator's input; one pass when the pause
// is nothing.
inline void pumpFor(std::chrono::milliseconds pause)
{
    platform::pumpOnce();
    if (pause.count() > 0)
        platform::pumpUntil([] { return false; }, pause);
}

}  // namespace scheduler
