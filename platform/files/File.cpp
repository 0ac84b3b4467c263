/*
 * Wraps one POSIX descriptor: both ways of opening go through openWith, which closes what was open
 * before and keeps the errno of a failure. Reads and writes then pass explicit offsets to pread
 * and pwrite, in loops that ride out interrupts and short transfers. Process-wide test switches,
 * shared by all File objects, can make a write or truncation fail before it reaches the system,
 * and can log successful opens.
 */
#include "platform/files/File.h"

#include "platform/files/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// One-shot: the write that finds this set also clears it, so one writeAt fails however many
// threads are writing.
std::atomic<bool> writeFailureArmed{false};

// The file whose writes fail, by device and inode, so that a file moved or reached through
// another descriptor stays the one.
struct WriteFault {
    std::mutex mutex;
    std::atomic<bool> on{false};
    dev_t device = 0;
    ino_t inode = 0;
};

WriteFault& writeFault()
{
    static WriteFault fault;
    return fault;
}

bool writesRefused(int fd)
{
    WriteFault& fault = writeFault();
    // Tested before the lock, so that with no fault set a write costs neither the mutex nor an
    // fstat.
    if (!fault.on.load())
        return false;
    struct stat status {};
    // failWritesOf changes device and inode under this lock, so the pair compared here belongs to
    // one file.
    const std::lock_guard guard(fault.mutex);
    return ::fstat(fd, &status) == 0 && status.st_dev == fault.device && status.st_ino == fault.inode;
}

struct OpenLog {
    std::mutex mutex;
    std::atomic<bool> on{false};
    std::vector<File::OpenRecord> records;
};

OpenLog& openLog()
{
    static OpenLog log;
    return log;
}

void noteOpen(const std::string& path, File::Access access)
{
    OpenLog& log = openLog();
    if (!log.on.load())
        return;
    const std::lock_guard guard(log.mutex);
    log.records.push_back({path, access});
}

int flagsOf(File::Mode mode)
{
    switch (mode) {
    case File::Mode::CreateNew:
        return O_CREAT | O_EXCL;
    case File::Mode::OpenExisting:
        return 0;
    case File::Mode::CreateAlways:
        return O_CREAT | O_TRUNC;
    case File::Mode::OpenAlways:
        return O_CREAT;
    }
    return 0;
}

constexpr mode_t kNewFileMode = 0644;

}  // namespace

File::~File()
{
    close();
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), access_(other.access_), openError_(other.openError_), writeError_(other.writeError_)
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        access_ = other.access_;
        openError_ = other.openError_;
        writeError_ = other.writeError_;
    }
    return *this;
}

bool File::open(const std::string& path, Mode mode)
{
    return openWith(path, O_RDWR | flagsOf(mode), Access::ReadWrite);
}

bool File::openForReading(const std::string& path)
{
    return openWith(path, O_RDONLY, Access::ReadOnly);
}

bool File::openWith(const std::string& path, int flags, Access access)
{
    close();
    // Readers take only regular files, so that nothing under the name can block them.
    fd_ = access == Access::ReadOnly ? openRegularForReading(path) : ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
    // errno is taken before noteOpen or any other call can change it.
    openError_ = fd_ < 0 ? errno : 0;
    access_ = access;
    if (fd_ >= 0)
        noteOpen(path, access);
    return fd_ >= 0;
}

void File::close()
{
    // The field becomes -1 before the system call, so a second close, or the destructor after it,
    // does nothing.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

std::int64_t File::size() const
{
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return -1;
    return info.st_size;
}

std::int64_t File::readAt(std::int64_t offset, std::span<std::uint8_t> out) const
{
    if (fd_ < 0 || offset < 0)
        return -1;
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // End of file gives a short count, not an error: 8 bytes asked for at offset 6 of a
        // 10-byte file return 4.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t File::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes)
{
    if (fd_ < 0 || offset < 0)
        return -1;
    // Reached only with an open descriptor and a valid offset; even an empty span uses the failure
    // up.
    if (writeFailureArmed.exchange(false)) {
        writeError_ = EIO;
        return -1;
    }
    if (writesRefused(fd_)) {
        writeError_ = EPERM;
        return -1;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A partial write returns its count and leaves the cause here: if 60 of 100 bytes go
            // out before the disk fills, the result is 60 with ENOSPC, so callers must compare the
            // count with the size.
            writeError_ = n < 0 ? errno : ENOSPC;
            return done == 0 ? -1 : static_cast<std::int64_t>(done);
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool File::truncate(std::int64_t size)
{
    if (fd_ < 0 || size < 0)
        return false;
    // Truncation honours the per-file refusal but leaves a failure armed by failNextWrite for the
    // next write.
    if (writesRefused(fd_)) {
        writeError_ = EPERM;
        return false;
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) == 0)
        return true;
    writeError_ = errno;
    return false;
}

bool File::seek(std::int64_t offset)
{
    return fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool File::renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // An unsupported flag or call gives one of these two; another error, such as EEXIST for a
    // taken target, ends the attempt.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a link fails on an existing target, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    return ::unlink(from.c_str()) == 0;
}

void File::failNextWrite()
{
    writeFailureArmed.store(true);
}

void File::failWritesOf(const std::string& path)
{
    WriteFault& fault = writeFault();
    const std::lock_guard guard(fault.mutex);
    struct stat status {};
    // A path that is empty or cannot be looked up switches the fault off, dropping any earlier
    // one.
    const bool found = !path.empty() && ::stat(path.c_str(), &status) == 0;
    fault.device = found ? status.st_dev : 0;
    fault.inode = found ? status.st_ino : 0;
    fault.on.store(found);
}

void File::recordOpens()
{
    OpenLog& log = openLog();
    const std::lock_guard guard(log.mutex);
    log.records.clear();
    log.on.store(true);
}

std::vector<File::OpenRecord> File::recordedOpens()
{
    OpenLog& log = openLog();
    const std::lock_guard guard(log.mutex);
    // Recording stays on; only the list is emptied.
    return std::exchange(log.records, {});
}

}  // namespace platform
