#include "manager/shell/startup/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {

// What the handler may touch: set before it is installed; a signal is marked unhandled before
// its handler is removed, and the pipe goes after all of them.
std::atomic<int> requestPipe{-1};
std::array<std::atomic<bool>, TerminationSignals::kSignals.size()> handled{};

constexpr std::size_t terminationSignalIndex(int number)
{
    std::size_t i = 0;
    while (i < TerminationSignals::kSignals.size() && TerminationSignals::kSignals[i] != number)
        ++i;
    return i;
}

constexpr std::size_t kInterruptSignalIndex = terminationSignalIndex(SIGINT);

// Only async-signal-safe calls: the end itself runs on the event loop.
void onTerminationSignal(int number)
{
    const int savedErrno = errno;
    if (number == SIGINT && handled[kInterruptSignalIndex].load()) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGINT, &fallback, nullptr);
    }
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(requestPipe.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> requested) : requested_(std::move(requested))
{
    if (!openPipe())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    install();
}

TerminationSignals::~TerminationSignals()
{
    // Marked unhandled first: a handler under way then leaves the restored action alone.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        handled[i] = false;
        if (installed_[i])
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    requestPipe = -1;
    notifier_.reset();
    for (const int end : pipe_) {
        if (end >= 0)
            ::close(end);
    }
}

// Both ends never block: a handler must not wait, and the reader empties the pipe.
bool TerminationSignals::openPipe()
{
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_ = {-1, -1};
        return false;
    }
    requestPipe = pipe_[1];
    return true;
}

void TerminationSignals::install()
{
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // The others wait until the handler has written its request.
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0 || previous_[i].sa_handler == SIG_IGN)
            continue;
        handled[i] = true;
        installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
        handled[i] = installed_[i];
    }
}

void TerminationSignals::readRequests()
{
    unsigned char numbers[16];
    ssize_t got = 0;
    int first = 0;
    while ((got = ::read(pipe_[0], numbers, sizeof numbers)) > 0) {
        if (first == 0)
            first = numbers[0];
    }
    if (first == 0 || told_)
        return;
    told_ = true;
    requested_(first);
}

QString TerminationSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QString::number(signal);
    }
}

}  // namespace shell
