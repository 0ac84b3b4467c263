#pragma once

#include <array>
#include <cstdint>

namespace bridge {

// The 224-byte site buffer of setSite and getSite; nothing else in the bridge reads it.
class SiteText {
public:
    static constexpr std::size_t kSize = 224;

    // NULL gives "Site Default"; a text of at most 223 characters is copied and its length
    // returned; a longer one keeps its first 224 bytes and gives 0.
    std::int32_t set(const char* text);
    void copyTo(char* out) const;
    void clear();

private:
    std::array<char, kSize> bytes_{};
};

}  // namespace bridge
