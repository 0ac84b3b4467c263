/*
 * Wraps one POSIX file descriptor for appending text, with -1 standing for closed. Opening closes
 * what was open before, so an object holds at most one descriptor.
 */
#include "iozelvark/alarms/AlarmTextFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace iozelvark {

namespace {

constexpr mode_t kFileMode = 0644;

}  // namespace

AlarmTextFile::~AlarmTextFile()
{
    close();
}

bool AlarmTextFile::open(const QString& path)
{
    close();
    if (path.isEmpty())
        return false;
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode);
    return fd_ >= 0;
}

void AlarmTextFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool AlarmTextFile::write(std::string_view text) const
{
    if (fd_ < 0)
        return false;
    ssize_t written = 0;
    do {
        // Repeated only when a signal interrupted the call before any byte was written, so no text
        // is doubled; a partial write is not continued.
        written = ::write(fd_, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(text.size());
}

bool AlarmTextFile::recreateEmpty(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Truncates the existing file in place, so writers that have it open carry on in the same
    // file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace iozelvark
