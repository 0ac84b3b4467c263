// A function generator on a pseudo-terminal and a loopback TCP port for trying the test bench by
// hand: prints the two entries to give the program's serial port table, serves until standard
// input ends, then prints every line it received.
//   zvgenerator [--silent] [--delay MS] [--identity TEXT] [--stuck-errors] [--error TEXT]...

#include "standin/serial/FunctionGenerator.h"

#include <charconv>
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: zvgenerator [--silent] [--delay MS] [--identity TEXT] [--stuck-errors] [--error TEXT]...\n";

bool setDelay(standin::FunctionGenerator& generator, std::string_view text)
{
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0)
        return false;
    generator.setReplyDelay(std::chrono::milliseconds(milliseconds));
    return true;
}

bool applyOption(standin::FunctionGenerator& generator, std::string_view option, const char* value)
{
    if (option == "--silent")
        generator.setSilent(true);
    else if (option == "--stuck-errors")
        generator.setErrorQueueStuck(true);
    else if (option == "--delay" && value)
        return setDelay(generator, value);
    else if (option == "--identity" && value)
        generator.setIdentity(value);
    else if (option == "--error" && value)
        generator.queueError(value);
    else
        return false;
    return true;
}

bool takesValue(std::string_view option)
{
    return option == "--delay" || option == "--identity" || option == "--error";
}

}  // namespace

int main(int argc, char** argv)
{
    standin::FunctionGenerator generator;
    if (!generator.terminal().isReady() || !generator.tcp().isReady()) {
        std::cerr << "no pseudo-terminal or loopback port\n";
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const char* value = takesValue(option) && i + 1 < argc ? argv[++i] : nullptr;
        if (!applyOption(generator, option, value)) {
            std::cerr << kUsage;
            return 2;
        }
    }
    std::cout << "path " << generator.terminal().slavePath() << '\n'
              << "tcp " << generator.tcp().entry() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    for (const std::string& line : generator.lines())
        std::cout << "rx " << line;
    return 0;
}
