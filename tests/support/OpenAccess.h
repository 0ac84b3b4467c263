#pragma once

#include "platform/files/File.h"

#include <string>
#include <vector>

namespace zvtest {

// The accesses the file layer opened path with since the record was started
// (platform::File::recordOpens) or last read, in order.
std::vector<platform::File::Access> accessesOf(const std::string& path);

}  // namespace zvtest
