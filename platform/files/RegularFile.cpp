#include "platform/files/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

RegularOpen failed()
{
    return RegularOpen{-1, errno, false};
}

RegularOpen notRegular()
{
    return RegularOpen{-1, ENOENT, true};
}

}  // namespace

// Checked before the open, which is non-blocking so that a FIFO put in the file's place
// meanwhile cannot hold it, and again on what was opened.
RegularOpen openRegular(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return failed();
    if (!S_ISREG(info.st_mode))
        return notRegular();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed();
    if (::fstat(fd, &info) != 0) {
        const RegularOpen result = failed();
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return RegularOpen{fd, 0, false};
}

int openRegularForReading(const std::string& path)
{
    const RegularOpen opened = openRegular(path);
    if (opened.fd < 0)
        errno = opened.error;
    return opened.fd;
}

}  // namespace platform
