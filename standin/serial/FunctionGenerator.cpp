/*
 * Turns single bytes from two peers into command lines and the lines into replies. Each peer's
 * thread calls take() per byte; a line feed completes the line, which is logged and passed to
 * answer(). The script settings, the log and the error queue are shared by both sides and guarded
 * by one mutex.
 */
#include "standin/serial/FunctionGenerator.h"

#include "standin/serial/ScpiHeader.h"

namespace standin {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

}  // namespace

// Each side gets a pending buffer of its own, so bytes arriving on both at once never mix within a
// line.
FunctionGenerator::FunctionGenerator()
    : terminal_([this](unsigned char byte) { return take(terminalPending_, byte); }),
      tcp_([this](unsigned char byte) { return take(tcpPending_, byte); })
{
}

void FunctionGenerator::queueError(std::string error)
{
    const std::lock_guard guard(lock_);
    errors_.push_back(std::move(error));
}

void FunctionGenerator::setIdentity(std::string identity)
{
    const std::lock_guard guard(lock_);
    identity_ = std::move(identity);
}

void FunctionGenerator::setSilent(bool silent)
{
    const std::lock_guard guard(lock_);
    silent_ = silent;
}

void FunctionGenerator::setReplyDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard guard(lock_);
    delay_ = delay;
}

void FunctionGenerator::setErrorQueueStuck(bool stuck)
{
    const std::lock_guard guard(lock_);
    errorQueueStuck_ = stuck;
}

std::vector<std::string> FunctionGenerator::lines() const
{
    const std::lock_guard guard(lock_);
    return lines_;
}

void FunctionGenerator::clearLines()
{
    const std::lock_guard guard(lock_);
    lines_.clear();
}

std::string FunctionGenerator::answer(const std::string& command)
{
    const std::lock_guard guard(lock_);
    // Tested before the queries, so a silent generator keeps its queued errors.
    if (silent_)
        return {};
    if (matchesScpiHeader(command, "SYSTem:ERRor?"))
        return nextError();
    if (matchesScpiHeader(command, "*IDN?"))
        return identity_;
    return {};
}

// Each side assembles its own line; a whole line is logged, then answered.
PseudoTerminalPeer::Reply FunctionGenerator::take(std::string& pending, unsigned char byte)
{
    std::string line;
    std::chrono::milliseconds delay{0};
    {
        const std::lock_guard guard(lock_);
        pending.push_back(static_cast<char>(byte));
        if (byte != '\n')
            return {};
        lines_.push_back(pending);
        line = std::move(pending);
        // A moved-from string has unspecified content, so it is emptied before the next line
        // begins.
        pending.clear();
        delay = delay_;
    }
    // The lock is released by now because answer() takes it again, and std::mutex must not be
    // locked twice by one thread. The delay is only handed back; the peer waits it out.
    const std::string reply = answer(withoutLineEnd(std::move(line)));
    if (reply.empty())
        return {};
    return {reply + kLineEnd, delay};
}

// The caller must hold the lock, as answer() does. A stuck queue leaves the queued errors in place
// for when it is unstuck.
std::string FunctionGenerator::nextError()
{
    if (errorQueueStuck_)
        return kStandingError;
    if (errors_.empty())
        return kNoError;
    std::string error = std::move(errors_.front());
    errors_.pop_front();
    return error;
}

}  // namespace standin
