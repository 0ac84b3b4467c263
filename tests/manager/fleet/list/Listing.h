#pragma once
// Device-list records as the bridge hands them over, built entry by entry.

#include "shared/DevicesInfoLink.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace fleettest {

struct Listed {
    std::size_t position = 0;
    // Blank-padded to 16 characters; a text of 16 characters is taken as it stands.
    std::string serial;
    std::uint32_t state = 2;
    std::uint32_t flags = shared::DevicesInfoLink::kFlagInstrument | shared::DevicesInfoLink::kFlagIdentity;
    std::uint16_t moduleLinked = 0;
    std::string site = "Reported site";
    std::string alias = "Reported alias";
    std::uint32_t linkHandle = 0;
};

// count defaults to the number of entries.
shared::DevicesInfoLink listing(std::initializer_list<Listed> entries, std::optional<std::uint32_t> count = {});
// The serial cell's text: all 16 characters.
QString key(const std::string& serial);

}  // namespace fleettest
