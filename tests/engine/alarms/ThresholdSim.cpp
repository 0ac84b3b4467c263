/*
 * Opens the simulator library at the path SimFixture gives and turns its C exports into typed
 * calls that answer a bool, an int or a Slot. The constructor resolves the exports once into
 * function pointers; each method then passes its arguments straight through, and the setters take
 * a result of 0 as success. The methods call their pointers directly, so loaded() has to be true
 * before the first of them is used.
 */
#include "tests/engine/alarms/ThresholdSim.h"

#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <dlfcn.h>

namespace zvtest {

namespace {

template <typename Fn>
bool resolveThresholdSim(void* module, const char* name, Fn& target)
{
    target = reinterpret_cast<Fn>(dlsym(module, name));
    return target != nullptr;
}

}  // namespace

ThresholdSim::ThresholdSim() : module_(dlopen(SimFixture::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL))
{
    // The chain stops at the first name that is not found, which leaves that pointer and the later
    // ones null. loaded_ becomes true only when all eight are set.
    loaded_ = module_ && resolveThresholdSim(module_, "ZvSim_SetThreshold", setThreshold_)
              && resolveThresholdSim(module_, "ZvSim_Threshold", threshold_) && resolveThresholdSim(module_, "ZvSim_SetAlarmMask", setAlarmMask_)
              && resolveThresholdSim(module_, "ZvSim_AlarmMask", alarmMask_)
              && resolveThresholdSim(module_, "ZvSim_SetModuleAckFault", setModuleAckFault_)
              && resolveThresholdSim(module_, "ZvSim_SetQuietSignal", setQuietSignal_) && resolveThresholdSim(module_, "ZvSim_AddSpike", addSpike_)
              && resolveThresholdSim(module_, "ZvSim_ClearSpikes", clearSpikes_);
}

ThresholdSim::~ThresholdSim()
{
    if (module_)
        dlclose(module_);
}

bool ThresholdSim::setThreshold(int node, int module, int slot, const Slot& values) const
{
    return setThreshold_(node, module, slot, values.level, values.count, values.mode, values.active) == 0;
}

ThresholdSim::Slot ThresholdSim::threshold(int node, int module, int slot) const
{
    // Starts at -1 so that a value the export does not write stands out in a comparison instead of
    // passing for a zero.
    std::array<int, 4> values{-1, -1, -1, -1};
    threshold_(node, module, slot, values.data());
    return {values[0], values[1], values[2], values[3]};
}

bool ThresholdSim::setAlarmMask(int node, int module, int mask) const
{
    return setAlarmMask_(node, module, mask) == 0;
}

int ThresholdSim::alarmMask(int node, int module) const
{
    return alarmMask_(node, module);
}

bool ThresholdSim::setModuleAckFault(int node, int module, int kind, bool persistent) const
{
    return setModuleAckFault_(node, module, kind, persistent ? 1 : 0) == 0;
}

bool ThresholdSim::setQuietChannels(int node, unsigned int mask) const
{
    return setQuietSignal_(node, mask) == 0;
}

bool ThresholdSim::clearSpikes(int node) const
{
    return clearSpikes_(node) == 0;
}

bool ThresholdSim::addSpike(int node, unsigned int firstFrame, unsigned int frames, int channel, int amplitude) const
{
    return addSpike_(node, firstFrame, frames, channel, amplitude) == 0;
}

}  // namespace zvtest
