// The replay driver of the normal build: feeds every file of the folders (or the files) named
// on the command line to the fuzz target once, in name order. A crash or sanitizer report ends
// the process; the line before it names the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& named)
{
    if (!std::filesystem::is_directory(named))
        return {named};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::cout << "replaying " << file.string() << " (" << bytes.size() << " bytes)" << std::endl;
    // As libFuzzer does, an empty input still comes with a valid pointer.
    static const std::uint8_t kNothing = 0;
    const auto* data = bytes.empty() ? &kNothing : reinterpret_cast<const std::uint8_t*>(bytes.data());
    LLVMFuzzerTestOneInput(data, bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& file : inputsOf(argv[i])) {
            if (!replay(file)) {
                std::cerr << "cannot read " << file.string() << '\n';
                return 1;
            }
            ++replayed;
        }
    }
    std::cout << replayed << " inputs replayed" << std::endl;
    // An empty corpus would pass without testing anything.
    return replayed > 0 ? 0 : 1;
}
