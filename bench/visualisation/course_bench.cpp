// The recorded-course viewer's hot paths on a full course (16 curves of 1200 points, all shown):
//  - ChangeScreen, the viewer's picture drawn afresh, beside a plain copy of the course buffer
//    (the data it moves) as the reference;
//  - one zoom with its redraw (copy handed to the zoom, stretch, range, curves and axes);
//  - SaveGraph, the picture file of the whole course, beside a plain safe save of the same bytes
//    and the text alone.

#include "common/fileio.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"
#include "zeptor/visualisation/courseviewer.h"
#include "zeptor/visualisation/coursezoom.h"
#include "zeptor/visualisation/visualis.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using namespace zeptor;

struct Course {
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    MemorySurface visuSurface{800, 700};
    MemorySurface picture{680, 620};
    std::unique_ptr<Visualis> visu;
    std::unique_ptr<CourseViewer> viewer;

    Course()
    {
        g.CurrentDir = dir.path() + "/";
        g.Simfile = g.CurrentDir + "KURS.DDT";
        g.SIMKey = 'S';
        g.Proz_Typ = 1;
        QByteArray source = "GRAF EIDA;1";
        for (int k = 1; k <= 16; ++k)
            source += (k % 4 == 1 ? "\r\nPSUM;V" : " PSUM;V") + QByteArray::number(k) + ";0";
        source += " ENDE;0\r\nSTOP\r\n";
        QFile f(g.Simfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(source) < 0)
            throw std::runtime_error("cannot write the source");
        f.close();
        if (tr.run() != TranslationStatus::Succeeded)
            throw std::runtime_error("translation failed: " + tr.error().message().toStdString());
        visu = std::make_unique<Visualis>(g, main, tr.program());
        visu->setSurface(&visuSurface);
        visu->FormCreate();
        visu->FormResize(800, 800, 645 + 47 + 44, 44);
        for (int k = 1; k <= 16; ++k)
            g.Zuweis_Z[static_cast<std::size_t>(k - 1)] = "V" + QString::number(k);
        visu->axis.Faktor = 10;
        visu->InitGrafik_fenster();
        // Curves across the picture: each a sine of its own phase, +-2.5 units.
        for (int j = 1; j <= kCoursePoints; ++j)
            for (int k = 0; k < 16; ++k)
                visu->course.fkt(j)[static_cast<std::size_t>(k)] =
                    std::llround(2500.0 * std::sin(j / 60.0 + k * 0.4));
        viewer = std::make_unique<CourseViewer>(*visu);
        viewer->setSurface(&picture);
    }
};

Course& course()
{
    static Course c;
    return c;
}

void BM_PlainCopyOfTheCourse(benchmark::State& state)
{
    Course& c = course();
    std::vector<CoursePoint> copy;
    for (auto _ : state) {
        copy = c.visu->course.FktSpch;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PlainCopyOfTheCourse)->Unit(benchmark::kMicrosecond);

void BM_ViewerChangeScreen(benchmark::State& state)
{
    Course& c = course();
    for (auto _ : state) {
        c.viewer->ScrSpch = c.visu->course.FktSpch;   // as a new overview takes it
        c.viewer->ChangeScreen(1, kCoursePoints);
        benchmark::DoNotOptimize(c.picture.bits());
    }
    state.counters["curves"] = 16;
}
BENCHMARK(BM_ViewerChangeScreen)->Unit(benchmark::kMillisecond);

void BM_ZoomWithRedraw(benchmark::State& state)
{
    Course& c = course();
    const ZoomScale scale = c.viewer->zoomScale();
    const ZoomRange start = c.viewer->zoomStartRange();
    MemorySurface zoomPicture(680, 470);
    const std::array<std::uint32_t, 16> colours = c.visu->allefarben;
    for (auto _ : state) {
        CourseZoom z(c.viewer->zoomCopy(), start);
        z.zoomausfuehren({141, 110, 241, 150}, scale);
        z.draw(zoomPicture, scale, colours, false);
        benchmark::DoNotOptimize(zoomPicture.bits());
    }
}
BENCHMARK(BM_ZoomWithRedraw)->Unit(benchmark::kMillisecond);

void BM_PictureTextAlone(benchmark::State& state)
{
    Course& c = course();
    for (auto _ : state) {
        const QByteArray text = c.viewer->pictureText();
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_PictureTextAlone)->Unit(benchmark::kMillisecond);

void BM_SafeSaveOfTheSameBytes(benchmark::State& state)
{
    Course& c = course();
    const QByteArray text = c.viewer->pictureText();
    const QString path = c.g.CurrentDir + "PLAIN.B1";
    for (auto _ : state)
        if (!ddc::writeFileAtomic(path, text))
            state.SkipWithError("cannot write");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_SafeSaveOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_SaveGraph(benchmark::State& state)
{
    Course& c = course();
    const QString path = c.g.CurrentDir + "KURS.B1";
    for (auto _ : state)
        if (!c.viewer->SaveGraph(path))
            state.SkipWithError("cannot write");
}
BENCHMARK(BM_SaveGraph)->Unit(benchmark::kMillisecond);

} // namespace
