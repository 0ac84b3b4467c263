#pragma once
// The bytes of a packed record, for reading it from a file or writing it to one as it lies.

#include <cstdint>
#include <span>
#include <type_traits>

namespace shared {

template <typename Record>
std::span<std::uint8_t, sizeof(Record)> bytesOf(Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::span<std::uint8_t, sizeof(Record)>(reinterpret_cast<std::uint8_t*>(&record), sizeof record);
}

template <typename Record>
std::span<const std::uint8_t, sizeof(Record)> bytesOf(const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::span<const std::uint8_t, sizeof(Record)>(reinterpret_cast<const std::uint8_t*>(&record), sizeof record);
}

}  // namespace shared
