#pragma once

#include <QDateTime>

#include <cstdint>

namespace iozelvark {

namespace protocol {
class Link;
}
class ChannelModel;
class EventPoster;
class InstrumentSettings;
class StatusReader;
class StreamReader;
class TransmissionPause;
struct EngineState;
struct StreamHooks;

// Starting and stopping acquisition on the instrument, as jobs of the link thread that run at
// a block boundary outside the pause bracket. Each reports only through posted events.
class Acquisition {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        StatusReader& status;
        InstrumentSettings& settings;
        StreamReader& reader;
        TransmissionPause& pause;
        ChannelModel& channels;
        StreamHooks& hooks;
    };

    explicit Acquisition(Parts parts);

    // now: the local time at which the host asked; it names the recording.
    void threadStartAcquire(const QDateTime& now);
    void threadStopAcquire();

private:
    enum class Step { Go, End };

    Step stopStreamAndReadInfo();
    Step checkAlreadyAcquiring(int& linkState);
    Step prepareRecording(const QDateTime& now);
    Step waitForConfirmation(int& polls);
    Step readRecordingState();
    void waitForModules(int& polls);
    Step checkModules();
    void confirmAcquiring();
    void fail(int status);
    std::uint16_t infoWord(std::size_t word) const;
    void post(int statusLink, int status);

    Parts parts_;
};

}  // namespace iozelvark
