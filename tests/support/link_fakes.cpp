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
