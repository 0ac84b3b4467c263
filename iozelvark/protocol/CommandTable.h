#pragma once

#include "iozelvark/protocol/DeviceCommand.h"

#include <vector>

namespace iozelvark::protocol {

// Every frame a control sends, built once. Frames whose argument varies are stored with
// argument 0 and get their digits rewritten in place just before they go out.
class CommandTable {
public:
    enum class Rewrite { None, TensUnits, Units, One };

    void add(int command, int argument, Rewrite rewrite);

    // The frame for (command, argument) ready to send, or nullptr when the control never
    // sends it (or the argument does not fit the frame's digits).
    const DeviceCommand* prepare(int command, int argument);

private:
    struct Entry {
        int command;
        int argument;
        Rewrite rewrite;
        DeviceCommand frame;
    };

    Entry* find(int command, int argument);

    std::vector<Entry> entries_;
};

CommandTable buildCommandTable();

}  // namespace iozelvark::protocol
