#pragma once
// The four site texts an instrument keeps in its site block. In memory they are in reading
// order; on the instrument and in trace headers the 88 bytes are word-swapped.

#include <array>
#include <cstddef>
#include <string_view>

namespace shared {

#pragma pack(push, 1)
struct NameData {
    static constexpr std::size_t kTextSize = 22;
    using Text = std::array<char, kTextSize>;

    Text site;
    Text alias;
    Text group;
    Text code;

    // Blank-padded (or cut) to the field width, never terminated.
    static constexpr Text makeText(std::string_view text)
    {
        Text out{};
        for (std::size_t i = 0; i < kTextSize; ++i)
            out[i] = i < text.size() ? text[i] : ' ';
        return out;
    }

    // What the engine assumes when the instrument's site block carries no title.
    static constexpr NameData defaults()
    {
        return NameData{makeText("SITE NAME"), makeText("COUNTRY NAME"), makeText("001 1"),
                        makeText("01-01-2000")};
    }

    friend constexpr bool operator==(const NameData&, const NameData&) = default;
};
#pragma pack(pop)

static_assert(sizeof(NameData) == 88);

}  // namespace shared
