#pragma once

#include "usbbridge/alarms/AlarmFileCheck.h"
#include "usbbridge/download/PosixFile.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace bridge {

class LogWriter;

// exportZVK2TXT: the text export of a ".zvk" file into "<path>.txt". The file is read by whole
// minute records only, so a record being appended meanwhile is never printed half.
class AlarmTextExport {
public:
    AlarmTextExport(const AlarmFileCheck& check, LogWriter& log, std::recursive_mutex& fileLock);

    // 0 written, 35 empty path or rejected file, 43 no minute record ever appended, 1 text file
    // not created or not written to its end (and then removed).
    std::int32_t exportZVK2TXT(const char* path) const;

    // The text before the alarm rows.
    static std::string headerText(const CheckedAlarmFile& checked);
    static std::string columnLine(const shared::ZvkModuleBlock& block);
    // One row: the key in a field of 16, each count in a field of 8; longer numbers stay whole,
    // followed by a blank.
    static std::string row(std::span<const std::int32_t> record);

private:
    static bool writeText(CheckedAlarmFile& checked, const PosixFile& text);
    static bool writeRows(CheckedAlarmFile& checked, const PosixFile& text);

    const AlarmFileCheck& check_;
    LogWriter& log_;
    std::recursive_mutex& fileLock_;
};

}  // namespace bridge
