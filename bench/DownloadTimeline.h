#pragma once

#include "LineStamps.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zvbench {

// What a download verb printed, read as a timeline: when the command started, when the first
// and the last block were written and when the file was closed, with the bytes of the file and
// of its first block.
struct DownloadTimeline {
    // The lines a road prints: its start, each block with the bytes still to come, its end.
    struct Marks {
        std::string start;
        std::string block;
        std::string closed;
    };

    LineStamps::Line start;
    LineStamps::Line firstBlock;
    LineStamps::Line lastBlock;
    LineStamps::Line closed;
    std::uint64_t fileBytes = 0;
    std::uint64_t firstBlockBytes = 0;
    std::string file;

    static std::optional<DownloadTimeline> read(const LineStamps& stamps, const Marks& marks);

    // Bytes per second of link time from the end of the first block to the end of the last.
    double transferRate() const;
    // Real seconds from the start to the first block, less the first block's own link time.
    double secondsBeforeFirstBlock(double realBytesPerSecond) const;
    double secondsAfterLastBlock() const;
    double linkSeconds() const;
};

}  // namespace zvbench
