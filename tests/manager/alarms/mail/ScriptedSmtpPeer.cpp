/*
 * Plays one scripted SMTP server for a test. The constructor opens the listening socket and starts
 * a thread that takes one connection at a time and runs the script on it. The recorded commands
 * and data are shared with the test thread under mutex_, while the atomic stopping_ ends the
 * waiting loops when the peer is destroyed.
 */
#include "tests/manager/alarms/mail/ScriptedSmtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace mailtest {

namespace {

// Every wait is cut into slices of this length, so the thread notices stopping_ soon and the
// destructor's join stays short.
constexpr int kPollMs = 20;

}  // namespace

ScriptedSmtpPeer::ScriptedSmtpPeer(Script script) : script_(script)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one; getsockname below
    // reads it back for port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() uses the listener at once.
    thread_ = std::thread([this] { serve(); });
}

ScriptedSmtpPeer::~ScriptedSmtpPeer()
{
    // The flag must be set before the join, or the thread would never end. The listener is closed
    // only afterwards, when the thread no longer polls it.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

QStringList ScriptedSmtpPeer::commands() const
{
    const std::lock_guard lock(mutex_);
    return commands_;
}

QByteArray ScriptedSmtpPeer::data() const
{
    const std::lock_guard lock(mutex_);
    return data_;
}

void ScriptedSmtpPeer::serve()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        // Counted before the script runs, so dropped and silent connections count too.
        ++connections_;
        converse(connection);
        ::close(connection);
    }
}

void ScriptedSmtpPeer::converse(int connection)
{
    switch (script_) {
    case Script::Drop:
        return;
    case Script::Greeting421:
        answer(connection, "421 Service not available\r\n");
        return;
    case Script::Silent:
        // Holds the connection open without a byte until the peer is destroyed, so the client has
        // to run into its own time limit.
        while (!stopping_)
            ::poll(nullptr, 0, kPollMs);
        return;
    case Script::Answer:
        break;
    }
    answer(connection, "220 peer ESMTP\r\n");
    // Holds bytes received beyond the current line. readData gets the same buffer, since mail text
    // may arrive together with the DATA command.
    QByteArray pending;
    QByteArray line;
    while (readLine(connection, pending, line)) {
        keepCommand(line);
        const QByteArray verb = line.left(4).toUpper();
        // A single-line reply announces no extensions, so the client is offered neither STARTTLS
        // nor AUTH.
        if (verb == "EHLO")
            answer(connection, "250 peer\r\n");
        else if (verb == "DATA") {
            answer(connection, "354 Go ahead\r\n");
            readData(connection, pending);
            answer(connection, "250 Accepted\r\n");
        } else if (verb == "QUIT") {
            answer(connection, "221 Bye\r\n");
            return;
        } else
            answer(connection, "250 OK\r\n");
    }
}

bool ScriptedSmtpPeer::readLine(int connection, QByteArray& pending, QByteArray& line)
{
    // One recv may bring half a line or several lines, so reading goes on only while the buffer
    // has no complete one. False means a stop, a closed connection or an error.
    while (!pending.contains("\r\n")) {
        pollfd waiting{connection, POLLIN, 0};
        if (stopping_)
            return false;
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, got);
    }
    const qsizetype end = pending.indexOf("\r\n");
    line = pending.left(end);
    pending.remove(0, end + 2);
    return true;
}

void ScriptedSmtpPeer::readData(int connection, QByteArray& pending)
{
    QByteArray line;
    QByteArray data;
    // A lone "." ends the mail, and a line sent as "..x" is kept as ".x". These lines bypass
    // keepCommand, so commands() stays free of mail text.
    while (readLine(connection, pending, line) && line != ".")
        data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
    const std::lock_guard lock(mutex_);
    data_ = data;
}

// MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE could
// end the test process.
void ScriptedSmtpPeer::answer(int connection, const char* reply)
{
    ::send(connection, reply, std::strlen(reply), MSG_NOSIGNAL);
}

void ScriptedSmtpPeer::keepCommand(const QByteArray& line)
{
    const std::lock_guard lock(mutex_);
    commands_.append(QString::fromLatin1(line));
}

}  // namespace mailtest
