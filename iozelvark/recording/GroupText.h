#pragma once

#include "shared/NameData.h"

#include <cstdint>

namespace iozelvark {

// The group of the next part of a recorded series and that part's number.
struct GroupText {
    shared::NameData::Text text;
    std::int32_t part;
};

// "001 1" becomes ("001 2", 2): the first three characters stay when they read as 1 and the
// number after them grows by one; any other group starts over as "001 1".
GroupText nextGroupText(const shared::NameData::Text& group);

}  // namespace iozelvark
