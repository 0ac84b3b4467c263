#pragma once

namespace platform::d2xx {
class D2xxLibrary;
}

namespace iozelvark {

namespace protocol {
class Link;
}
struct EngineState;

// The device side of closing, on the link thread: empties the input, closes the D2XX handle
// and drops the link. The trace, export and alarm files close with their own parts.
class LinkCloser {
public:
    LinkCloser(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state);

    // The device list position the link held, -1 when none; the caller clears its entry on
    // the GUI thread.
    int close();

private:
    const platform::d2xx::D2xxLibrary& library_;
    protocol::Link& link_;
    EngineState& state_;
};

}  // namespace iozelvark
