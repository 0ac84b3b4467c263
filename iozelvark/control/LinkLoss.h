#pragma once

namespace iozelvark {

class EventPoster;
struct EngineState;
struct StreamHooks;

// What the control does once the instrument no longer answers during acquisition: the
// acquisition, the live view and both recordings end in its state, a file being written is
// finished with the blocks that came before the fault, and the host hears that the link is
// lost. Runs on the link thread.
class LinkLoss {
public:
    LinkLoss(EngineState& state, EventPoster& poster, StreamHooks& hooks);

    void endAcquisition();
    // Tells the host that the instrument no longer answers.
    static void announce(EventPoster& poster);

private:
    EngineState& state_;
    EventPoster& poster_;
    StreamHooks& hooks_;
};

}  // namespace iozelvark
