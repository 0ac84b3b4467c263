#pragma once

#include <cstdint>
#include <optional>

namespace standin {

class Instrument;

// Recording into the instrument's memory: 10,2 starts it in the current partition (0) after a
// delay, while acquiring. The frame count starts again with the recording, so the stream's
// frame f is the recording's frame f and lies at byte f x frame of partition 0's ring; A
// follows the frames made, frame-exact, and W the next write sector once the ring has wrapped.
// When the acquisition ends, the recording stays in the partition of the current site (StatusBlock
// word 14), header and start time with it, and the next site becomes the current one, so that
// the site before the current one holds the recording just made.
class MemoryRecording {
public:
    // 10,2; false for another argument.
    static bool start(Instrument& instrument, int argument);
    // Recording from the acquisition's own start (10,1 with the radio on).
    static void begin(Instrument& instrument);
    // The instrument acquires and records since frames frames ago, as if the host had started
    // both before it came.
    static void join(Instrument& instrument, std::uint32_t frames);

    // Carries out a start that is due and brings A and W up to the frames made by now.
    static void advance(Instrument& instrument, double now);
    static std::optional<double> nextEventAt(Instrument& instrument);

private:
    static void confirm(Instrument& instrument, double startMs);
    static void keepInCurrentSite(Instrument& instrument);
    static void dropAcquisition(Instrument& instrument);
    static void prepareRing(Instrument& instrument);
    static void followFrames(Instrument& instrument, double now);
};

}  // namespace standin
