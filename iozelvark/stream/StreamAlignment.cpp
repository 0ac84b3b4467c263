#include "iozelvark/stream/StreamAlignment.h"

#include <algorithm>

namespace iozelvark {

void StreamAlignment::reset(std::size_t blockBytes, std::size_t queued, bool queuedInStep)
{
    blockBytes_ = std::max<std::size_t>(blockBytes, 1);
    read_ = 0;
    clean_ = queuedInStep ? queued - queued % blockBytes_ : 0;
    lastQueued_ = queued;
    rest_ = 0;
    faultEnd_ = 0;
    confirmations_ = 0;
}

StreamAlignment::Verdict StreamAlignment::judge(std::size_t queued)
{
    read_ += blockBytes_;
    // Bytes came in while the block was read when the queue lost less than the block.
    const bool arrived = queued + blockBytes_ > lastQueued_;
    const Verdict verdict = observe(queued);
    // The rest seen before, kept while bytes arrived after it was first seen.
    if (verdict == Verdict::Doubtful && arrived && faultEnd_ < read_ + queued)
        ++confirmations_;
    lastQueued_ = queued;
    return verdict == Verdict::Doubtful && confirmations_ >= kConfirmations ? Verdict::Suspect : verdict;
}

StreamAlignment::Verdict StreamAlignment::recheck(std::size_t queued)
{
    const std::size_t suspect = rest_;
    const Verdict verdict = observe(queued);
    lastQueued_ = queued;
    if (verdict == Verdict::InStep)
        return verdict;
    return rest_ == suspect ? Verdict::OutOfStep : Verdict::Doubtful;
}

StreamAlignment::Verdict StreamAlignment::judgeQuiet(std::size_t queued)
{
    const Verdict verdict = observe(queued);
    lastQueued_ = queued;
    return verdict == Verdict::InStep ? verdict : Verdict::OutOfStep;
}

StreamAlignment::Verdict StreamAlignment::observe(std::size_t queued)
{
    const std::size_t rest = queued % blockBytes_;
    if (rest == 0 && rest_ == 0) {
        read_ = 0;
        clean_ = queued;
        return Verdict::InStep;
    }
    if (rest == 0) {
        // The rest went: a block was on its way, and what was read is in step.
        reset(blockBytes_, queued);
        return Verdict::InStep;
    }
    if (rest != rest_) {
        rest_ = rest;
        faultEnd_ = read_ + queued;
        confirmations_ = 0;
    }
    return Verdict::Doubtful;
}

StreamAlignment::Split StreamAlignment::split() const
{
    Split split;
    split.clean = std::min(clean_, faultEnd_ - rest_);
    split.faultEnd = faultEnd_;
    split.stray = rest_;
    const std::size_t beyond = faultEnd_ > read_ + rest_ ? faultEnd_ - read_ - rest_ : 0;
    split.toRead = rest_ + (beyond + blockBytes_ - 1) / blockBytes_ * blockBytes_;
    return split;
}

}  // namespace iozelvark
