#pragma once
// The simulation's road in the main window for the window's tests: a project with its ini file
// and configuration, the main window with editors, translator dialog and simulation, Run,
// Simulation and OK opening the visualisation window.

#include "common/picturefile.h"
#include "common/paths.h"
#include "tests/shell/shell_fixture.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"
#include "zeptor/visualisation/picturesave.h"
#include "zeptor/visualisation/ui/tfrmgsim.h"
#include "zeptor/visualisation/ui/visualisationhost.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace zeptor::test {

struct Visualisation : StartFixture {
    Pelk1glb g;
    std::unique_ptr<TfrmZeptor> w;
    TfdlgTranslator* t = nullptr;
    VisualisationHost* host = nullptr;
    QString proj;

    void start(std::uint8_t proz = 1, std::uint8_t sprache = 0, std::uint8_t abl = 0)
    {
        proj = makeProject("Anlage");
        writeIni("[HISTORY]\r\nLastEditPath=" + proj.toUtf8() + "\r\n[Simulator]\r\nPalvio=" DDC_PALVIO_DEFAULT "\r\n");
        writeFile(proj + "DDC.CFG", zeptor::test::configBytes(proz, sprache, abl));
        w = std::make_unique<TfrmZeptor>(g);
        installEditors(*w);
        t = new TfdlgTranslator(*w);
        t->install();
        host = installSimulation(*w, *t);
        w->FormCreate(startdir(), {}, false);
        w->resize(1100, 800);
        w->show();
        QApplication::processEvents();
        g.Simfile = proj + "MAIN.DDT";
        g.CurrentDir = proj;
        dlg.clear();
    }
    void TearDown() override
    {
        w.reset();
        StartFixture::TearDown();
    }
    void source(const QByteArray& text)
    {
        QByteArray b = text;
        b.replace("\n", "\r\n");
        writeFile(g.Simfile, b);
    }
    /// Variable set 0: curves N and M in the time course (or the curves named), zero line at the
    /// bottom, 4 units a pixel (or the scale and zero line given).
    void varSet(std::uint8_t view = 0, const QStringList& curves = {"N", "M"}, std::int32_t Faktor = 4000,
                std::int32_t XAchse = 588)
    {
        Pelk1glb s;
        s.Simfile = g.Simfile;
        s.Proz_Typ = g.Proz_Typ;
        TimeAxis a;
        Load_cfg(s, a);
        for (qsizetype i = 0; i < curves.size() && i < 16; ++i)
            s.Zuweis_Z[static_cast<std::size_t>(i)] = curves[i];
        s.Zuweis_B[0] = "N";
        s.AusgModus = view;
        a.Faktor = Faktor;
        a.XAchse = XAchse;
        ASSERT_TRUE(Save_cfg(s, a));
    }
    bool waitFor(const std::function<bool()>& cond, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        while (!cond() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Windows closed from the test's own code (outside any event) go here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return cond();
    }
    /// Run, Simulation and OK: the visualisation window.
    TfrmGSim* openSimulation()
    {
        w->SetWindow();   // the run file exists: the full menu
        w->runHandler("Translator1Click");
        EXPECT_TRUE(waitFor([&] { return !t->translating(); }));
        EXPECT_TRUE(t->bbnOK()->isEnabled()) << dlg.texts().join("|").toStdString();
        t->bbnOK()->click();
        QApplication::processEvents();
        return host->frmGSim();
    }
    QStringList menuBarTexts() const
    {
        QStringList out;
        for (QAction* a : w->menuBar()->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    }
    /// Acts on the next modal dialog once it is shown (modal dialogs run their own loop), as a
    /// user would: `act` gets the dialog and closes it. Returns the guard to check that it ran.
    std::shared_ptr<bool> whenModal(std::function<void(QWidget*)> act)
    {
        auto ran = std::make_shared<bool>(false);
        auto* timer = new QTimer(w.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ran, act = std::move(act)] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(m);
        });
        timer->start();
        return ran;
    }
    double value(const char* name) const
    {
        const CRefListType* e = t->program().findSymbol(name);
        return e ? t->program().cellValue(e->Symbadr) : -1.0;
    }
};

} // namespace zeptor::test
