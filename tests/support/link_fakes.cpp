/*
 * Plays a dial-up and a controller's answers on the Qt event loop. Results that take time are
 * posted with single-shot timers, so a caller sees them only while its event loop runs; the
 * scripted early dial failures are emitted inside dial() itself.
 */
#include "link_fakes.h"

#include <QTimer>

namespace ddc::test {

QStringList RecordingLinkUi::lineTexts() const
{
    QStringList t;
    for (const zeptor::StatusLine& l : lines)
        t << l.text;
    return t;
}

void FakeTelephonyLine::dial(const QString& n)
{
    ++dials;
    number = n;
    cancelled_ = false;
    emit progress(60);
    if (outcome_ == Outcome::OpenFails) {
        emit failed(71);
        return;
    }
    emit progress(61);
    if (outcome_ == Outcome::DialRefused) {
        emit failed(72);
        return;
    }
    emit progress(62);
    if (outcome_ == Outcome::NoAnswer)
        return;   // the link's 30 s end it
    QTimer::singleShot(delayMs_, this, [this] {
        if (cancelled_)
            return;
        QString error;
        if (data_ && !data_->open(&error)) {
            emit failed(73);
            return;
        }
        emit connected();
    });
}

} // namespace ddc::test

namespace ddc::test {

void ModelTransport::write(const QByteArray& bytes)
{
    written += bytes;
    if (mirror)
        *mirror += bytes;
    // Deferred so that the signal arrives after write() has returned.
    QTimer::singleShot(0, this, [this] { emit bytesWritten(0); });
    for (const Reply& r : model.feed(bytes)) {
        // A reply of 10 bytes with chunk 4 arrives as 4, 4 and 2 bytes, each with its own
        // readyRead. The chunk must be above 0, or the loop would not advance.
        for (qsizetype at = 0; at < r.bytes.size(); at += chunk) {
            const QByteArray piece = r.bytes.mid(at, chunk);
            QTimer::singleShot(r.delayMs, this, [this, piece] {
                // Pieces that fall due after close() are dropped.
                if (!opened)
                    return;
                rx_ += piece;
                emit readyRead();
            });
        }
    }
}

} // namespace ddc::test
