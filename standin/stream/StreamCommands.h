#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace standin {

class Instrument;

// Acquisition and the sample stream: 10,1 starts acquiring after a delay, 4,1 stops it;
// 20,1 starts the stream, 20,0 stops it, 20,3 holds it and 20,4 resumes it, each at the end
// of the current block. Older firmware drops the frames made while held.
class StreamCommands {
public:
    static void install(Instrument& instrument);

    // Makes everything due by now: the confirmation of 10,1, the blocks whose last frame is
    // made, the end of a timed recording.
    static void advance(Instrument& instrument, double now);
    // The simulated time of the next thing advance will do, if any.
    static std::optional<double> nextEventAt(Instrument& instrument, double now);

    static std::uint16_t sample(std::uint32_t frame, int channel);
    static std::uint32_t framesMade(Instrument& instrument, double now);
    // The instrument clock's time as the start of the recording in partition 0's header.
    static void stampStartTime(Instrument& instrument);
    static void endAcquisition(Instrument& instrument);
    // Acquiring since simulated time 0, as if a host had sent 10,1 before the instrument came.
    static void acquireSinceStart(Instrument& instrument);
    // The StreamReply to 20,argument (or another command that starts the stream) with the
    // stream's next frame as its counter.
    static void reply(Instrument& instrument, int argument);

private:
    static bool stream(Instrument& instrument, int argument);
    static bool acquire(Instrument& instrument, int argument);
    static bool stopAcquisition(Instrument& instrument, int argument);
    static void confirm(Instrument& instrument);
    static void startStream(Instrument& instrument);
    static void resumeStream(Instrument& instrument);
    static void finishCurrentBlock(Instrument& instrument);
    static void sendBlock(Instrument& instrument, double arrivalMs);
    static void sendStrays(Instrument& instrument, double upToMs);
    static double blockEndMs(Instrument& instrument);
    static bool timedRecordingOver(Instrument& instrument);
};

}  // namespace standin
