#pragma once
// Packets and fixed-size replies live in shared/ so that the bridge reads them without the engine.

#include "shared/WireRecords.h"

namespace iozelvark::protocol {

using shared::AddressPacket;
using shared::ChannelTable;
using shared::kSectorSize;
using shared::makeAddressPacket;
using shared::makeParameterPacket;
using shared::makeTextPacket;
using shared::MemoryReply;
using shared::ParameterAck;
using shared::ParameterPacket;
using shared::rangePacketTemplate;
using shared::RangePacket;
using shared::SectorReplyHead;
using shared::SerialText;
using shared::StreamReply;
using shared::TextPacket;
using shared::VersionText;
using shared::WordSumRecord;

}  // namespace iozelvark::protocol
