#pragma once

#include <QString>

#include <array>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace shell {

// The requests to end that come from outside the program: SIGTERM (a desktop log-out or a
// shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C). The handler does no work: it
// writes the signal's number into a pipe that the event loop reads. A log-out sends SIGTERM and
// SIGHUP together, and may repeat them: further SIGTERM and SIGHUP are the same request and stay
// handled, since the end they asked for is bounded by itself. Only a second Ctrl+C ends the
// program at once: the first one gives SIGINT its default action back. A signal that was ignored
// when the program started (nohup) stays ignored. One lives at a time.
class TerminationSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

    // requested runs on the event loop, once, with the number of the first signal.
    explicit TerminationSignals(std::function<void(int signal)> requested);
    // The actions the signals had before come back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // "SIGTERM", "SIGHUP", "SIGINT", or the number.
    static QString name(int signal);

private:
    bool openPipe();
    void install();
    void readRequests();

    std::function<void(int)> requested_;
    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> installed_{};
    bool told_ = false;
};

}  // namespace shell
