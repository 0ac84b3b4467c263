#include "iozelvark/control/BridgeLibrary.h"

#include <dlfcn.h>

namespace iozelvark {

BridgeLibrary::BridgeLibrary(const std::string& fileName) : module_(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

BridgeLibrary::~BridgeLibrary()
{
    if (module_)
        dlclose(module_);
}

}  // namespace iozelvark
