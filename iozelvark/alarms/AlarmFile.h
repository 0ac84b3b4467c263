#pragma once

#include "platform/files/File.h"
#include "shared/AlarmEvent.h"

#include <QString>

#include <mutex>

namespace iozelvark {

class FileNames;

// The control's alarm file (".zvk") for its whole life: the one handle a writer holds while it
// works on the file named by alarmFilePath, and the lock that the creation and the replay hold.
// The live detection opens, appends and closes without that lock; the handle itself is
// guarded, so any thread may use these members.
class AlarmFile {
public:
    explicit AlarmFile(const FileNames& names);
    ~AlarmFile();
    AlarmFile(const AlarmFile&) = delete;
    AlarmFile& operator=(const AlarmFile&) = delete;

    // Held by the creation and the replay while they work on the file.
    std::mutex& lock() { return lock_; }

    // The current recording's alarm file (alarmFilePath); empty when none was formed.
    QString path() const;

    // Opens the existing file for reading and writing; false when it is missing or cannot be
    // opened. A handle already open is kept.
    bool open();
    bool isOpen() const;
    // The 40 bytes of one event at the end of the file; false when no file is open or the write
    // fails.
    bool append(const shared::AlarmEvent& event);
    void close();

private:
    std::mutex lock_;
    const FileNames& names_;
    mutable std::mutex handleMutex_;
    platform::File file_;
};

}  // namespace iozelvark
