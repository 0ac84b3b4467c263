#pragma once
// The parameters that carry thresholds and alarm masks between the host and the instrument,
// by their id (byte b6 of the parameter packet) and the sub-functions in byte b5.

namespace shared::threshold_parameters {

// Id 1 with b5 19 answers the values in effect: index b8 0 the mask, 1..6 a slot.
inline constexpr int kQueryId = 1;
inline constexpr int kQueryValues = 19;
// Id 20 with b5 0 stages the mask, with b5 2 takes the staged values into use.
inline constexpr int kMaskId = 20;
inline constexpr int kStageMask = 0;
inline constexpr int kCommit = 2;
// Id 21: count and mode of slot b5; id 22: level and active flag of slot b5.
inline constexpr int kCountModeId = 21;
inline constexpr int kLevelId = 22;
// In b7 of id 22: the slot is active.
inline constexpr int kActiveBit = 0x80;
inline constexpr int kInstrumentSlots = 6;

}  // namespace shared::threshold_parameters
