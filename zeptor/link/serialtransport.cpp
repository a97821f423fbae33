/*
 * Puts a QSerialPort behind the Transport interface and passes the port's read and write signals
 * straight on as its own. open() and close() may be called repeatedly, and a write while the port
 * is closed is dropped without a report.
 */
#include "zeptor/link/serialtransport.h"

namespace zeptor {

SerialTransport::SerialTransport(const QString& device, std::uint32_t baud, QObject* parent)
    : Transport(parent), device_(device), baud_(baud)
{
    port_.setPortName(device);
    connect(&port_, &QSerialPort::readyRead, this, &Transport::readyRead);
    connect(&port_, &QSerialPort::bytesWritten, this, &Transport::bytesWritten);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Only a lost device ends the line; a refused modem-line call (a pseudo-terminal) does not.
        if (e == QSerialPort::ResourceError && port_.isOpen())
            emit failed(port_.errorString());
    });
}

SerialTransport::~SerialTransport()
{
    close();
}

bool SerialTransport::open(QString* error)
{
    if (port_.isOpen())
        return true;
    if (!port_.open(QIODevice::ReadWrite)) {
        if (error)
            *error = port_.errorString();
        return false;
    }
    port_.setBaudRate(static_cast<qint32>(baud_));
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // Not fatal when the line has no modem lines.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    // The two calls above can leave an error on a port without modem lines; it is cleared so that
    // a good open does not carry it. clear() then discards what is buffered in either direction.
    port_.clearError();
    port_.clear();
    return true;
}

void SerialTransport::close()
{
    if (port_.isOpen())
        port_.close();
}

void SerialTransport::write(const QByteArray& bytes)
{
    if (port_.isOpen())
        port_.write(bytes);
}

} // namespace zeptor
