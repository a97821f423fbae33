#pragma once
// A translated program and the engine running it against a recording visualisation.

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/mainstate.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/commandtable.h"
#include "zeptor/engine/engine.h"
#include "zeptor/translator/translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zeptor::test {

/// The visualisation window as the tests see it: records what the engine hands over.
class FakeView : public SimulationView {
public:
    explicit FakeView(TfrmZeptorState& main) : main_(main) {}

    LGBADType block{};
    std::vector<std::uint16_t> anzeige;         // Takt of every display cycle
    int grafBuf = 0;
    bool start = true, stop = false, weiter = false;
    bool closed = false;
    int initDDCSim = 0, erstAbfrage = 0;
    std::vector<LimitDisplayInfo> limits;
    double bar8 = 0.0;
    SimValueTable table;
    TfrmModule* engine = nullptr;
    std::function<void(std::uint16_t)> onAnzeige;
    std::function<void(const LimitDisplayInfo&)> onGrenzAnz;
    std::function<void()> onGrafBuf;

    LGBADType& LGBAD() override { return block; }
    void InitDDCSim() override { ++initDDCSim; }
    void ErstAbfrage() override { ++erstAbfrage; }
    void Anzeige(std::uint16_t Takt) override
    {
        anzeige.push_back(Takt);
        if (onAnzeige)
            onAnzeige(Takt);
    }
    void AktGrafBuf() override
    {
        ++grafBuf;
        if (onGrafBuf)
            onGrafBuf();
    }
    void SetStart(bool e) override { start = e; }
    void SetStop(bool e) override { stop = e; }
    void SetWeiter(bool e) override { weiter = e; }
    bool haltEnabled() const override { return stop; }
    /// Closes at once when no run is going or the engine serves the close request, as the
    /// visualisation's close handler does; otherwise posts the request.
    void Close() override
    {
        if (main_.Komuzustand == kzVisuClose || !stop) {
            closed = true;
            main_.Komuzustand = kzNone;
            if (engine)
                engine->visualisationClosed(this);
        } else {
            main_.VisuZuStand = vzClose;
        }
    }
    void GrenzAnz(const LimitDisplayInfo& info) override
    {
        limits.push_back(info);
        if (onGrenzAnz)
            onGrenzAnz(info);
    }
    double barValue(int i) const override { return i == 8 ? bar8 : 0.0; }
    SimValueTable* valueTable() override { return &table; }

private:
    TfrmZeptorState& main_;
};

class FakeHost : public SimulationHost {
public:
    std::unique_ptr<FakeView> view;
    TfrmZeptorState* main = nullptr;
    TfrmModule* engine = nullptr;
    std::vector<QString> status;
    int created = 0;

    SimulationView* createVisualisation() override
    {
        ++created;
        view = std::make_unique<FakeView>(*main);
        view->engine = engine;
        return view.get();
    }
    void setSimulationStatus(const QString& text) override { status.push_back(text); }
};

/// A fake monotonic clock.
class FakeClock : public SimClock {
public:
    std::int64_t ns = 1'000'000'000;
    std::int64_t nanoseconds() const override { return ns; }
    void advanceMs(double ms) { ns += static_cast<std::int64_t>(ms * 1e6); }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest()
    {
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("MAIN.DDT");
        g.SIMKey = 'S';
        g.process_flg = SIM;
        host.main = &main;
    }

    /// Translates `text` (CR LF line ends added) and makes the engine for it; the default
    /// I/O-simulation library is used.
    void translate(const QByteArray& text)
    {
        QByteArray b = text;
        b.replace("\n", "\r\n");
        ddc::test::writeAll(g.Simfile, b);
        ASSERT_EQ(tr.run(), TranslationStatus::Succeeded) << tr.error().message().toStdString();
        engine = std::make_unique<TfrmModule>(g, main, tr.program(), host);
        host.engine = engine.get();
        engine->setPalvioLibrary(QStringLiteral(DDC_PALVIO_DEFAULT), QString());
        engine->setRandomSeed(12345);
    }
    /// Translates and opens the simulation (Regtest).
    void open(const QByteArray& text)
    {
        translate(text);
        ASSERT_TRUE(engine->Regtest(0));
        ASSERT_NE(host.view, nullptr);
    }
    FakeView& view() { return *host.view; }
    /// A symbol's current value.
    double value(const char* name)
    {
        const CRefListType* e = tr.program().findSymbol(name);
        EXPECT_NE(e, nullptr) << name;
        return e ? tr.program().cellValue(e->Symbadr) : 0.0;
    }
    void setValue(const char* name, double v)
    {
        const CRefListType* e = tr.program().findSymbol(name);
        ASSERT_NE(e, nullptr) << name;
        tr.program().setCellValue(e->Symbadr, v);
    }
    /// Posts a start request and runs the loop from the event loop until it ends.
    void startAndWait(TVisuZustand request = vzStart)
    {
        main.VisuZuStand = request;
        engine->SimStart_neu();
        while (engine->running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dialogs;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    FakeHost host;
    std::unique_ptr<TfrmModule> engine;
};

} // namespace zeptor::test
