#pragma once

namespace zvtest {

// The configuration line that gives every simulated instrument the ramp in place of its waves,
// for tests that check where each sample went (streamSample in SimMemory.h).
inline constexpr const char* kRampSignal = "signal = ramp\n";

}  // namespace zvtest
