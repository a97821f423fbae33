#pragma once
// The telephony line: a data-modem connection that the link dials and then uses as its transport.
// The link reports the dial-up in the status lines 60 ("Modem wird initialisiert"), 61 ("Modem
// wählt"), 62 ("Verbindung wird geöffnet") and 63 ("Connect!"); a failure gives 71 (the device
// cannot be opened or initialised), 72 (the dial is refused) or 73 (no connection; also after the
// link's 30 s). On Linux a line is a data modem on a tty, dialled with Hayes commands; the rate is
// the one of its "CONNECT nnnn" (the tty's speed when the modem names none).

#include "zeptor/link/linksettings.h"
#include "zeptor/link/transport.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>

namespace zeptor {

class TelephonyLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TelephonyLine() override = default;

    /// Starts the dial-up; progress(), then connected() or failed() report it.
    virtual void dial(const QString& number) = 0;
    /// Ends a dial-up under way without a report.
    virtual void cancel() = 0;
    /// Ends the call and closes the line (`CloseTAPI`).
    virtual void hangUp() = 0;
    /// The connection's rate in bit/s (after connected()).
    virtual std::uint32_t rate() const = 0;
    /// The data connection (after connected(); owned by the line).
    virtual Transport* transport() = 0;

signals:
    void progress(int statusLine);
    void connected();
    void failed(int statusLine);
};

/// A data modem on a tty.
class ModemTelephonyLine : public TelephonyLine {
    Q_OBJECT
public:
    ModemTelephonyLine(const TelephonyDevice& device, std::unique_ptr<Transport> tty, QObject* parent = nullptr);
    ~ModemTelephonyLine() override;

    void dial(const QString& number) override;
    void cancel() override;
    void hangUp() override;
    std::uint32_t rate() const override { return rate_; }
    Transport* transport() override { return tty_.get(); }

    /// The rate of a "CONNECT nnnn" line; 0 when it names none.
    static std::uint32_t connectRate(const QByteArray& reply);

private:
    enum class Step { Idle, Reset, Echo, Dial, Connected };
    void received();
    void send(const QByteArray& command, Step next);
    void fail(int code);
    void disconnectTty();

    TelephonyDevice device_;
    std::unique_ptr<Transport> tty_;
    Step step_ = Step::Idle;
    QByteArray reply_;
    QString number_;
    std::uint32_t rate_ = 0;
    QTimer replyTimer_;
    QMetaObject::Connection readConn_;
};

} // namespace zeptor
