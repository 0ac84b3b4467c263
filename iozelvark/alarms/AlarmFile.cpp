/*
 * Keeps one handle on the current recording's alarm file and adds events at its end; open() has to
 * succeed before append() can.
 */
#include "iozelvark/alarms/AlarmFile.h"

#include "iozelvark/naming/FileNames.h"
#include "shared/RecordBytes.h"


namespace iozelvark {

AlarmFile::AlarmFile(const FileNames& names) : names_(names) {}

AlarmFile::~AlarmFile() = default;

QString AlarmFile::path() const
{
    return names_.alarmFilePath();
}

bool AlarmFile::open()
{
    const std::lock_guard guard(handleMutex_);
    if (file_.isOpen())
        return true;
    // The path is asked for only when no file is open, so an open handle stays on its file until
    // close(), even if the name changes.
    const QString current = path();
    return !current.isEmpty() && file_.open(current.toStdString(), platform::File::Mode::OpenExisting);
}

bool AlarmFile::isOpen() const
{
    const std::lock_guard guard(handleMutex_);
    return file_.isOpen();
}

bool AlarmFile::append(const shared::AlarmEvent& event)
{
    const std::lock_guard guard(handleMutex_);
    const std::int64_t end = file_.size();
    if (!file_.isOpen() || end < 0)
        return false;
    // The end was measured under the same lock, so two appends through this object cannot land on
    // the same offset.
    return file_.writeAt(end, shared::bytesOf(event)) == static_cast<std::int64_t>(sizeof event);
}

void AlarmFile::close()
{
    const std::lock_guard guard(handleMutex_);
    file_.close();
}

}  // namespace iozelvark
