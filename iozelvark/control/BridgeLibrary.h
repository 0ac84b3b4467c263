#pragma once

#include <string>

namespace iozelvark {

// Keeps the bridge library loaded in the process while the control lives; nothing in it is
// called. A library that is missing changes nothing.
class BridgeLibrary {
public:
    static constexpr const char* kDefaultName = "libUsbBridgeZelvark.so";

    // The file named by ZELVARK_BRIDGE, else kDefaultName for the loader to find.
    static std::string chosenName();

    explicit BridgeLibrary(const std::string& fileName = kDefaultName);
    ~BridgeLibrary();
    BridgeLibrary(const BridgeLibrary&) = delete;
    BridgeLibrary& operator=(const BridgeLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }

private:
    void* const module_;
};

}  // namespace iozelvark
