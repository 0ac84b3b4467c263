/*
 * Turns an error number and its type into the text that describes it. The number is the position
 * in a table of names, and two of those names are completed from the type: one with the plain
 * number, the other with a command's name from a second table. Numbers and types outside the
 * tables get placeholder texts.
 */
#include "manager/devicewindow/events/ErrorNames.h"

#include <array>
#include <iterator>

namespace devicewindow {

namespace {

// Both must equal their names' positions in kNames: a name inserted ahead of them would shift
// every later code, so new names go at the end.
constexpr std::int32_t kDeviceNotReady = 40;
constexpr std::int32_t kCommandAlreadyEnabled = 48;
constexpr char kUnknown[] = "UNKNOWN MESSAGE";

// By code; 40 and 48 take a suffix.
constexpr const char* kNames[] = {"OK", "INVALID_HANDLE", "DEVICE_NOT_FOUND", "DEVICE_NOT_OPENED", "IO_ERROR",
    "INSUFFICIENT_RESOURCES", "INVALID_PARAMETER", "INVALID_BAUD_RATE", "DEVICE_NOT_OPENED_FOR_ERASE",
    "DEVICE_NOT_OPENED_FOR_WRITE", "FAILED_TO_WRITE_DEVICE", "EEPROM_READ_FAILED", "EEPROM_WRITE_FAILED",
    "EEPROM_ERASE_FAILED", "EEPROM_NOT_PRESENT", "EEPROM_NOT_PROGRAMMED", "INVALID_ARGS", "NOT_SUPPORTED",
    "OTHER_ERROR", "DEVICE_NOT_CONNECTED", "CHECK_SUM_ERROR", "PROCESS_ABORTED", "FT_4", "FT_5", "FT_6", "FT_7",
    "FT_8", "FT_9", "FT_10", "DRIVER_NOT_FOUND", "FILE_NOT_FOUND", "TIMEOUT", "LINKING", "LINK_OFF", "LINK_ON",
    "DATA_ERROR", "INVALID_COMMAND", "FAILED_TO_START_ACQUIRE", "FAILED_TO_START_SAVE",
    "FAILED_TO_START_TRANSMISSION", "DEVICE_NOT_READY: #", "DEVICE_NOT_SUPPORTED", "FILE_ERROR",
    "ACQUISITION_ERROR", "FOLDER_ERROR", "SERIAL_BUFFER_FULL", "FAILED_THREAD", "INVALID_FILE",
    "COMMAND ALREADY ENABLED: ", "FILE_NOT_CREATED", "TRACES NOT FOUND"};

// The commands of code 48 by type; 5 has none.
constexpr const char* kCommands[] = {"OPEN USB", "CLOSE USB", "START ACQUIRE", "STOP ACQUIRE", "PAUSE ON", "-", "SAVE"};

QString commandName(std::int32_t type)
{
    // Checked before indexing: type 7 is just past the last command, 6, and gives the same "-" as
    // type 5.
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kCommands)))
        return QStringLiteral("-");
    return QString::fromLatin1(kCommands[type]);
}

}  // namespace

QString ErrorNames::describe(std::int32_t error, std::int32_t type)
{
    if (error < 0 || error >= static_cast<std::int32_t>(std::size(kNames)))
        return QString::fromLatin1(kUnknown);
    const QString name = QString::fromLatin1(kNames[error]);
    // Type 3 gives "DEVICE_NOT_READY: #3".
    if (error == kDeviceNotReady)
        return name + QString::number(type);
    // Type 2 gives "COMMAND ALREADY ENABLED: START ACQUIRE".
    if (error == kCommandAlreadyEnabled)
        return name + commandName(type);
    return name;
}

}  // namespace devicewindow
