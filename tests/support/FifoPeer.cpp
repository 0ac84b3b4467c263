#include "tests/support/FifoPeer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace zvtest {

FifoPeer::FifoPeer(std::string path, std::string bytes) : path_(std::move(path))
{
    made_ = ::mkfifo(path_.c_str(), 0644) == 0;
    if (!made_)
        return;
    writer_ = std::thread([this, bytes = std::move(bytes)] {
        // A reader that closes before reading makes the write fail rather than end the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
}

FifoPeer::~FifoPeer()
{
    if (!made_)
        return;
    // A reader end of our own releases a writer still waiting for one; after the writer is done
    // it only drains what nobody read.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (reader >= 0)
        ::close(reader);
    ::unlink(path_.c_str());
}

}  // namespace zvtest
