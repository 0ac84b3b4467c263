#include "DriverMeter.h"

#include <dlfcn.h>

namespace zvbench {

DriverMeter::DriverMeter(const char* driverPath)
    : seconds_(resolve(driverPath)), realStart_(std::chrono::steady_clock::now()), driverStart_(driverSeconds())
{
}

// The library is already loaded by the program's engine; the reference taken here is never
// dropped, so the function stays valid for the process's life.
DriverMeter::Seconds DriverMeter::resolve(const char* driverPath)
{
    void* const library = driverPath ? dlopen(driverPath, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    return library ? reinterpret_cast<Seconds>(dlsym(library, "ZvSim_DriverCpuSeconds")) : nullptr;
}

double DriverMeter::driverSeconds() const
{
    return seconds_ ? seconds_() : 0.0;
}

double DriverMeter::percentOfOneCore() const
{
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
    return real > 0.0 ? 100.0 * (driverSeconds() - driverStart_) / real : 0.0;
}

}  // namespace zvbench
