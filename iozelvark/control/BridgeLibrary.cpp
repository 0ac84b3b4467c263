/*
 * Opens a shared library on construction and closes it on destruction; a failed dlopen leaves a
 * null handle, which the destructor skips.
 */
#include "iozelvark/control/BridgeLibrary.h"

#include <dlfcn.h>

#include <cstdlib>

namespace iozelvark {

BridgeLibrary::BridgeLibrary(const std::string& fileName) : module_(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

BridgeLibrary::~BridgeLibrary()
{
    if (module_)
        dlclose(module_);
}

std::string BridgeLibrary::chosenName()
{
    // A variable that is set but empty counts as unset.
    const char* named = std::getenv("ZELVARK_BRIDGE");
    return named && *named ? named : kDefaultName;
}

}  // namespace iozelvark
