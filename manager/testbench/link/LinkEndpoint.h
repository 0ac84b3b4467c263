#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <QEventLoop>

#include <chrono>
#include <memory>

class QIODevice;
class QSerialPort;
class QTcpSocket;

namespace testbench {

struct LinkTarget;

// The generator's port on the thread that owns it: a serial line or a TCP socket, used with
// blocking waits, each bounded by its limit.
class LinkEndpoint {
public:
    LinkEndpoint();
    ~LinkEndpoint();
    LinkEndpoint(const LinkEndpoint&) = delete;
    LinkEndpoint& operator=(const LinkEndpoint&) = delete;

    IoError open(const LinkTarget& target, std::chrono::milliseconds limit);
    IoError writeLine(const QByteArray& line, std::chrono::milliseconds limit);
    IoError readLine(QByteArray& line, std::chrono::milliseconds limit);
    void close();

private:
    IoError openSerial(const LinkTarget& target);
    IoError openTcp(const LinkTarget& target, std::chrono::milliseconds limit);
    // Why a wait cannot go on: the line is lost or the deadline has passed; no failure otherwise.
    IoError stalled(std::chrono::steady_clock::time_point deadline) const;
    bool connectionLost() const;

    // Its construction gives this thread the event dispatcher that the ports' notifiers need.
    QEventLoop dispatcherAnchor_;
    std::unique_ptr<QSerialPort> serial_;
    std::unique_ptr<QTcpSocket> socket_;
    QIODevice* device_ = nullptr;
};

}  // namespace testbench
