// What a page of instruments costs to show: 100 mixed instruments (the ten analogue displays, the
// mini trend, the operating point, the LED, the switch, the dial and the sliders) in the page area,
// offscreen, each bound to one of the ten variables of a two-function program, every variable
// changed before each pass:
//  - the full refresh of the page step alone (every element gets its new value);
//  - refresh and paint: the refresh, then the whole page painted at once (every instrument draws
//    its face and its value), against the budget of 8 ms;
//  - beside them, the reference measured in the same run: the page area painted without elements
//    (the fixed cost of a paint of that size).

#include "tests/visualisation/layoutwriter.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/pagefiles.h"
#include "zeptor/visualisation/ui/pagearea.h"
#include "zeptor/visualisation/visualis.h"
#include "bench/visualisation/benchpage.h"
#include "bench/visualisation/benchview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace zeptor;
using namespace zeptor::test;
using zeptor::bench::BenchWindow;
using zeptor::bench::kProgram;
using zeptor::bench::put;
using zeptor::bench::kShown;

constexpr int kInstruments = 100;

struct Kind {
    const char* cls;
    int kind;
};
const Kind kKinds[] = {
    {"TAbValueInd", 13}, {"TAbBar", 14},       {"TAbHBar", 15},        {"TAbVBar", 16},      {"TAbTank", 17},
    {"TAbHMeter", 18},   {"TAbVMeter", 19},    {"TAb120Meter", 20},    {"TAb180Meter", 21},  {"TAb270Meter", 22},
    {"TAbMiniTrend", 23}, {"TAbOperatingPoint", 24}, {"TAbLED", 25},   {"TRxSwitch", 30},    {"TAbDial", 31},
    {"TAbHSlider", 32},  {"TAbVSlider", 33},
};

struct Page {
    QTemporaryDir dir;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    std::unique_ptr<Visualis> visu;
    std::unique_ptr<BenchWindow> window;
    std::uint64_t pass = 0;

    explicit Page(bool withElements)
    {
        g.CurrentDir = dir.path() + "/";
        g.Simfile = g.CurrentDir + "BENCH.DDT";
        g.SIMKey = 'S';
        put(g.Simfile, kProgram);
        if (tr.run() != TranslationStatus::Succeeded)
            throw std::runtime_error("translation failed");
        const QString base = projectBaseName(g.Simfile);
        std::vector<LayoutNode> nodes;
        PageBindings b;
        for (int i = 0; withElements && i < kInstruments; ++i) {
            const Kind& k = kKinds[static_cast<std::size_t>(i) % std::size(kKinds)];
            const QByteArray name = "I" + QByteArray::number(i);
            nodes.push_back(element(k.cls, name, 10 + (i % 10) * 125, 10 + (i / 10) * 78, 115, 70, k.kind,
                                    {lv::prop("SignalSettings.ValueFrom", lv::integer(-10)),
                                     lv::prop("SignalSettings.ValueTo", lv::integer(10)),
                                     lv::prop("SignalSettings.ValueFormat", lv::string("0.00"))}));
            TVarCfgKompo_U r;
            r.KompoName = QString::fromLatin1(name);
            r.Art = 1;
            r.Symbol = QString::fromLatin1(kShown[i % 10]);
            r.Art2 = k.kind == 23 || k.kind == 24 ? 1 : 0;
            r.Symbol2 = QString::fromLatin1(kShown[(i + 1) % 10]);
            b.records.push_back(r);
        }
        put(pageFileName(base, 1, PageFile::Layout), pageLayout(std::move(nodes)));
        put(pageFileName(base, 1, PageFile::Bindings), encodeBindingFile(b));
        visu = std::make_unique<Visualis>(g, main, tr.program());
        window = std::make_unique<BenchWindow>(QSize(1280, 800));
        visu->tech.setWindow(window.get());
        visu->FormCreate();
        visu->tech.InitUser_fenster();
        if (withElements && visu->tech.elements().size() != static_cast<std::size_t>(kInstruments))
            throw std::runtime_error("the page did not load");
        QCoreApplication::processEvents();
    }
    /// Every variable moves; a full pass gives every instrument its new value.
    void refresh()
    {
        ++pass;
        for (int v = 0; v < 10; ++v)
            tr.program().setCellValue(tr.program().findSymbol(kShown[v])->Symbadr,
                                      static_cast<double>((pass * 7 + static_cast<std::uint64_t>(v) * 3) % 20) - 10.0);
        visu->tech.StartFlag_U = true;
        visu->tech.Timer20msFlag_U = true;
        visu->tech.pageStep();
    }
    void paint() { window->area.page()->repaint(); }
};

void BM_PaintEmptyPage(benchmark::State& state)
{
    Page p(false);
    for (auto _ : state)
        p.paint();
}
BENCHMARK(BM_PaintEmptyPage)->Unit(benchmark::kMillisecond);

void BM_Refresh100Instruments(benchmark::State& state)
{
    Page p(true);
    for (auto _ : state)
        p.refresh();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_Refresh100Instruments)->Unit(benchmark::kMillisecond);

void BM_RefreshAndPaint100Instruments(benchmark::State& state)
{
    Page p(true);
    p.refresh();
    p.paint();   // the faces are drawn once per size
    for (auto _ : state) {
        p.refresh();
        p.paint();
    }
    state.counters["budget_ms"] = 8;
}
BENCHMARK(BM_RefreshAndPaint100Instruments)->Unit(benchmark::kMillisecond);

} // namespace
