#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace shell {
class LogSink;
}

namespace devicewindow {

class WindowEnginePort;
class PageSink;

// The live and replayed pages of the engine: each channel's page is copied into the one page
// buffer while the window is visible and always acknowledged, so that the engine's reader goes
// on. The traces receive a page whole, every channel and its draw in one go at the last
// channel: between two channel events other events run, and a redraw of the traces among them
// would take the channels already handed over as drawn.
class TracePages {
public:
    struct Window {
        std::function<bool()> isVisible;
        // Log lines of a window begin with its key.
        std::function<QString()> key;
    };

    TracePages(WindowEnginePort& engine, PageSink& sink, shell::LogSink& log, Window window);

    void traceReady(std::int32_t channel, std::int32_t point);
    // A new binding may log a channel without a trace once again.
    void rebind() { channelWithoutTraceLogged_ = false; }
    // Every page handed to the traces goes to watch too, channel by channel; none when empty.
    using PageWatch = std::function<void(std::int32_t channel, const float* samples, std::int32_t count)>;
    void watchPages(PageWatch watch) { pageWatch_ = std::move(watch); }

    // Channel c of the page being gathered stands from c times the page's size.
    const std::vector<float>& sampleBuffer() const { return sampleBuffer_; }
    // Grows the buffer to size floats; it never shrinks.
    void reserveSampleBuffer(std::int32_t size);
    // The frames of every whole page the engine offered, shown or not.
    std::int64_t framesOffered() const { return framesOffered_; }

private:
    // Keeps the channel's page; false when the engine refused it.
    bool copyPage(std::int32_t channel, std::int32_t point);
    void handPage();

    WindowEnginePort& engine_;
    PageSink& sink_;
    shell::LogSink& log_;
    Window window_;
    // Grows to the largest page and is never shrunk, so the steady state allocates nothing.
    std::vector<float> sampleBuffer_;
    // The channels 0 .. gathered_ - 1 of the page being gathered, each of pageSize_ samples.
    std::int32_t gathered_ = 0;
    std::int32_t pageSize_ = 0;
    bool channelWithoutTraceLogged_ = false;
    PageWatch pageWatch_;
    std::int64_t framesOffered_ = 0;
};

}  // namespace devicewindow
