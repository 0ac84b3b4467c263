#pragma once
// Result codes the wire routines return beside the D2XX status values 0-18.

namespace iozelvark::protocol {

inline constexpr int kResultOk = 0;
inline constexpr int kResultNoHandle = 1;
inline constexpr int kResultNotLinked = 3;
inline constexpr int kResultOutOfRange = 6;
inline constexpr int kResultShortReply = 31;
inline constexpr int kResultWrongReply = 35;
inline constexpr int kResultInputNeverEmpties = 45;
inline constexpr int kResultNoChannelTable = 51;

}  // namespace iozelvark::protocol
