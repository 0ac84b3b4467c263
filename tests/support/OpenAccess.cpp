/*
 * Picks one path's entries out of the file layer's record of opens, comparing the paths as plain
 * text.
 */
#include "tests/support/OpenAccess.h"

namespace zvtest {

std::vector<platform::File::Access> accessesOf(const std::string& path)
{
    std::vector<platform::File::Access> accesses;
    for (const platform::File::OpenRecord& record : platform::File::recordedOpens()) {
        if (record.path == path)
            accesses.push_back(record.access);
    }
    return accesses;
}

}  // namespace zvtest
