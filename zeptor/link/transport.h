#pragma once
// The byte stream between the link and the controller: a serial port, the data connection of a
// telephony line, or a test's peer. The link only sees bytes: it writes, is told when bytes were
// handed on or arrived, and reads what is there.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

namespace zeptor {

class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Transport() override = default;

    /// Opens the line; false with the reason in *error.
    virtual bool open(QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Queues bytes for the line (never blocks).
    virtual void write(const QByteArray& bytes) = 0;
    /// Bytes queued and not yet handed to the line.
    virtual qint64 bytesToWrite() const = 0;
    /// Everything received and not yet read.
    virtual QByteArray readAll() = 0;
    /// The device as the user knows it ("/dev/ttyS0").
    virtual QString deviceName() const = 0;

signals:
    void readyRead();
    void bytesWritten(qint64 n);
    /// The line failed (device gone); the link closes it.
    void failed(const QString& reason);
};

} // namespace zeptor
