#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace iozelvark {

// Where the trace-file writer meets the live ASCII export and the live alarm detection. Each
// runs on the link thread; until its work is built it does nothing.
struct RecordingHooks {
    // A new trace file or continuation part: the live export starts its ".dat" anew for it.
    std::function<void(const std::string& tracePath)> startLiveExport = [](const std::string&) {};
    // Whether the live export's file is open.
    std::function<bool()> liveExportOpen = [] { return false; };
    // The zero fill's span as rows of zeros, for this many samples.
    std::function<void(std::int64_t samples)> zeroRows = [](std::int64_t) {};
    // The trace file closed after this many seconds of samples: the export finishes its header
    // and closes.
    std::function<void(double durationSeconds)> finishLiveExport = [](double) {};
    // A new trace file clears the live detection's current alarm.
    std::function<void()> clearCurrentAlarm = [] {};
    // A write error ended the file of a Save that started the instrument's recording into its
    // memory, which is to end too. Called inside the stream's reading: it only queues that work.
    std::function<void()> endMemoryRecordingOfSave = [] {};
};

}  // namespace iozelvark
