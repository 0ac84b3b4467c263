#pragma once

#include <cstdint>
#include <vector>

namespace standin {

class Instrument;

// What an acknowledged parameter changes in the instrument: the recording duration (12), the
// clock (13, 14, 15), the rate and channel set (17) and the current site (18). Other
// parameters are only kept.
class ParameterEffects {
public:
    static void apply(Instrument& instrument, const std::vector<std::uint8_t>& packet);

private:
    static void applyRateAndChannels(Instrument& instrument, int rateCode, int kindMask);
};

}  // namespace standin
