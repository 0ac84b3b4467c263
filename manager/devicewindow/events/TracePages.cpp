#include "manager/devicewindow/events/TracePages.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/events/PageSink.h"
#include "manager/shell/log/LogSink.h"

#include <QScopeGuard>

#include <exception>

namespace devicewindow {

TracePages::TracePages(WindowEnginePort& engine, PageSink& sink, shell::LogSink& log, Window window)
    : engine_(engine), sink_(sink), log_(log), window_(std::move(window))
{
}

void TracePages::traceReady(std::int32_t channel, std::int32_t point)
{
    const auto acknowledge = qScopeGuard([this] { engine_.endPlotTraces(); });
    if (channel == 0)
        gathered_ = 0;
    if (channel == engine_.channels() - 1)
        framesOffered_ += engine_.sizeSlot();
    if (!window_.isVisible())
        return;
    if (channel < 0 || channel >= sink_.numTraces()) {
        if (!channelWithoutTraceLogged_)
            log_.addLogLine(window_.key() + QStringLiteral("page of channel %1 without a trace").arg(channel));
        channelWithoutTraceLogged_ = true;
        return;
    }
    try {
        // A page with a channel missing (hidden meanwhile, or refused) is not drawn.
        if (channel == gathered_ && copyPage(channel, point))
            ++gathered_;
        if (channel == engine_.channels() - 1 && gathered_ == channel + 1)
            handPage();
    } catch (const std::exception& failure) {
        log_.addLogLine(window_.key() + QStringLiteral("page of channel %1 not drawn: %2")
                                            .arg(channel)
                                            .arg(QString::fromUtf8(failure.what())));
    }
}

void TracePages::reserveSampleBuffer(std::int32_t size)
{
    if (size > 0 && sampleBuffer_.size() < static_cast<std::size_t>(size))
        sampleBuffer_.resize(static_cast<std::size_t>(size));
}

// The traces take the same number of samples each between two draws, so every channel of a
// page has the size of its first.
bool TracePages::copyPage(std::int32_t channel, std::int32_t point)
{
    const std::int32_t size = engine_.sizeSlot();
    if (size <= 0 || (channel > 0 && size != pageSize_))
        return false;
    pageSize_ = size;
    const auto offset = static_cast<std::size_t>(channel) * static_cast<std::size_t>(size);
    const auto end = offset + static_cast<std::size_t>(size);
    if (sampleBuffer_.size() < end)
        sampleBuffer_.resize(end);
    // A refused page (one of a replay that a later request superseded) is not drawn: the buffer
    // would still hold the previous page.
    return engine_.getSamples(channel, point, sampleBuffer_.data() + offset, size);
}

void TracePages::handPage()
{
    const std::int32_t channels = gathered_;
    gathered_ = 0;
    for (std::int32_t channel = 0; channel < channels; ++channel)
        sink_.addSamples(channel, sampleBuffer_.data() + static_cast<std::size_t>(channel) * pageSize_, pageSize_);
    sink_.drawSlot();
    // A copy: the watch may end the watching.
    if (const PageWatch watch = pageWatch_) {
        for (std::int32_t channel = 0; channel < channels; ++channel)
            watch(channel, sampleBuffer_.data() + static_cast<std::size_t>(channel) * pageSize_, pageSize_);
    }
}

}  // namespace devicewindow
