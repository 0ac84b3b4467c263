#pragma once

#include "standin/memory/AlarmHistoryMemory.h"
#include "standin/memory/GapTransferState.h"
#include "standin/instrument/InstrumentClock.h"
#include "standin/instrument/InstrumentFaults.h"
#include "standin/memory/MemoryRecordingState.h"
#include "standin/bus/NodeConfig.h"
#include "standin/instrument/ParameterStore.h"
#include "standin/memory/RangeTransfer.h"
#include "standin/stream/SampleSignal.h"
#include "standin/stream/StreamState.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace standin {

// What the instrument knows about itself; texts at their fixed widths, in reading order.
struct InstrumentState {
    static constexpr std::size_t kRecordWords = 23;

    int model = 0;
    std::vector<std::uint8_t> firmware;
    std::vector<std::uint8_t> serial;
    std::vector<std::uint8_t> nameData;
    std::vector<std::uint8_t> pendingParameter;

    // Data words of the InfoBlock and the StatusBlock; their sums are computed when sent.
    std::array<std::uint16_t, kRecordWords> infoWords{};
    std::array<std::uint16_t, kRecordWords> statusWords{};
    // The InfoBlock reads after an acquisition start until the radio modules are ready, and
    // what is left of them during a start; 0 for none.
    std::uint32_t radioReadyPolls = 0;
    std::uint32_t radioPollsLeft = 0;
    std::vector<std::uint8_t> channelTable;
    // Memory size in 512-byte sectors (18,2) and the clock the host sets (parameters 13-15).
    std::uint32_t memorySectors = 0;
    InstrumentClock clock;
    // Header region of each partition, made when first asked for, with the configured layout
    // of the partitions that have one.
    std::map<int, std::vector<std::uint8_t>> headerRegions;
    std::map<int, NodeConfig::Partition> partitionLayouts;

    // The last packet of each parameter id and the data bytes every acknowledgement carries.
    std::map<int, std::vector<std::uint8_t>> parameters;
    std::array<std::uint8_t, 4> parameterReply{};
    // Thresholds and alarm masks of the instrument and its radio modules.
    ParameterStore thresholds;

    // Sector address of the memory transfer opened by 7,1 and 8,0 with its address packet.
    std::optional<std::uint32_t> transferAddress;
    // The range transfer of a download.
    RangeTransfer range;
    // The gap transfer of synchronised saving.
    GapTransferState gap;
    // Texts received since 30,4.
    std::vector<std::vector<std::uint8_t>> siteTexts;

    // What 38,2 and 12,nn answer.
    AlarmHistoryMemory alarmHistory;
    StreamState stream;
    MemoryRecordingState recording;
    SampleSignal signal;
    InstrumentFaults faults;
    // The next reply to (command, argument) is cut to this many bytes (0: no reply).
    std::map<std::pair<int, int>, std::size_t> cutReplies;
};

}  // namespace standin
