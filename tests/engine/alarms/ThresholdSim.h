/*
 * Lets a test plant thresholds, masks, ack faults and spikes in the simulator and read back what
 * the instrument ended up with, without going through the control under test. The methods are
 * const because they change the library's state and nothing in this object.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zvtest {

// The simulated instruments' thresholds, alarm masks and alarm signals (standin/exports/SimControl.h),
// resolved from the library the D2XX loader opened.
class ThresholdSim {
public:
    ThresholdSim();
    ~ThresholdSim();
    // The destructor closes module_, so a copy would close the same handle a second time.
    ThresholdSim(const ThresholdSim&) = delete;
    ThresholdSim& operator=(const ThresholdSim&) = delete;

    bool loaded() const { return loaded_; }

    // Level, count, mode, active is also the order in which the exports take and return the
    // values, so threshold() can fill a Slot by position.
    struct Slot {
        int level = 0;
        int count = 0;
        int mode = 0;
        int active = 0;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    bool setThreshold(int node, int module, int slot, const Slot& values) const;
    Slot threshold(int node, int module, int slot) const;
    bool setAlarmMask(int node, int module, int mask) const;
    int alarmMask(int node, int module) const;
    bool setModuleAckFault(int node, int module, int kind, bool persistent) const;
    bool setQuietChannels(int node, unsigned int mask) const;
    bool addSpike(int node, unsigned int firstFrame, unsigned int frames, int channel, int amplitude) const;
    bool clearSpikes(int node) const;

private:
    void* module_ = nullptr;
    bool loaded_ = false;
    int (*setThreshold_)(int, int, int, int, int, int, int) = nullptr;
    int (*threshold_)(int, int, int, int*) = nullptr;
    int (*setAlarmMask_)(int, int, int) = nullptr;
    int (*alarmMask_)(int, int) = nullptr;
    int (*setModuleAckFault_)(int, int, int, int) = nullptr;
    int (*setQuietSignal_)(int, unsigned int) = nullptr;
    int (*addSpike_)(int, unsigned int, unsigned int, int, int) = nullptr;
    int (*clearSpikes_)(int) = nullptr;
};

}  // namespace zvtest
