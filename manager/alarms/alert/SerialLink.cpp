/*
 * Drives one QSerialPort without ever blocking the GUI thread. Opening looks up the device path,
 * and output() only hands bytes to the port's buffer. A close with bytes still waiting sets
 * closing_ and returns; the last bytesWritten signal or the limit timer then ends it in
 * finishClose(). While closing_ is set, portOpen() is already false although the port underneath
 * is still open. Read, write and resource errors close the port at once and are reported through
 * lineFailed().
 */
#include "manager/alarms/alert/SerialLink.h"

#include "platform/serial/SerialPorts.h"

#include <QStringList>

namespace alarms {

namespace {

bool setParity(QSerialPort& port, const QString& letter)
{
    if (letter == u"N")
        return port.setParity(QSerialPort::NoParity);
    if (letter == u"E")
        return port.setParity(QSerialPort::EvenParity);
    if (letter == u"O")
        return port.setParity(QSerialPort::OddParity);
    return false;
}

bool setStopBits(QSerialPort& port, int stopBits)
{
    if (stopBits == 1)
        return port.setStopBits(QSerialPort::OneStop);
    if (stopBits == 2)
        return port.setStopBits(QSerialPort::TwoStop);
    return false;
}

}  // namespace

SerialLink::SerialLink(platform::SerialPorts& ports, QObject* parent) : QObject(parent), ports_(ports)
{
    closeLimitTimer_.setSingleShot(true);
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::takeArrival);
    connect(&port_, &QSerialPort::bytesWritten, this, [this] {
        if (closing_ && port_.bytesToWrite() == 0)
            finishClose();
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::takeError);
    connect(&closeLimitTimer_, &QTimer::timeout, this, &SerialLink::finishClose);
}

SerialLink::~SerialLink()
{
    port_.close();
}

bool SerialLink::setSettings(const QString& settings)
{
    const QStringList parts = settings.split(u',');
    if (parts.size() != 4)
        return false;
    bool baudRead = false;
    bool dataRead = false;
    bool stopRead = false;
    const int baud = parts.at(0).toInt(&baudRead);
    const int dataBits = parts.at(2).toInt(&dataRead);
    const int stopBits = parts.at(3).toInt(&stopRead);
    if (!baudRead || !dataRead || !stopRead || dataBits < 5 || dataBits > 8)
        return false;
    // The chain stops at the first setting the port refuses, and those before it stay set.
    return port_.setBaudRate(baud) && setParity(port_, parts.at(1).trimmed().toUpper())
        && port_.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) && setStopBits(port_, stopBits)
        && port_.setFlowControl(QSerialPort::NoFlowControl);
}

// Some lines refuse DTR (a pseudo-terminal always does): the port still works without it.
bool SerialLink::setPortOpen(bool open)
{
    if (!open) {
        closeAfterWriting();
        return true;
    }
    // Opening again cuts a waiting close short. Otherwise the isOpen() test below would report
    // success, and the pending finishClose() would then shut the port under its user.
    if (closing_)
        finishClose();
    if (port_.isOpen())
        return true;
    port_.setPortName(QString::fromStdString(ports_.pathOf(commPort_)));
    commEvent_ = 0;
    if (!port_.open(QIODevice::ReadWrite)) {
        fail();
        return false;
    }
    port_.setDataTerminalReady(true);
    // A refused DTR leaves an error on the port, which must not be taken for a later failure.
    port_.clearError();
    return true;
}

int SerialLink::inBufferCount() const
{
    return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

void SerialLink::discardInput()
{
    if (!port_.isOpen())
        return;
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

bool SerialLink::output(const QByteArray& text)
{
    if (!portOpen()) {
        errorDescription_ = QStringLiteral("Port not open");
        return false;
    }
    // A full count means the bytes were accepted for sending, not that they have left.
    if (port_.write(text) != text.size()) {
        fail();
        return false;
    }
    return true;
}

QByteArray SerialLink::input()
{
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

void SerialLink::takeArrival()
{
    commEvent_ = kReceived;
    emit received();
    // A slot of received() may have closed the port, so its state is tested again here.
    if (rThreshold_ == 1 && port_.isOpen())
        emit onComm();
}

void SerialLink::fail()
{
    errorDescription_ = port_.errorString();
    port_.clearError();
}

// The relay box acts on a command only once it arrived: what was written goes out before the
// port closes, unless the line takes nothing within the bound.
void SerialLink::closeAfterWriting()
{
    if (!port_.isOpen() || closing_)
        return;
    if (port_.bytesToWrite() > 0)
        port_.flush();
    // When the flush got everything out, the close needs no waiting.
    if (port_.bytesToWrite() == 0) {
        port_.close();
        return;
    }
    closing_ = true;
    closeLimitTimer_.start(closeLimit_);
}

void SerialLink::finishClose()
{
    // Either the last byte or the time limit may lead here. A timer left running could close a
    // port opened since.
    closeLimitTimer_.stop();
    closing_ = false;
    port_.close();
}

// A failing line keeps reporting its failure: left open, it would keep the event loop busy.
void SerialLink::takeError(QSerialPort::SerialPortError error)
{
    const bool lineLost = error == QSerialPort::ReadError || error == QSerialPort::WriteError
        || error == QSerialPort::ResourceError;
    if (!lineLost || !port_.isOpen())
        return;
    // The reason is stored before the close and the signal goes out last, so a slot finds the port
    // closed and errorDescription() set.
    fail();
    finishClose();
    emit lineFailed();
}

}  // namespace alarms
