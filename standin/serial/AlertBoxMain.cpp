// A relay box on a pseudo-terminal for trying the program by hand: prints the path to give the
// program's serial port table, serves until standard input ends, then prints what it received.
//   zvalertbox [--silent | --reply C | --short-identity] [--delay MS]

#include "standin/serial/AlertBox.h"

#include <charconv>
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>

namespace {

bool setDelay(standin::AlertBox& box, std::string_view text)
{
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // The whole text must be a number: "250" passes, while "250ms", an empty text and "-5" are
    // refused.
    if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0)
        return false;
    box.setDelay(std::chrono::milliseconds(milliseconds));
    return true;
}

// A missing value arrives as null, matches no branch and so ends in false, like an unknown option.
// Options add up, so --silent still wins when --reply is given too.
bool applyOption(standin::AlertBox& box, std::string_view option, const char* value)
{
    if (option == "--silent")
        box.setSilent();
    else if (option == "--short-identity")
        box.setShortIdentity();
    else if (option == "--reply" && value && *value)
        box.setReply(value[0]);
    else if (option == "--delay" && value)
        return setDelay(box, value);
    else
        return false;
    return true;
}

bool takesValue(std::string_view option)
{
    return option == "--reply" || option == "--delay";
}

}  // namespace

int main(int argc, char** argv)
{
    standin::AlertBox box;
    if (!box.peer().isReady()) {
        std::cerr << "no pseudo-terminal\n";
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Steps over the value so that the loop doesn't read it as an option; if the option comes
        // last, value stays null.
        const char* value = takesValue(option) && i + 1 < argc ? argv[++i] : nullptr;
        if (!applyOption(box, option, value)) {
            std::cerr << "usage: zvalertbox [--silent | --reply C | --short-identity] [--delay MS]\n";
            return 2;
        }
    }
    // Printed after the options are applied, and flushed so that a reader gets the path before the
    // loop below waits.
    std::cout << "path " << box.peer().slavePath() << std::endl;
    // Lines are read and dropped; only the end of input matters.
    for (std::string line; std::getline(std::cin, line);) {
    }
    const auto received = box.peer().received();
    for (const auto& entry : received) {
        // Times count from the first byte received, which therefore shows 0. With nothing received
        // the loop doesn't run, so front() isn't called on an empty list.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(entry.at - received.front().at).count();
        std::cout << "rx " << ms << ' ' << static_cast<char>(entry.byte) << '\n';
    }
    std::cout << "closes " << box.peer().closes() << '\n';
    return 0;
}
