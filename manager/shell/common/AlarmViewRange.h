#pragma once

#include <cstdint>

namespace shell {

// The alarm view range the bridge writes when a range of an alarm file is read: three 32-bit
// values, owned by the program for the whole run.
#pragma pack(push, 1)
struct AlarmViewRange {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t extra = 0;
};
#pragma pack(pop)

static_assert(sizeof(AlarmViewRange) == 12);

}  // namespace shell
