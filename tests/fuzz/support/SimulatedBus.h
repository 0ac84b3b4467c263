#pragma once

#include <string>

namespace zvtest {
class Simulator;
}

namespace zvfuzz {

// The simulated instruments of this build: the library the D2XX loader opens (ZELVARK_D2XX,
// else this build's stand-in, which then also becomes ZELVARK_D2XX for the code under test)
// and its test controls.
class SimulatedBus {
public:
    static std::string libraryPath();
    // Aborts when the library or its controls cannot be loaded: no input could be tested.
    static const zvtest::Simulator& simulator();
};

}  // namespace zvfuzz
