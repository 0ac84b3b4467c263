/*
 * Binds the simulator's two alarm memory functions at construction and passes the tests' vectors
 * to them as pointers and lengths, turning a zero result into true.
 */
#include "tests/engine/alarms/AlarmHistorySim.h"

#include "tests/support/SimFixture.h"

#include <dlfcn.h>

namespace zvtest {

AlarmHistorySim::AlarmHistorySim() : module_(dlopen(SimFixture::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL))
{
    // On failure both function pointers stay null and loaded() stays false.
    if (!module_)
        return;
    setAlarmBuffer_ = reinterpret_cast<decltype(setAlarmBuffer_)>(dlsym(module_, "ZvSim_SetAlarmBuffer"));
    setAlarmEntries_ = reinterpret_cast<decltype(setAlarmEntries_)>(dlsym(module_, "ZvSim_SetAlarmEntries"));
    loaded_ = setAlarmBuffer_ && setAlarmEntries_;
}

AlarmHistorySim::~AlarmHistorySim()
{
    if (module_)
        dlclose(module_);
}

bool AlarmHistorySim::setAlarmBuffer(int node, const std::vector<std::uint16_t>& words) const
{
    return setAlarmBuffer_(node, words.data(), static_cast<int>(words.size())) == 0;
}

bool AlarmHistorySim::setAlarmEntries(int node, const std::vector<Entry>& entries) const
{
    // Keys and masks travel as two parallel arrays, in which the same index belongs to the same
    // entry.
    std::vector<unsigned int> keys;
    std::vector<unsigned short> masks;
    for (const Entry& entry : entries) {
        keys.push_back(entry.key);
        masks.push_back(entry.mask);
    }
    return setAlarmEntries_(node, keys.data(), masks.data(), static_cast<int>(entries.size())) == 0;
}

}  // namespace zvtest
