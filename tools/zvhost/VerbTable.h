#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zvhost {

// The verbs of the command line: the first argument picks one, the rest are its arguments.
// No verb, or one that is not in the table, prints the usage on the error stream and ends
// with exit code 2.
class VerbTable {
public:
    using Arguments = std::vector<std::string>;
    using Verb = std::function<int(const Arguments& arguments, std::ostream& out, std::ostream& err)>;

    static constexpr int kUsageError = 2;

    void add(std::string name, std::string synopsis, Verb verb);
    int run(const Arguments& commandLine, std::ostream& out, std::ostream& err) const;
    void printUsage(std::ostream& err) const;

private:
    struct Entry {
        std::string name;
        std::string synopsis;
        Verb verb;
    };

    std::vector<Entry> verbs_;
};

}  // namespace zvhost
