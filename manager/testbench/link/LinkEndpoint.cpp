/*
 * Carries lines of text to and from the generator over a serial port or a TCP socket, blocking the
 * caller. open() creates one of the two and points device_ at it, so writeLine() and readLine()
 * need not know which it is; without an open link they fail at once. Both turn their limit into
 * one deadline and wait in a loop, where stalled() decides whether to give up.
 */
#include "manager/testbench/link/LinkEndpoint.h"

#include "manager/testbench/link/GeneratorLine.h"
#include "manager/testbench/link/IoErrors.h"
#include "manager/testbench/link/LinkTarget.h"

#include <QSerialPort>
#include <QTcpSocket>

#include <algorithm>

namespace testbench {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Rounded up, so that a last 0.4 ms waits 1 ms instead of spinning at 0. Never negative, because
// Qt takes -1 as waiting without limit.
int remainingMilliseconds(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

IoError serialOpenFailure(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return ioerrors::resourceNotFound();
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return ioerrors::resourceBusy();
    default:
        return ioerrors::io();
    }
}

IoError tcpOpenFailure(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::SocketTimeoutError:
        return ioerrors::timeout();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
        return ioerrors::resourceNotFound();
    default:
        return ioerrors::io();
    }
}

}  // namespace

LinkEndpoint::LinkEndpoint() = default;

LinkEndpoint::~LinkEndpoint()
{
    close();
}

// An earlier link is closed first, even if the new one then fails. The limit applies to TCP only.
IoError LinkEndpoint::open(const LinkTarget& target, std::chrono::milliseconds limit)
{
    close();
    return target.kind == LinkTarget::Kind::Tcp ? openTcp(target, limit) : openSerial(target);
}

IoError LinkEndpoint::writeLine(const QByteArray& line, std::chrono::milliseconds limit)
{
    if (!device_)
        return ioerrors::invalidSession();
    const auto deadline = SteadyClock::now() + limit;
    const QByteArray text = line + '\n';
    if (device_->write(text) != text.size())
        return connectionLost() ? ioerrors::connectionLost() : ioerrors::io();
    while (device_->bytesToWrite() > 0) {
        if (const IoError stop = stalled(deadline); stop.failed())
            return stop;
        // The wait's own result is not needed: the loop checks the bytes left, and stalled() the
        // link and the time.
        device_->waitForBytesWritten(remainingMilliseconds(deadline));
    }
    return {};
}

// What arrived after the line stays for the next read.
IoError LinkEndpoint::readLine(QByteArray& line, std::chrono::milliseconds limit)
{
    line.clear();
    if (!device_)
        return ioerrors::invalidSession();
    const auto deadline = SteadyClock::now() + limit;
    // A line already buffered is returned without looking at the link or the deadline.
    while (!device_->canReadLine()) {
        if (const IoError stop = stalled(deadline); stop.failed())
            return stop;
        device_->waitForReadyRead(remainingMilliseconds(deadline));
    }
    line = device_->readLine();
    return {};
}

void LinkEndpoint::close()
{
    if (serial_)
        serial_->close();
    // Drops the connection at once, without waiting for unsent data.
    if (socket_)
        socket_->abort();
    // Only borrows from serial_ or socket_, so it is cleared before they are destroyed.
    device_ = nullptr;
    serial_.reset();
    socket_.reset();
}

IoError LinkEndpoint::openSerial(const LinkTarget& target)
{
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(target.address);
    if (!GeneratorLine::applyTo(*serial_) || !serial_->open(QIODevice::ReadWrite)) {
        // Read before the reset, which destroys the port and its error with it.
        const IoError failure = serialOpenFailure(serial_->error());
        serial_.reset();
        return failure;
    }
    device_ = serial_.get();
    return {};
}

IoError LinkEndpoint::openTcp(const LinkTarget& target, std::chrono::milliseconds limit)
{
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(target.address, target.tcpPort);
    if (!socket_->waitForConnected(static_cast<int>(limit.count()))) {
        const IoError failure = tcpOpenFailure(socket_->error());
        socket_.reset();
        return failure;
    }
    device_ = socket_.get();
    return {};
}

IoError LinkEndpoint::stalled(SteadyClock::time_point deadline) const
{
    // Checked before the time, so that a lost link is not reported as a timeout.
    if (connectionLost())
        return ioerrors::connectionLost();
    if (SteadyClock::now() >= deadline)
        return ioerrors::timeout();
    return {};
}

bool LinkEndpoint::connectionLost() const
{
    if (socket_)
        return socket_->state() != QAbstractSocket::ConnectedState;
    return serial_ && serial_->error() == QSerialPort::ResourceError;
}

}  // namespace testbench
