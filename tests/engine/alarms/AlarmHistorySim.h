/*
 * Lets a test fill the simulated instruments' alarm memory through two functions looked up at run
 * time. The setters call them without a check, so ask loaded() first.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace zvtest {

// The simulated instruments' alarm memory (standin/exports/SimControl.h), resolved from the library
// the D2XX loader opened.
class AlarmHistorySim {
public:
    struct Entry {
        std::uint32_t key = 0;
        std::uint16_t mask = 0;
    };

    AlarmHistorySim();
    ~AlarmHistorySim();
    // A copy would close the same library handle again in its destructor.
    AlarmHistorySim(const AlarmHistorySim&) = delete;
    AlarmHistorySim& operator=(const AlarmHistorySim&) = delete;

    bool loaded() const { return loaded_; }
    bool setAlarmBuffer(int node, const std::vector<std::uint16_t>& words) const;
    bool setAlarmEntries(int node, const std::vector<Entry>& entries) const;

private:
    void* module_ = nullptr;
    bool loaded_ = false;
    int (*setAlarmBuffer_)(int, const unsigned short*, int) = nullptr;
    int (*setAlarmEntries_)(int, const unsigned int*, const unsigned short*, int) = nullptr;
};

}  // namespace zvtest
