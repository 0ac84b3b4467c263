#pragma once

namespace platform::d2xx {
class D2xxLibrary;
}

namespace iozelvark {

namespace protocol {
class Link;
}
struct EngineState;
struct StreamHooks;

// The device side of closing, on the link thread: finishes the trace file being recorded,
// empties the input, closes the D2XX handle and drops the link. The export and alarm files
// close with their own parts.
class LinkCloser {
public:
    LinkCloser(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state, StreamHooks& hooks);

    // The device list position the link held, -1 when none; the caller clears its entry on
    // the GUI thread.
    int close();

private:
    const platform::d2xx::D2xxLibrary& library_;
    protocol::Link& link_;
    EngineState& state_;
    StreamHooks& hooks_;
};

}  // namespace iozelvark
