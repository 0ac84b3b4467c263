/*
 * Serves a loopback listener from one thread: serve() accepts a connection, serveConnection()
 * stays with it until it ends, and each chunk read is logged, then passed byte by byte to the
 * responder. Waiting is done in short polls so that a stop request is noticed. Further clients
 * wait in the listen backlog meanwhile.
 */
#include "standin/serial/LoopbackTcpPeer.h"

#include "platform/serial/SerialPorts.h"
#include "standin/serial/SleepUnlessStopped.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace standin {

namespace {

// How long a poll sleeps before the peer looks at its stop request again.
constexpr int kPollSliceMs = 5;

// The port in the zeroed address is 0, which lets the system pick a free one; getsockname then
// tells which. The port is written only on success, so on failure the caller's 0 stays and
// isReady() is false.
int listenOnLoopback(std::uint16_t& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 4) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Also true on a hang-up or error, which the following read then reports; a failed or timed-out
// poll counts as not readable.
bool readable(int descriptor)
{
    pollfd ready{descriptor, POLLIN, 0};
    return poll(&ready, 1, kPollSliceMs) > 0;
}

}  // namespace

LoopbackTcpPeer::LoopbackTcpPeer(Responder responder) : responder_(std::move(responder))
{
    listener_ = listenOnLoopback(port_);
    if (listener_ >= 0)
        thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
}

LoopbackTcpPeer::~LoopbackTcpPeer()
{
    // The thread polls the listener, so it must have ended before the descriptor is closed.
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    if (listener_ >= 0)
        close(listener_);
}

std::string LoopbackTcpPeer::entry() const
{
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

void LoopbackTcpPeer::mapToPort(platform::SerialPorts& ports, int port) const
{
    ports.setOverride(port, entry());
}

std::string LoopbackTcpPeer::receivedText() const
{
    const std::lock_guard guard(lock_);
    return received_;
}

void LoopbackTcpPeer::clearReceived()
{
    const std::lock_guard guard(lock_);
    received_.clear();
}

void LoopbackTcpPeer::serve(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        // The listener is blocking, so accepting without this check could wait past a stop
        // request.
        if (!readable(listener_))
            continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serveConnection(connection, stop);
        close(connection);
    }
}

void LoopbackTcpPeer::serveConnection(int connection, const std::stop_token& stop)
{
    connections_.noteOpen();
    while (!stop.stop_requested()) {
        // A quiet slice keeps the connection; only a failed read, or one of zero bytes, ends it.
        if (readable(connection) && !readAvailable(connection, stop))
            break;
    }
    connections_.noteClosed();
}

bool LoopbackTcpPeer::readAvailable(int connection, const std::stop_token& stop)
{
    std::array<unsigned char, 256> buffer{};
    const ssize_t count = read(connection, buffer.data(), buffer.size());
    if (count <= 0)
        return false;
    {
        // The whole chunk is logged before any byte is answered, so whoever has a reply finds its
        // request in the log. The lock is dropped before the replies, whose delays would otherwise
        // hold up readers.
        const std::lock_guard guard(lock_);
        received_.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(count));
    }
    for (ssize_t i = 0; i < count; ++i)
        answer(connection, buffer[static_cast<std::size_t>(i)], stop);
    return true;
}

void LoopbackTcpPeer::answer(int connection, unsigned char byte, const std::stop_token& stop)
{
    if (!responder_)
        return;
    const Reply reply = responder_(byte);
    if (reply.bytes.empty())
        return;
    // The delay runs on the serving thread, so later bytes wait behind it.
    sleepUnlessStopped(reply.delay, stop);
    // A reply to a side that has closed meanwhile is lost, as on a real line.
    [[maybe_unused]] const ssize_t written = send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
}

}  // namespace standin
