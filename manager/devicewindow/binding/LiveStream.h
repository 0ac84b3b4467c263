#pragma once

#include <cstdint>

namespace devicewindow {

// The model whose instrument records without a live sample stream: its window draws nothing
// while it acquires.
inline constexpr std::int16_t kModelWithoutLiveStream = 200;

inline bool sendsLiveTraces(std::int16_t model)
{
    return model != kModelWithoutLiveStream;
}

}  // namespace devicewindow
