#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Serial port numbers, the way the program and its options name serial ports, mapped to
// device paths and back. Overrides come first; otherwise port n is "/dev/ttyACM(n - 1)", so
// that "/dev/ttyACM0" is port 1. Port 0 and below name no port; a device that maps to no
// number has none and is not counted. An override may describe its device as a USB device
// describes itself ("N=PATH|DESCRIPTION"), so that a port catalogue lists it as such.
class SerialPorts {
public:
    struct Mapped {
        int port = 0;
        std::string path;
        std::string description;
        bool operator==(const Mapped&) const = default;
    };

    static constexpr const char* kEnvironmentVariable = "ZELVARK_SERIAL_PORTS";
    static constexpr int kNoPort = 0;

    SerialPorts() = default;
    // Overrides from "N=PATH" pairs separated by ";"; malformed pairs are skipped.
    explicit SerialPorts(std::string_view overrides);

    // The table of the process, with the overrides of ZELVARK_SERIAL_PORTS read on first use.
    static SerialPorts& process();

    // The paths of the overrides, without their descriptions.
    static std::map<int, std::string> parseOverrides(std::string_view text);
    static std::vector<Mapped> parseMapped(std::string_view text);

    void setOverride(int port, std::string path, std::string description = {});
    void clearOverrides();

    // "" for a port of 0 or less.
    std::string pathOf(int port) const;
    // kNoPort when the path has no number.
    int numberOf(std::string_view path) const;
    // The overrides, by ascending port.
    std::vector<Mapped> mapped() const;

private:
    static int defaultNumberOf(std::string_view path);

    mutable std::mutex lock_;
    std::map<int, std::string> overrides_;
    std::map<int, std::string> descriptions_;
};

}  // namespace platform
