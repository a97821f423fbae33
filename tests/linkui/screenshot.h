#pragma once
// The link's window tests save their windows as pictures when DDC_SCREENSHOT_DIR names a folder.

#include "tests/support/testutil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zeptor::test {

/// Window `w` (or the whole screen) saved as `name` in DDC_SCREENSHOT_DIR, once it had time to
/// paint; nothing without the variable.
inline void shoot(QWidget* w, const char* name, bool screen = false)
{
    const QByteArray dir = qgetenv("DDC_SCREENSHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    ddc::test::spin([] { return false; }, 300);
    const QString path = QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLatin1(name);
    if (screen && QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    else
        w->grab().save(path);
}

} // namespace zeptor::test
