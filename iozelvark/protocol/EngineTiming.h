#pragma once
// Every pause, pass and limit of the engine's wire exchanges; tests shorten them.

#include <chrono>

namespace iozelvark::protocol {

struct EngineTiming {
    std::chrono::milliseconds afterCommand{20};
    // Lets a stream stopped by 20,0 run dry before its remains are drained.
    std::chrono::milliseconds afterStreamStop{100};
    std::chrono::milliseconds drainPass{50};
    int drainPassLimit = 5000;
    std::chrono::milliseconds d2xxReadTimeout{4000};
    std::chrono::milliseconds d2xxWriteTimeout{4000};
};

}  // namespace iozelvark::protocol
