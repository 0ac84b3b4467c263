/*
 * Merges added spans into one until take hands it over and leaves none.
 */
#include "iozelvark/stream/UncheckedSpan.h"

#include <algorithm>
#include <utility>

namespace iozelvark {

void UncheckedSpan::add(std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return;
    // 10 to 20, then 30 to 40, gives 10 to 40.
    if (span_)
        span_->to = std::max(span_->to, to);
    else
        span_ = Span{from, to};
}

std::optional<UncheckedSpan::Span> UncheckedSpan::take()
{
    return std::exchange(span_, std::nullopt);
}

}  // namespace iozelvark
