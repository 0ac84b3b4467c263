/*
 * Waits by pumping on a condition that stays false until time runs out.
 */
#include "manager/testbench/BenchPause.h"

#include "platform/sync/PumpUntil.h"

namespace testbench {

void benchPause(std::chrono::milliseconds time)
{
    platform::pumpUntil([] { return false; }, time);
}

}  // namespace testbench
