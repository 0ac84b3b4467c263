#pragma once

#include <cstdint>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
class StreamReader;
struct EngineState;

// threadSavingOnZelvark: starts a recording in the instrument's memory, or joins the one it
// is making, as a job of the link thread (outside the stream's pause: it stops the stream and
// starts it again). Reports only through posted events.
class MemoryRecordingJob {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        StreamReader& reader;
    };

    explicit MemoryRecordingJob(const Parts& parts);

    // True when the instrument records into its memory for this control.
    bool threadSavingOnZelvark();
    // Whether the PC file of the recording starts empty, as the last run decided.
    bool newRecording() const { return newRecording_; }

private:
    bool readInfo();
    bool joinRecording();
    bool startRecording();
    bool waitForRecording();
    void nameRecording();
    void normaliseSite();
    std::uint16_t infoWord(std::size_t word) const;
    bool fail(int status);

    Parts parts_;
    bool newRecording_ = true;
};

}  // namespace iozelvark
