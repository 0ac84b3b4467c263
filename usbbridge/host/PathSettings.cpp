/*
 * Stores the paths the program supplies and empties the all-alarms file on request or whenever
 * paths are set.
 */
#include "usbbridge/host/PathSettings.h"

#include "platform/sync/AllAlarmsLock.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace bridge {

void PathSettings::setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile)
{
    if (traceFolder)
        traceFolder_ = folderFrom(traceFolder);
    if (alarmFolder) {
        alarmFolder_ = folderFrom(alarmFolder);
        allAlarmsFile_ = alarmFolder_;
    }
    // Comes after the alarm folder's branch, which also sets this path and would otherwise
    // overwrite it.
    if (allAlarmsFile)
        allAlarmsFile_ = allAlarmsFile;
    // Runs even when all three arguments are null, so such a call still empties a file set
    // earlier.
    clearAllAlarmsFile();
}

void PathSettings::clearAllAlarmsFile() const
{
    if (allAlarmsFile_.empty())
        return;
    // Keeps the truncation from falling amid the work of other holders of this lock.
    const std::lock_guard guard(platform::allAlarmsLock());
    // Opening for output truncates; a path that cannot be created is simply left alone.
    std::ofstream file(allAlarmsFile_, std::ios::binary | std::ios::trunc);
}

const std::string& PathSettings::traceFolder() const
{
    return traceFolder_;
}

const std::string& PathSettings::alarmFolder() const
{
    return alarmFolder_;
}

const std::string& PathSettings::allAlarmsFile() const
{
    return allAlarmsFile_;
}

std::string PathSettings::folderFrom(const char* text)
{
    std::string folder(text, ::strnlen(text, kFolderMax));
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

}  // namespace bridge
