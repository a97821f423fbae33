/*
 * Dials through a Hayes modem as a small state machine. dial() opens the tty and sends the reset;
 * from then on received() moves from step to step as replies arrive, and send() starts each step
 * with an empty reply buffer. On CONNECT the line stops listening, so that the tty's bytes are
 * left to the user of transport(). A failure closes the tty before it is reported.
 */
#include "zeptor/link/telephony.h"

#include <QRegularExpression>

namespace zeptor {

namespace {
constexpr int kCommandReplyMs = 5000;
}

ModemTelephonyLine::ModemTelephonyLine(const TelephonyDevice& device, std::unique_ptr<Transport> tty, QObject* parent)
    : TelephonyLine(parent), device_(device), tty_(std::move(tty))
{
    replyTimer_.setSingleShot(true);
    connect(&replyTimer_, &QTimer::timeout, this, [this] {
        // The initialisation got no answer.
        if (step_ == Step::Reset || step_ == Step::Echo)
            fail(71);
    });
}

ModemTelephonyLine::~ModemTelephonyLine()
{
    disconnectTty();
    if (tty_)
        tty_->close();
}

void ModemTelephonyLine::disconnectTty()
{
    if (readConn_)
        disconnect(readConn_);
    readConn_ = {};
}

std::uint32_t ModemTelephonyLine::connectRate(const QByteArray& reply)
{
    // "CONNECT 9600" gives 9600; a bare "CONNECT" gives 0, and received() then takes the device's
    // own speed.
    static const QRegularExpression re(QStringLiteral("CONNECT\\s+(\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(reply));
    return m.hasMatch() ? m.captured(1).toUInt() : 0;
}

void ModemTelephonyLine::dial(const QString& number)
{
    number_ = number;
    rate_ = 0;
    emit progress(60);
    QString error;
    if (!tty_ || !tty_->open(&error)) {
        fail(71);
        return;
    }
    // Bytes left from before could be taken for the answer to the reset. An old connection is also
    // removed first, since a second one would call received() twice for each arrival.
    tty_->readAll();
    disconnectTty();
    readConn_ = connect(tty_.get(), &Transport::readyRead, this, &ModemTelephonyLine::received);
    send(QByteArrayLiteral("ATZ0\r"), Step::Reset);
}

void ModemTelephonyLine::send(const QByteArray& command, Step next)
{
    reply_.clear();
    step_ = next;
    tty_->write(command);
    // The dial is not timed here; it ends with the modem's reply or with cancel() or hangUp().
    if (next == Step::Reset || next == Step::Echo)
        replyTimer_.start(kCommandReplyMs);
}

void ModemTelephonyLine::received()
{
    reply_ += tty_->readAll();
    // A reply can arrive in pieces, so it is judged only once the text so far ends with a line
    // end.
    if (!reply_.endsWith("\r\n"))
        return;
    const bool ok = reply_.contains("OK");
    switch (step_) {
    case Step::Reset:
        replyTimer_.stop();
        if (!ok)
            return fail(71);
        send(QByteArrayLiteral("ATE0\r"), Step::Echo);
        break;
    case Step::Echo:
        replyTimer_.stop();
        if (!ok)
            return fail(71);
        emit progress(61);
        send(QByteArrayLiteral("ATDT") + number_.toLatin1() + '\r', Step::Dial);
        emit progress(62);
        break;
    case Step::Dial:
        if (reply_.contains("CONNECT")) {
            const std::uint32_t r = connectRate(reply_);
            rate_ = r ? r : device_.baud;
            step_ = Step::Connected;
            // From now on the bytes belong to the link.
            disconnectTty();
            emit connected();
        } else if (reply_.contains("ERROR") || reply_.contains("NO DIALTONE")) {
            fail(72);
        } else if (reply_.contains("NO CARRIER") || reply_.contains("BUSY") || reply_.contains("NO ANSWER")) {
            fail(73);
        } else {
            reply_.clear();   // an echo or an unsolicited line: wait for the result
        }
        break;
    default:
        break;
    }
}

void ModemTelephonyLine::fail(int code)
{
    // The line is idle and its tty closed before the signal goes out, so a handler finds it ready
    // for another dial().
    replyTimer_.stop();
    step_ = Step::Idle;
    disconnectTty();
    if (tty_)
        tty_->close();
    emit failed(code);
}

void ModemTelephonyLine::cancel()
{
    replyTimer_.stop();
    step_ = Step::Idle;
    disconnectTty();
    if (tty_ && tty_->isOpen()) {
        tty_->write(QByteArrayLiteral("\r"));   // any character ends a dial under way
        tty_->close();
    }
}

void ModemTelephonyLine::hangUp()
{
    replyTimer_.stop();
    disconnectTty();
    if (!tty_ || !tty_->isOpen()) {
        step_ = Step::Idle;
        return;
    }
    // Escape to command mode after the guard time, hang up, close.
    Transport* t = tty_.get();
    step_ = Step::Idle;
    // The modem takes +++ as an escape only with silence around it: 1.1 s before it, then 1.2 s
    // until ATH0. Another 0.5 s passes before the tty closes. With this as the context, pending
    // steps are dropped when the line object is destroyed.
    QTimer::singleShot(1100, this, [t] { if (t->isOpen()) t->write(QByteArrayLiteral("+++")); });
    QTimer::singleShot(2300, this, [t] { if (t->isOpen()) t->write(QByteArrayLiteral("ATH0\r")); });
    QTimer::singleShot(2800, this, [t] { t->close(); });
}

} // namespace zeptor
