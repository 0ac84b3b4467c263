#pragma once

namespace iozelvark::protocol {

class Link;
struct DeviceState;

// Writes one parameter (24,1, the packet, 23,1) and reads its acknowledgement; its four
// data bytes stay in state.parameterReply for the caller.
int writeParameter(Link& link, DeviceState& state, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8);

}  // namespace iozelvark::protocol
