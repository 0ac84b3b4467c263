#pragma once

#include "tools/zvhost/VerbTable.h"

#include <QString>

#include <optional>
#include <string>

namespace zvhost {

// "SERIAL --seconds N --dir D [--mode pc|device|sync] [--alarm-texts]", the options in any
// order after the serial number.
struct RecordOptions {
    // Where the recording goes: a PC file fed by the live stream, the instrument's memory, or
    // both at once with the PC file completed from the memory.
    enum class Mode { Pc, Device, Sync };

    // Nothing for a malformed command line.
    static std::optional<RecordOptions> parse(const VerbTable::Arguments& arguments);

    std::string serial;
    int seconds = 0;
    QString dir;
    Mode mode = Mode::Pc;
    // Alarm lines go to the ".alm" files.
    bool alarmTexts = false;
};

}  // namespace zvhost
