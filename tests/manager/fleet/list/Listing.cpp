/*
 * Builds device-list records from a few entries, each written at its own position, and the padded
 * serial text to compare cells with.
 */
#include "tests/manager/fleet/list/Listing.h"

#include <algorithm>

namespace fleettest {

namespace {

// The field is filled with blanks first and gets no terminating NUL; a longer text is cut. "AB/12"
// in 16 characters is followed by eleven blanks.
template <std::size_t Width>
void putText(std::array<char, Width>& field, const std::string& text)
{
    field.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), Width), field.begin());
}

}  // namespace

shared::DevicesInfoLink listing(std::initializer_list<Listed> entries, std::optional<std::uint32_t> count)
{
    // Positions that no entry names stay all zero, flags included.
    shared::DevicesInfoLink record{};
    for (const Listed& entry : entries) {
        // The position indexes the record's arrays directly, so it must lie within them.
        const std::size_t i = entry.position;
        putText(record.serial[i], entry.serial);
        record.state[i] = entry.state;
        record.flags[i] = entry.flags;
        record.moduleLinked[i] = entry.moduleLinked;
        putText(record.site[i].site, entry.site);
        putText(record.site[i].alias, entry.alias);
        record.linkHandle[i] = entry.linkHandle;
    }
    // The default is the number of entries, not the highest position: entries at 0, 3 and 7 give
    // 3.
    record.count = count.value_or(static_cast<std::uint32_t>(entries.size()));
    return record;
}

QString key(const std::string& serial)
{
    // Pads and cuts as the record's serial field does, so both texts match.
    return QString::fromLatin1(serial.data(), static_cast<qsizetype>(serial.size())).leftJustified(16, u' ', true);
}

}  // namespace fleettest
