/*
 * Reads a command line as name and value pairs, and a comma list as integers, giving up at the
 * first bad piece rather than skipping it.
 */
#include "BenchArguments.h"

#include <cstdlib>
#include <sstream>

namespace zvbench {

bool BenchArguments::forEachPair(int argc, char* argv[],
                                 const std::function<bool(const std::string& name, const std::string& value)>& take)
{
    // The program's name plus whole pairs makes argc odd: 5 means two pairs.
    if (argc % 2 == 0)
        return false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!take(argv[i], argv[i + 1]))
            return false;
    }
    return true;
}

std::optional<std::vector<int>> BenchArguments::countsOf(const std::string& text, int most)
{
    std::vector<int> counts;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        const int count = std::atoi(item.c_str());
        // atoi gives 0 for text that is no number and for the empty item in "1,,2", so the lower
        // bound refuses both.
        if (count < 1 || count > most)
            return std::nullopt;
        counts.push_back(count);
    }
    return counts.empty() ? std::nullopt : std::optional(counts);
}

}  // namespace zvbench
