#pragma once
// Acting on modal dialogs as a user would: the test arranges what to do with the next modal
// dialog of a type, then triggers what opens it; the action runs inside the dialog's own loop
// once it is shown and active. A dialog the action leaves open is cancelled a while later, so a
// failing case ends instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zeptor::test {

template <class D>
void onModal(std::function<void(D*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer->stop();
        timer->deleteLater();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }, 2000));
        act(d);
        QTimer::singleShot(3000, d, [d] { d->reject(); });
    });
    timer->start();
}

} // namespace zeptor::test
