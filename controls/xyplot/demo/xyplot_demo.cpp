// A window with one XY plotter fed with a few hundred points of a force-over-displacement loop,
// paused with the marker and two marks placed. With "--screenshot FILE" it writes a picture of
// the window and ends; otherwise it stays open to be tried by hand.

#include "common/dialogs.h"
#include "common/ui/qtdialogs.h"
#include "controls/xyplot/ui/txyplotter.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ddc::QtDialogs qtDialogs(QStringLiteral("XY-Plotter"));
    ddc::setDialogs(&qtDialogs);

    QString shot;
    int points = 450;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size())
            shot = args[++i];
        else if (args[i] == QLatin1String("--points") && i + 1 < args.size())
            points = args[++i].toInt();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("XY-Plotter"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* plot = new xyplot::TXYPlotter(&window);
    layout->addWidget(plot);
    window.resize(640, 480);

    plot->SetTitelText(QStringLiteral("Kraft über Weg, Achse 1"));
    plot->setAutoSkalierungX(true);
    plot->setAutoSkalierungY(true);
    plot->setXWertMin(-500);
    plot->setXWertMax(500);
    plot->setYWertMin(-5000);
    plot->setYWertMax(5000);
    plot->setYNormierGrenze(10);
    plot->setFiltertiefe(5);
    plot->setLoeschart(xyplot::TLoeschart::laNicht);
    plot->SetSpeichertiefe(2000);
    plot->setKursor(xyplot::TMarkierung::mrPunkt);

    window.show();
    // Three cycles of a hysteresis loop; the first one sets the scale.
    for (int i = 0; i < points; ++i) {
        const double t = i * 2.0 * M_PI / 150.0;
        plot->setXWert(380.0 * std::sin(t));
        plot->setYWert(4200.0 * std::sin(t + 0.6) + 150.0 * std::sin(7 * t));
        plot->NeuerPunkt();
    }
    // Paused: the marker reads values, a right-button release on it marks a position.
    plot->sbnStopClick();
    xyplot::XYPlotter& m = plot->plot();
    const auto markAt = [&m](double x, double y) {
        m.ImgMouseDown(m.pixelX(x), m.pixelY(y) + 3);
        m.ImgMouseUp(m.pixelX(x), m.pixelY(y) + 3);
        m.CursorMouseDown(2, 2);
        m.CursorMouseUp(xyplot::MouseButton::Right, 2, 2);
    };
    markAt(380.0 * std::sin(M_PI / 2), 4200.0 * std::sin(M_PI / 2 + 0.6));
    markAt(-150, -4100);
    plot->sync();

    if (!shot.isEmpty()) {
        QTimer::singleShot(300, &window, [&] {
            plot->sync();
            const bool ok = window.grab().save(shot);
            app.exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
