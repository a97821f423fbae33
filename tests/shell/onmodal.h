#pragma once
// Answers a modal dialog of a window test once it is shown.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace zeptor::test {

/// Acts on the next modal dialog of the type once it is shown.
template <class Dialog>
void onModal(std::function<void(Dialog*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

} // namespace zeptor::test
