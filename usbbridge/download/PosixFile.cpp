/*
 * Owns one file descriptor and moves bytes through it with explicit offsets. pread and pwrite
 * leave the file position alone; only seek changes it. A moved-from or closed object holds -1,
 * which keeps a descriptor from being closed twice.
 */
#include "usbbridge/download/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bridge {

// fd_ is declared before openError_, so the open runs first and errno is read straight after it.
PosixFile::PosixFile(const std::string& path, int flags, unsigned mode)
    : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)), openError_(fd_ < 0 ? errno : 0)
{
}

PosixFile::~PosixFile()
{
    close();
}

PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), openError_(other.openError_)
{
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        openError_ = other.openError_;
    }
    return *this;
}

std::int64_t PosixFile::size() const
{
    struct stat status {};
    // A failed fstat gives 0, the same answer as an empty file.
    return ::fstat(fd_, &status) == 0 ? status.st_size : 0;
}

std::size_t PosixFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done, offset + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        // With 60 bytes left and 100 asked, one pass may get 60, the next 0, and the result is 60.
        // An error discards the count of earlier passes.
        if (got <= 0)
            return got < 0 ? 0 : done;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool PosixFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        // Bytes from earlier passes stay in the file after a failure.
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool PosixFile::append(std::span<const std::uint8_t> bytes) const
{
    // The open test matters for empty input too, since writeAt returns true when it has nothing to
    // write.
    return isOpen() && writeAt(size(), bytes);
}

void PosixFile::seek(std::int64_t offset) const
{
    ::lseek(fd_, offset, SEEK_SET);
}

void PosixFile::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

}  // namespace bridge
