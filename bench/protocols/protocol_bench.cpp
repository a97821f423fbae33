// Opening the protocol window until it is shown, on a memory image whose header names five
// set-up pictures of 12 megapixels (4000 x 3000 JPEG), beside one full decode of such a picture
// with the platform's image reader (the reference: what a single plain read of one picture costs).
// Runs on the offscreen platform unless another one is chosen.
#include "common/protocolheader.h"
#include "qvxview/protocols/protocolform.h"
#include "qvxview/protocols/ui/tprotokolldlg.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString image;
    QStringList pictures;
    qvxview::EvaluationSettings settings;

    Fixture()
    {
        const QString base = dir.path() + QLatin1Char('/');
        settings.ProgramDirectory = base;
        settings.RunFile = base + "MAIN.DDT";
        QByteArray lib = "#M;ZA1\r\n";
        for (int n = 0; n < 70; ++n)
            lib += "xModul{}\r\n";
        QFile l(base + "MAIN.lib");
        l.open(QIODevice::WriteOnly);
        l.write(lib);
        QByteArray img(32768, '\0');
        img[5099] = '!';
        for (int a = 1; a <= 5; ++a) {
            img[5108 + a] = 1;
            img[5 + 4 * (a - 1)] = 9;
            img[6 + 4 * (a - 1)] = 12;
        }
        image = base + "T12.P3";
        QFile f(image);
        f.open(QIODevice::WriteOnly);
        f.write(img);
        // Five different pictures with detail all over, as a camera's would have.
        for (int k = 1; k <= 5; ++k) {
            QImage p(4000, 3000, QImage::Format_RGB32);
            for (int y = 0; y < p.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
                for (int x = 0; x < p.width(); ++x)
                    row[x] = qRgb((x * k + y) & 0xFF, (x ^ y) & 0xFF, static_cast<int>(127 + 120 * std::sin((x + y * k) / 37.0)));
            }
            const QString name = base + QString("aufbau%1.jpg").arg(k);
            p.save(name, "JPG", 90);
            pictures << name;
        }
        ddc::ProtocolHeader h;
        for (int a = 0; a < 5; ++a)
            h.pictures[static_cast<std::size_t>(a)] = pictures[a];
        ddc::writeProtocolHeader(base + "T12.t3", h, true);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenProtocolWithFivePictures(benchmark::State& state)
{
    Fixture& f = fixture();
    int decodes = 0;
    for (auto _ : state) {
        qvxview::ProtocolGlobals globals;
        qvxview::ui::Tprotokolldlg w(f.settings, globals);
        qvxview::openProtocol(w.model(), f.image);
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.grab());
        decodes = w.pictures().decodes();
        w.close();
    }
    state.counters["decodes"] = decodes;
}
BENCHMARK(BM_OpenProtocolWithFivePictures)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlainDecodeOfOnePicture(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QImageReader r(f.pictures[0]);
        benchmark::DoNotOptimize(r.read());
    }
}
BENCHMARK(BM_PlainDecodeOfOnePicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
