#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <chrono>

namespace platform {
class SerialPorts;
}

namespace alarms {

// A numbered serial port as the alert window uses it: the port number, the line settings text,
// open and closed, the receive threshold and the waiting input, all on the GUI thread. Nothing
// waits on the far end: arrivals come as signals, and a close whose bytes have not left yet
// ends when they have, or after a bound, while the event loop goes on. A line that fails under
// an open port (the device unplugged) closes at once and says why.
class SerialLink final : public QObject {
    Q_OBJECT

public:
    // commEvent() after characters arrived.
    static constexpr int kReceived = 2;

    // Port numbers lead to device paths through ports.
    explicit SerialLink(platform::SerialPorts& ports, QObject* parent = nullptr);
    ~SerialLink() override;

    // The longest a close waits for the written bytes to leave.
    void setCloseLimit(std::chrono::milliseconds limit) { closeLimit_ = limit; }

    void setCommPort(int port) { commPort_ = port; }
    int commPort() const { return commPort_; }
    // "baud,parity,data bits,stop bits" as in "115200,N,8,1"; false for a text it cannot read.
    bool setSettings(const QString& settings);
    // False when the port would not open; errorDescription() tells why.
    bool setPortOpen(bool open);
    // False from the close on, even while the written bytes still leave.
    bool portOpen() const { return port_.isOpen() && !closing_; }
    // Closed, while the written bytes still leave.
    bool closing() const { return closing_; }
    // 1: onComm() as soon as a character arrived; 0: no such event.
    void setRThreshold(int threshold) { rThreshold_ = threshold; }
    int rThreshold() const { return rThreshold_; }
    int inBufferCount() const;
    // Discards what waits.
    void discardInput();
    // False when the text could not be handed to the line.
    bool output(const QByteArray& text);
    // Takes everything that waits.
    QByteArray input();
    int commEvent() const { return commEvent_; }
    // The description of the last failure; empty while there was none.
    const QString& errorDescription() const { return errorDescription_; }

signals:
    // Characters arrived while the receive threshold is 1.
    void onComm();
    // Characters arrived, whatever the threshold.
    void received();
    // The line failed while the port was open, and the port closed; errorDescription() says why.
    void lineFailed();

private:
    void takeArrival();
    void fail();
    void closeAfterWriting();
    void finishClose();
    void takeError(QSerialPort::SerialPortError error);

    platform::SerialPorts& ports_;
    std::chrono::milliseconds closeLimit_{2000};
    QSerialPort port_;
    QTimer closeLimitTimer_;
    bool closing_ = false;
    int commPort_ = 0;
    int rThreshold_ = 0;
    int commEvent_ = 0;
    QString errorDescription_;
};

}  // namespace alarms
