/*
 * Wraps POSIX open, read, write, fsync and close around one owned descriptor. The three factories
 * record the errno of a failed open, and later calls on the unopened object keep that number, so a
 * caller may run a chain of steps and ask error() once at the end. Reads and writes loop until the
 * whole length is done, since the system may transfer less than asked and a signal may interrupt
 * it.
 */
#include "manager/shell/files/PosixFile.h"

#include "platform/files/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace shell {

PosixFile PosixFile::openForReading(const QString& path)
{
    const platform::RegularOpen opened = platform::openRegular(QFile::encodeName(path).toStdString());
    PosixFile file(opened.fd, opened.error);
    file.notRegular_ = opened.notRegular;
    return file;
}

PosixFile PosixFile::createForWriting(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return PosixFile(fd, fd < 0 ? errno : 0);
}

PosixFile PosixFile::createUnique(const QString& path, QString& createdPath)
{
    // mkostemp overwrites the six X characters in this buffer, so the created name can be read
    // only after the call.
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    createdPath = fd < 0 ? QString() : QFile::decodeName(name);
    return PosixFile(fd, fd < 0 ? errno : 0);
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), notRegular_(other.notRegular_)
{
}

PosixFile::~PosixFile()
{
    close();
}

std::optional<QByteArray> PosixFile::readAll(qint64 maxBytes)
{
    struct stat status {};
    if (!isOpen() || ::fstat(fd_, &status) != 0) {
        fail();
        return std::nullopt;
    }
    if (status.st_size > maxBytes) {
        error_ = error_ ? error_ : EFBIG;
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail();
            return std::nullopt;
        }
        // The file became shorter after fstat; the unread tail is cut off below.
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

bool PosixFile::writeAll(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (isOpen() && done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail();
            return false;
        }
        done += n;
    }
    return isOpen();
}

bool PosixFile::sync()
{
    if (isOpen() && ::fsync(fd_) == 0)
        return true;
    fail();
    return false;
}

bool PosixFile::close()
{
    if (!isOpen())
        return false;
    // The descriptor is given up before the result is known, so a failed close is not tried again
    // by the destructor on a number the system may have reused.
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    if (!closed && error_ == 0)
        error_ = errno;
    return closed;
}

void PosixFile::fail()
{
    // Call this straight after the failing system call, before another one changes errno. A file
    // that never opened keeps its open error; one already closed without an error gets EBADF.
    if (error_ == 0)
        error_ = isOpen() ? errno : EBADF;
}

}  // namespace shell
