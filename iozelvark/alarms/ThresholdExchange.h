#pragma once

#include <cstdint>

namespace iozelvark {

namespace protocol {
class Link;
}
class ThresholdTables;
struct EngineState;

// The radio addressing of a parameter: its arguments p5 to p8.
struct ParameterAddressing {
    int p5 = 0;
    int p6 = 0;
    int p7 = 0;
    int p8 = 0;
};

// The threshold and alarm-mask exchanges with the instrument and its radio modules, over the
// parameter protocol. Each runs on the link thread, inside the stream's pause bracket.
class ThresholdExchange {
public:
    ThresholdExchange(protocol::Link& link, EngineState& state, ThresholdTables& tables);

    // Reads slots 0..5 of a module into its table, then its mask; false, and nothing sent,
    // for module 0, a module past 64 or an unlinked instrument.
    bool readThreshold(int module);
    // Writes slots 0..5 of a module (0: the linked module's table to every module), lets the
    // instrument take them into use and reads the masks again. Nothing for a module past 64.
    void saveThreshold(int module);
    // The masks of the module or of every active module: the number of active thresholds
    // counted, or the negative number of the module whose query failed.
    int readAlarmMasks(int module);

private:
    int write(int id, int p2, int p3, int p4, ParameterAddressing to);
    int query(int index, ParameterAddressing to);
    std::uint16_t replyWord(int low, int high) const;
    int activeModules() const;
    void storeMask(int module, std::uint16_t mask, std::uint16_t maximum);

    protocol::Link& link_;
    EngineState& state_;
    ThresholdTables& tables_;
};

}  // namespace iozelvark
