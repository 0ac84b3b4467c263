/*
 * Works out the group text and number of a series' next part from the current group, by splitting
 * it after its third character.
 */
#include "iozelvark/recording/GroupText.h"

#include "iozelvark/protocol/Identity.h"

#include <limits>
#include <string>
#include <string_view>

namespace iozelvark {

namespace {

constexpr std::size_t kPrefixSize = 3;
constexpr char kFirstPart[] = "001 1";

}  // namespace

GroupText nextGroupText(const shared::NameData::Text& group)
{
    const std::string_view text(group.data(), group.size());
    const std::string_view prefix = text.substr(0, kPrefixSize);
    const std::int32_t current = protocol::digitsToNumber(text.substr(kPrefixSize));
    // The largest number stays as it is, since adding one would overflow.
    const std::int32_t part = current < std::numeric_limits<std::int32_t>::max() ? current + 1 : current;
    if (protocol::digitsToNumber(prefix) != 1)
        return {shared::NameData::makeText(kFirstPart), part};
    // "001 7" splits into "001" and 7, which gives "001 8" and part 8.
    return {shared::NameData::makeText(std::string(prefix) + " " + std::to_string(part)), part};
}

}  // namespace iozelvark
