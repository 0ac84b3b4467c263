/*
 * Copies a page of samples from the engine to the sink, one channel at a call, and draws once the
 * last channel is in. traceReady checks the window and the channel and logs failures; copyPage
 * fetches into one buffer that is reused between pages. On every path the engine is told that the
 * page is done with.
 */
#include "manager/devicewindow/TracePages.h"

#include "manager/devicewindow/EnginePort.h"
#include "manager/devicewindow/PageSink.h"
#include "manager/shell/LogSink.h"

#include <QScopeGuard>

#include <exception>

namespace devicewindow {

TracePages::TracePages(EnginePort& engine, PageSink& sink, shell::LogSink& log, Window window)
    : engine_(engine), sink_(sink), log_(log), window_(std::move(window))
{
}

void TracePages::traceReady(std::int32_t channel, std::int32_t point)
{
    // Set up before the first check, so a hidden window, an unknown channel or a failed copy still
    // acknowledges the page.
    const auto acknowledge = qScopeGuard([this] { engine_.endPlotTraces(); });
    if (!window_.isVisible())
        return;
    if (channel < 0 || channel >= sink_.numTraces()) {
        // One flag serves all channels, so only the first such page is logged.
        if (!channelWithoutTraceLogged_)
            log_.addLogLine(window_.key() + QStringLiteral("page of channel %1 without a trace").arg(channel));
        channelWithoutTraceLogged_ = true;
        return;
    }
    try {
        copyPage(channel, point);
    } catch (const std::exception& failure) {
        log_.addLogLine(window_.key() + QStringLiteral("page of channel %1 not drawn: %2")
                                            .arg(channel)
                                            .arg(QString::fromUtf8(failure.what())));
    }
}

void TracePages::reserveSampleBuffer(std::int32_t size)
{
    // The buffer only grows, so it may be longer than the page; copyPage therefore passes on size
    // samples, not the whole buffer.
    if (size > 0 && sampleBuffer_.size() < static_cast<std::size_t>(size))
        sampleBuffer_.resize(static_cast<std::size_t>(size));
}

void TracePages::copyPage(std::int32_t channel, std::int32_t point)
{
    const std::int32_t size = engine_.sizeSlot();
    if (size <= 0)
        return;
    reserveSampleBuffer(size);
    // A refused page (one of a replay that a later request superseded) is not drawn: the buffer
    // would still hold the previous page.
    if (!engine_.getSamples(channel, point, sampleBuffer_.data(), static_cast<std::int32_t>(sampleBuffer_.size())))
        return;
    sink_.addSamples(channel, sampleBuffer_.data(), size);
    // With 3 channels, it is channel 2 that triggers the drawing.
    if (channel == engine_.channels() - 1)
        sink_.drawSlot();
}

}  // namespace devicewindow
