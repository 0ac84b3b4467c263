/*
 * Chooses the path of the simulated D2XX library and loads it once per process; an empty
 * ZELVARK_D2XX counts as unset and is overwritten.
 */
#include "tests/fuzz/support/SimulatedBus.h"

#include "tests/support/Simulator.h"

#include <cstdlib>

namespace zvfuzz {

std::string SimulatedBus::libraryPath()
{
    const char* named = std::getenv("ZELVARK_D2XX");
    if (named && *named)
        return named;
    setenv("ZELVARK_D2XX", ZV_STANDIN_PATH, 1);
    return ZV_STANDIN_PATH;
}

const zvtest::Simulator& SimulatedBus::simulator()
{
    static const zvtest::Simulator loaded(libraryPath());
    if (!loaded.loaded())
        std::abort();
    return loaded;
}

}  // namespace zvfuzz
