#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvbench {

// The benchmarks' command lines: "--name value" pairs.
struct BenchArguments {
    // Hands every pair to take; false when a name lacks its value or take refuses a pair.
    static bool forEachPair(int argc, char* argv[],
                            const std::function<bool(const std::string& name, const std::string& value)>& take);
    // "1,2,4": counts from 1 to most, or nullopt.
    static std::optional<std::vector<int>> countsOf(const std::string& text, int most);
};

}  // namespace zvbench
