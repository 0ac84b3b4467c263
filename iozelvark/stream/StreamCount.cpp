#include "iozelvark/stream/StreamCount.h"

#include <algorithm>
#include <cstdlib>

namespace iozelvark {

StreamCount::Verdict StreamCount::take(std::int32_t counter, std::int64_t read, std::int64_t doubtFrames, bool backlog,
                                       std::int64_t reach)
{
    countedAt_ = counter;
    Verdict verdict;
    const std::int64_t off = std::int64_t{counter} - read;
    if (std::abs(off) > reach) {
        // Nothing the reader holds can be checked against such a counter: the stream goes on
        // from it, and what is in doubt is lost.
        verdict.dropDoubt = doubtFrames > 0;
        verdict.lost = doubtFrames;
        verdict.passed = off;
        return verdict;
    }
    if (off < 0) {
        verdict.dropDoubt = doubtFrames > 0;
        verdict.foreign = -off;
        verdict.lost = std::max<std::int64_t>(doubtFrames + off, 0);
        verdict.handedForeign = std::max<std::int64_t>(-off - doubtFrames, 0);
        return verdict;
    }
    verdict.certified = true;
    if (backlog)
        verdict.missing = off;
    else
        verdict.passed = off;
    return verdict;
}

}  // namespace iozelvark
