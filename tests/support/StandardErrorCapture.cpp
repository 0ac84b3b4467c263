/*
 * Puts a pipe in the place of standard error, and a thread copies what arrives both into a string
 * and on to the former standard error. The constructor starts the thread last, once both
 * descriptors it uses are set, and the destructor joins it before closing them. The mutex guards
 * the string alone.
 */
#include "tests/support/StandardErrorCapture.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace zvtest {

StandardErrorCapture::StandardErrorCapture()
{
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return;
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        // Closes whatever was opened before the failure and resets saved_, so capturing() is false
        // and the destructor does nothing.
        for (const int end : {ends[0], ends[1], saved_}) {
            if (end >= 0)
                ::close(end);
        }
        saved_ = -1;
        return;
    }
    ::close(ends[1]);
    readEnd_ = ends[0];
    copier_ = std::thread([this] { copyUntilClosed(); });
}

// Standard error back first: the pipe's last writer goes with it, and the copier sees its end.
StandardErrorCapture::~StandardErrorCapture()
{
    if (!capturing())
        return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    copier_.join();
    ::close(readEnd_);
    ::close(saved_);
}

QString StandardErrorCapture::text() const
{
    std::fflush(stderr);
    const std::lock_guard lock(mutex_);
    return QString::fromLocal8Bit(captured_);
}

void StandardErrorCapture::copyUntilClosed()
{
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(readEnd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        {
            const std::lock_guard lock(mutex_);
            captured_.append(buffer.data(), static_cast<std::size_t>(got));
        }
        // Written after the lock is released, so a slow terminal does not hold up text().
        [[maybe_unused]] const ssize_t written = ::write(saved_, buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace zvtest
