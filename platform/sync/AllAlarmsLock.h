#pragma once

#include <mutex>

namespace platform {

// Serialises every write to the all-alarms file: the engine's appends and the bridge's
// truncation. One per process, because this library is shared.
std::mutex& allAlarmsLock();

}  // namespace platform
