/*
 * Sends one parameter packet between two command frames and reads back the framed acknowledgement,
 * where the first step that fails ends the exchange with its own code.
 */
#include "iozelvark/protocol/ParameterWrite.h"

#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/WireRecords.h"

namespace iozelvark::protocol {

int writeParameter(Link& link, DeviceState& state, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8)
{
    if (!link.linked() || !link.hasHandle())
        return kResultNotLinked;
    if (const Transfer sent = link.sendCommand(24, 1); sent.failed())
        return static_cast<int>(sent.status);
    const ParameterPacket packet = makeParameterPacket(p1, p2, p3, p4, p5, p6, p7, p8);
    if (const Transfer sent = link.write(&packet, sizeof packet); sent.failed())
        return static_cast<int>(sent.status);
    if (const Transfer sent = link.sendCommand(23, 1); sent.failed())
        return static_cast<int>(sent.status);
    ParameterAck ack{};
    const Transfer received = link.read(&ack, sizeof ack);
    if (received.failed())
        return static_cast<int>(received.status);
    // A D2XX read that times out still reports success, so the byte count has to be checked apart
    // from the status.
    if (received.bytes < sizeof ack)
        return kResultShortReply;
    if (!ack.framed())
        return kResultWrongReply;
    // Stored only once length and framing have passed; a failed exchange leaves the earlier reply
    // in place.
    state.parameterReply = ack.data;
    return kResultOk;
}

}  // namespace iozelvark::protocol
