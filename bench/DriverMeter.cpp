#include "DriverMeter.h"

#include <dlfcn.h>

namespace zvbench {

DriverMeter::DriverMeter(const char* driverPath)
    : calls_(resolve(driverPath, "ZvSim_DriverCpuSeconds")),
      waits_(resolve(driverPath, "ZvSim_DriverWaitCpuSeconds")),
      realStart_(std::chrono::steady_clock::now()),
      callsStart_(secondsOf(calls_)),
      waitsStart_(secondsOf(waits_))
{
}

// The library is already loaded by the program's engine; the reference taken here is never
// dropped, so the function stays valid for the process's life.
DriverMeter::Seconds DriverMeter::resolve(const char* driverPath, const char* name)
{
    void* const library = driverPath ? dlopen(driverPath, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    return library ? reinterpret_cast<Seconds>(dlsym(library, name)) : nullptr;
}

double DriverMeter::secondsOf(Seconds seconds)
{
    return seconds ? seconds() : 0.0;
}

double DriverMeter::percentSince(double seconds, double start) const
{
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
    return real > 0.0 ? 100.0 * (seconds - start) / real : 0.0;
}

double DriverMeter::percentOfOneCore() const
{
    return percentSince(secondsOf(calls_), callsStart_);
}

double DriverMeter::waitPercentOfOneCore() const
{
    return percentSince(secondsOf(waits_), waitsStart_);
}

}  // namespace zvbench
