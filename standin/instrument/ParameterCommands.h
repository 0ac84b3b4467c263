#pragma once

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// The parameter store: 24,1 announces a ParameterPacket, 23,1 applies it and answers the
// 8-byte acknowledgement; without a packet since the last 24,1 there is nothing to
// acknowledge. The last packet of each parameter id is kept and takes its effect
// (ParameterEffects, and the thresholds of ParameterStore); a threshold query's acknowledgement
// carries its answer, every other one the data bytes the test set (zero by default).
class ParameterCommands {
public:
    static void install(Instrument& instrument);

private:
    static bool announce(Instrument& instrument, int argument);
    static bool apply(Instrument& instrument, int argument);
    static void keep(Instrument& instrument, const std::vector<std::uint8_t>& packet);
};

}  // namespace standin
