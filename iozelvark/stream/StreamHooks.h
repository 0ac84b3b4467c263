#pragma once

#include "iozelvark/stream/TracePages.h"

#include <cstdint>
#include <functional>
#include <span>

namespace iozelvark {

// Where the stream meets the recording, alarm and export work. Each runs on the link thread;
// until its work is built it answers as a control without it does.
struct StreamHooks {
    using Block = std::span<const std::uint16_t>;

    // The trace-file writer's append; its answer is not acted on.
    std::function<int(Block)> appendTRCBlock = [](Block) { return 36; };
    // Live alarm detection; a non-zero answer ends the reader as an error.
    std::function<int(Block)> detectAlarms = [](Block) { return 0; };
    // Frames the stream lost, in their place: the file keeps every later sample at its time.
    std::function<void(std::int64_t frames)> fillLostFrames = [](std::int64_t) {};
    std::function<void()> closeTRCFile = [] {};
    // A new acquisition clears the alarm counters and state and reads the module's counters.
    std::function<void()> prepareAlarms = [] {};
    // Runs the alarm history once when the reader ends after an error.
    std::function<void()> runAlarmHistory = [] {};
    // When the reader ends on an error and the instrument does not answer its status query,
    // before the reading's end is reported.
    std::function<void()> linkLost = [] {};
    // At the boundary before a block of the running stream or of a gap is handed on: the only
    // place a block's own exchanges (a new part of a series) may hold the stream.
    std::function<void()> beforeBlock = [] {};
    // The open live export file's row writer; empty while none is open.
    TracePages::RowSink liveRows;
};

}  // namespace iozelvark
