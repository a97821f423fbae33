#pragma once
// The serial port as a transport: 8 data bits, no parity, one stop bit, no flow control, DTR and
// RTS off. A pseudo-terminal (a test's socat pair) refuses the modem-line calls; that is not an
// error.

#include "zeptor/link/transport.h"

#include <QSerialPort>

namespace zeptor {

class SerialTransport : public Transport {
    Q_OBJECT
public:
    SerialTransport(const QString& device, std::uint32_t baud, QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    void write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QByteArray readAll() override { return port_.readAll(); }
    QString deviceName() const override { return device_; }
    std::uint32_t baud() const { return baud_; }

private:
    QString device_;
    std::uint32_t baud_;
    QSerialPort port_;
};

} // namespace zeptor
