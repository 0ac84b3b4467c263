#pragma once

#include "iozelvark/protocol/WireRecords.h"

namespace iozelvark::protocol {

class Link;
struct DeviceState;

inline constexpr int kFirstFirmwareWithChannelTable = 20131014;
// Firmware from this date sends the frames made while the stream was held.
inline constexpr int kFirstFirmwareWithBacklog = 20130917;

// Sends (command, argument) and reads a 48-byte word-sum record into record; record keeps
// its value unless the reply arrives whole with a matching sum.
int readWordSumRecord(Link& link, int command, int argument, WordSumRecord& record);

// The InfoBlock (1,0).
int readInfoBlock(Link& link, DeviceState& state);

// The instrument's 32 channel descriptors (31,1) into the header's channel table.
int readChannelBlock(Link& link, DeviceState& state);

// True when the first descriptor's digital maximum is 0: the instrument keeps no table.
bool channelTableEmpty(const DeviceState& state);

}  // namespace iozelvark::protocol
