#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

// The instrument's 48-byte status records: 24 little-endian words, the last one the sum of
// the others modulo 65,536.
class WordSumRecord {
public:
    static constexpr std::size_t kWords = 24;
    static constexpr std::size_t kSumWord = kWords - 1;

    void setWord(std::size_t index, std::uint16_t value);
    // sumOffset spoils the sum on purpose; 0 sends it right.
    std::vector<std::uint8_t> bytes(int sumOffset = 0) const;

private:
    std::array<std::uint16_t, kWords> words_{};
};

}  // namespace standin
