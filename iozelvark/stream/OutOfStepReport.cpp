#include "iozelvark/stream/OutOfStepReport.h"

#include "iozelvark/control/EventPoster.h"
#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark {

namespace {

// A line that stays noisy is named this often at most; what came between is summed up.
constexpr std::chrono::seconds kReportEvery{5};

}  // namespace

void OutOfStepReport::add(std::int64_t frame, std::size_t strayBytes, std::int64_t lostFrames)
{
    if (faults_ == 0)
        frame_ = frame;
    ++faults_;
    strayBytes_ += strayBytes;
    lostFrames_ += lostFrames;
    if (std::chrono::steady_clock::now() >= nextReportAt_)
        flush();
}

void OutOfStepReport::flush()
{
    if (faults_ == 0)
        return;
    poster_.postLog(QStringLiteral("Stream out of step before frame %1: %2 bytes dropped, %3 frames lost").arg(frame_).arg(strayBytes_).arg(lostFrames_), 0);
    if (faults_ > 1)
        poster_.postLog(QStringLiteral("Stream: the line stays noisy, out of step %1 times from frame %2").arg(faults_).arg(frame_), 0);
    poster_.post(EngineEvent::infoError(protocol::kResultWrongReply, 0));
    faults_ = 0;
    frame_ = 0;
    strayBytes_ = 0;
    lostFrames_ = 0;
    nextReportAt_ = std::chrono::steady_clock::now() + kReportEvery;
}

}  // namespace iozelvark
