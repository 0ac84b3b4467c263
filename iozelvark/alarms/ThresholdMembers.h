#pragma once

#include <cstdint>

namespace iozelvark {

class ThresholdTables;
struct EngineState;

// The host's getters and setters of the threshold entries and the mask readers. A slot outside
// 0..15 or a module outside 0..64 is ignored by the setters and answers 0 from the getters.
class ThresholdMembers {
public:
    ThresholdMembers(ThresholdTables& tables, const EngineState& state);

    bool getAlarmActiveChannel(int module, int slot) const;
    void setAlarmActiveChannel(int module, int slot, std::int16_t active);
    std::int16_t getAlarmMode(int module, int slot) const;
    void setAlarmMode(int module, int slot, std::int16_t mode);
    std::int32_t getAlarmCount(int module, int slot) const;
    void setAlarmCount(int module, int slot, std::int32_t count);
    std::int32_t getAlarmLevel(int module, int slot) const;
    // The low 16 bits, clamped to the instrument's 15.
    void setAlarmLevel(int module, int slot, std::int32_t level);

    // The host counts modules from 0; with the radio off the first entry answers.
    std::int32_t getAlarmMask(int module) const;
    std::int32_t getAlarmMax(int module) const;

private:
    template <typename Edit>
    void edit(int module, int slot, Edit change);
    template <typename Read>
    std::int32_t read(int module, int slot, Read field) const;
    bool maskEntry(int module, int& row, int& column) const;

    ThresholdTables& tables_;
    const EngineState& state_;
};

}  // namespace iozelvark
