#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace shell {
class LogSink;
}

namespace devicewindow {

class EnginePort;
class PageSink;

// The live and replayed pages of the engine: each is copied into the one page buffer and
// handed to the traces while the window is visible, and always acknowledged, so that the
// engine's reader goes on.
class TracePages {
public:
    struct Window {
        std::function<bool()> isVisible;
        // Log lines of a window begin with its key.
        std::function<QString()> key;
    };

    TracePages(EnginePort& engine, PageSink& sink, shell::LogSink& log, Window window);

    void traceReady(std::int32_t channel, std::int32_t point);
    // A new binding may log a channel without a trace once again.
    void rebind() { channelWithoutTraceLogged_ = false; }

    const std::vector<float>& sampleBuffer() const { return sampleBuffer_; }
    // Grows the buffer to size floats; it never shrinks.
    void reserveSampleBuffer(std::int32_t size);

private:
    void copyPage(std::int32_t channel, std::int32_t point);

    EnginePort& engine_;
    PageSink& sink_;
    shell::LogSink& log_;
    Window window_;
    // Grows to the largest page and is never shrunk, so the steady state allocates nothing.
    std::vector<float> sampleBuffer_;
    bool channelWithoutTraceLogged_ = false;
};

}  // namespace devicewindow
