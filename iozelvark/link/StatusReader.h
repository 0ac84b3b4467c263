#pragma once

#include "iozelvark/protocol/WireRecords.h"

#include <cstdint>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
struct EngineState;

// The instrument's StatusBlock and memory size, and the control state derived from them.
// Runs on the link thread.
class StatusReader {
public:
    StatusReader(protocol::Link& link, EngineState& state, EventPoster& poster);

    // 20,2 and its record, a second 20,2 whose answer is drained, then the state; posts the
    // link state and the radio as statusChange.
    int readStatusBlock();
    // Seconds of recording the free memory holds at the current channels and rate, a multiple
    // of the granularity; 0, with infoError posted, when the memory size cannot be read.
    std::int32_t readMemoryDuration();

private:
    int sendRepeatAndDrain();
    void correctModules(protocol::WordSumRecord& record);
    void correctChannels(protocol::WordSumRecord& record);
    void takeAcquisitionState(const protocol::WordSumRecord& record);
    void takeSettings(const protocol::WordSumRecord& record);
    std::int32_t failMemoryRead(int code);

    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
};

}  // namespace iozelvark
