/*
 * Builds a bus of nodeCount nodes, each with the default model for its index.
 */
#include "standin/bus/SimConfig.h"

namespace standin {

SimConfig SimConfig::defaults(int nodeCount)
{
    SimConfig config;
    for (int i = 0; i < nodeCount; ++i)
        config.nodes.push_back(NodeConfig::defaults(i, NodeConfig::defaultModel(i)));
    return config;
}

}  // namespace standin
