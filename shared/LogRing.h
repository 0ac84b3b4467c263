#pragma once
// The ring of log text the program owns and the bridge writes into: each text is a run of bytes
// at (index + i) modulo kSize, announced with its unwrapped start index and its length. No
// records, no terminators.

#include <array>
#include <cstddef>

namespace shared {

#pragma pack(push, 1)
struct LogRing {
    static constexpr std::size_t kSize = 2048;
    static_assert((kSize & (kSize - 1)) == 0, "readers wrap with a mask");

    std::array<char, kSize> bytes;
};
#pragma pack(pop)

static_assert(sizeof(LogRing) == 2048);

}  // namespace shared
