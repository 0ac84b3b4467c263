/*
 * Gathers the stream's losses and writes them to the log in batches. Faults, frames not sent and
 * frames left out add to running totals, and each addition then asks whether five seconds have
 * passed since the last report. If so, flush posts the totals and clears them; if not, they wait
 * for the next loss or a direct call of flush, as no timer runs here.
 */
#include "iozelvark/stream/OutOfStepReport.h"

#include "iozelvark/control/EventPoster.h"
#include "iozelvark/protocol/ResultCode.h"

#include <QString>

#include <algorithm>

namespace iozelvark {

namespace {

// A line that stays noisy is named this often at most; what came between is summed up.
constexpr std::chrono::seconds kReportEvery{5};

}  // namespace

void OutOfStepReport::Range::widen(std::int64_t first, std::int64_t end)
{
    // An empty range has from at 0, so taking the minimum there would stretch it back to frame 0.
    from = any() ? std::min(from, first) : first;
    to = std::max(to, end);
}

void OutOfStepReport::add(std::int64_t frame, std::size_t strayBytes, std::int64_t lostFrames)
{
    // Only the first fault since the last report gives the frame; later ones just add to the
    // totals.
    if (faults_ == 0)
        frame_ = frame;
    ++faults_;
    strayBytes_ += strayBytes;
    lostFrames_ += lostFrames;
    noted();
}

void OutOfStepReport::notSent(std::int64_t from, std::int64_t to, std::int64_t frames)
{
    addTo(notSent_, from, to, frames);
}

void OutOfStepReport::leftOut(std::int64_t from, std::int64_t to, std::int64_t frames)
{
    addTo(leftOut_, from, to, frames);
}

void OutOfStepReport::addTo(Range& range, std::int64_t from, std::int64_t to, std::int64_t frames)
{
    if (to <= from || frames <= 0)
        return;
    range.widen(from, to);
    range.frames += frames;
    noted();
}

void OutOfStepReport::noted()
{
    if (std::chrono::steady_clock::now() >= nextReportAt_)
        flush();
}

QString OutOfStepReport::framesAndTimes(const Range& range) const
{
    // The end is exclusive, so the last frame is one less, while the time is that of the end
    // itself: 0 up to 1000 at rate 500 reads frames 0-999 (0.000 s to 2.000 s).
    const QString frames = QStringLiteral("frames %1-%2").arg(range.from).arg(range.to - 1);
    if (rate_ <= 0)
        return frames;
    const auto seconds = [this](std::int64_t frame) { return QString::number(static_cast<double>(frame) / rate_, 'f', 3); };
    return frames + QStringLiteral(" (%1 s to %2 s)").arg(seconds(range.from), seconds(range.to));
}

void OutOfStepReport::flush()
{
    const bool any = faults_ > 0 || notSent_.any() || leftOut_.any();
    if (!any)
        return;
    if (faults_ > 0)
        poster_.postLog(QStringLiteral("Stream out of step before frame %1: %2 bytes dropped, %3 frames lost").arg(frame_).arg(strayBytes_).arg(lostFrames_), 0);
    if (faults_ > 1)
        poster_.postLog(QStringLiteral("Stream: the line stays noisy, out of step %1 times from frame %2").arg(faults_).arg(frame_), 0);
    if (notSent_.any())
        poster_.postLog(QStringLiteral("Stream: %1 hold %2 frames more than the instrument sent").arg(framesAndTimes(notSent_)).arg(notSent_.frames), 0);
    if (leftOut_.any())
        poster_.postLog(QStringLiteral("Stream: %1 left out at the end, %2 frames that nothing after them could tell from bytes the instrument did not send").arg(framesAndTimes(leftOut_)).arg(leftOut_.frames), 0);
    // One event stands for the whole batch, however many lines were logged.
    poster_.post(EngineEvent::infoError(protocol::kResultWrongReply, 0));
    faults_ = 0;
    frame_ = 0;
    strayBytes_ = 0;
    lostFrames_ = 0;
    notSent_ = {};
    leftOut_ = {};
    nextReportAt_ = std::chrono::steady_clock::now() + kReportEvery;
}

}  // namespace iozelvark
