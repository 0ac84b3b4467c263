#pragma once

#include <string>

namespace bridge {

// The folders and the all-alarms file the program hands over. Folders are cut to 255
// characters and written with forward slashes; the all-alarms path is kept whole and unchanged.
class PathSettings {
public:
    static constexpr std::size_t kFolderMax = 255;

    // A NULL argument leaves its value unchanged; the log folder is not used. Empties the
    // all-alarms file afterwards.
    void setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile);

    // Creates the all-alarms file anew and empty; nothing when no path is set or the create fails.
    void clearAllAlarmsFile() const;

    const std::string& traceFolder() const;
    const std::string& alarmFolder() const;
    const std::string& allAlarmsFile() const;

private:
    static std::string folderFrom(const char* text);

    std::string traceFolder_;
    std::string alarmFolder_;
    std::string allAlarmsFile_;
};

}  // namespace bridge
