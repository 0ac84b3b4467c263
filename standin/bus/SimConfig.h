#pragma once

#include "standin/bus/NodeConfig.h"

#include <vector>

namespace standin {

// The bus as configured: its nodes and the speed of the simulated clock.
struct SimConfig {
    static constexpr int kDefaultNodes = 3;
    // Beyond the 64 positions of the device list, to test hosts that must ignore the rest.
    static constexpr int kMaxNodes = 128;

    // The instruments' full-speed USB serial bridge at its 3 Mbaud, ten bits to a byte.
    static constexpr double kFullSpeedLinkRate = 300'000.0;

    std::vector<NodeConfig> nodes;
    SampleSignal::Shape signal = SampleSignal::Shape::Waves;
    double timeScale = 1.0;
    double linkRate = kFullSpeedLinkRate;

    static SimConfig defaults(int nodeCount = kDefaultNodes);
};

}  // namespace standin
