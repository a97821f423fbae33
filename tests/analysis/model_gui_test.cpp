// The model identification in the evaluation program's windows, driven as a user would:
// "Modell", the model dialog (a rejected response brings it back), the options dialog, the
// transfer-function dialog with "Korrektur", the spin buttons, "Speichern", OK and Cancel.
#include "qvxview/analysis/ui/modelwindows.h"
#include "qvxview/analysis/ui/tfrmexpertmodell.h"
#include "qvxview/analysis/ui/tmodelldlg.h"
#include "qvxview/analysis/ui/toptionsdlg.h"
#include "qvxview/analysis/ui/tuefktdlg.h"
#include "qvxview/curves/ui/graphimage.h"

#include "common/ui/tspineditnew.h"
#include "tests/analysis/model_fixture.h"
#include "tests/curves/qvxview_gui_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace qvxview::test {
namespace {

using ui::ModelWindows;
using ui::Tmodelldlg;
using ui::Toptionsdlg;
using ui::TfrmExpertModell;
using ui::Tuefktdlg;

// A stepwise run's dialogs: the model dialog (the type already chosen; EIN as input, AUS as
// output, OK) and the transfer-function dialog, which is returned for the test to work.
Tuefktdlg* stepwiseDialogs(QDialog& d, int type)
{
    if (auto* m = dynamic_cast<Tmodelldlg*>(&d)) {
        m->show();
        EXPECT_TRUE(m->typeButton(type)->isChecked());
        clickListEntry(m->ListBox1(), 0);
        clickListEntry(m->ListBox1(), 1);
        m->OKBtn()->click();
        return nullptr;
    }
    auto* t = dynamic_cast<Tuefktdlg*>(&d);
    EXPECT_NE(t, nullptr) << d.metaObject()->className();
    if (!t)
        d.reject();
    return t;
}

// Puts the cursor line on a column with a click into the plot and confirms it with Enter.
void pickAt(Tgraf* g, int column)
{
    QTest::mouseClick(g->Image1(), Qt::LeftButton, Qt::NoModifier, QPoint(column, 200));
    EXPECT_EQ(g->cursorColumn(), column);
    QTest::keyClick(g, Qt::Key_Return);
}

// Three curves: the input stepping from 0 to 1.000 at sample 101, the output of a PT2 with time
// constants of 32 and 8 samples, and a constant.
QByteArray picture()
{
    CurveSamples out{};
    for (const CaseLine& l : readCases(QStringLiteral("step_responses.txt")))
        if (l.head.size() == 4 && l.head[1] == "PT2")
            out = l.samples;
    return pictureText(1200, [out](int i) {
        return QByteArray(i > 100 ? "1.000 " : "0.000 ") + QByteArray::number(out[static_cast<std::size_t>(i - 1)] / 1000.0, 'f', 3) + " 0.500";
    }, "EIN AUS KONST \r\n");
}

CurveSamples column(const PictureSlot& s, int curve, bool read = false)
{
    CurveSamples y{};
    for (int k = 1; k <= kMaxSamples; ++k)
        y[static_cast<std::size_t>(k - 1)] = (read ? s.ReadData : s.ShownData)->at(k, curve);
    return y;
}

struct ModelGui : GuiFixture {
    ModelWindows* model = nullptr;
    Tgraf* g = nullptr;

    void open()
    {
        start();
        model = ui::installModelIdentification(*main);
        load(data.write("MESS.B3", picture()));
        g = window(1);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(main->store().slot(1).CurveCount, 3);
    }
    PictureSlot& slot() { return main->store().slot(1); }
};

TEST_F(ModelGui, ClassicRunThroughTheDialogs)
{
    open();
    PictureSlot& s = slot();
    int modelDialogs = 0;
    int transferDialogs = 0;
    Runner runner([&](QDialog& d) -> int {
        if (auto* m = dynamic_cast<Tmodelldlg*>(&d)) {
            ++modelDialogs;
            m->show();
            EXPECT_EQ(m->windowTitle(), "Modellschätzung");
            EXPECT_EQ(m->parent(), g); // owned by the curve window
            EXPECT_EQ(m->ListBox1()->count(), 3);
            EXPECT_TRUE(m->Edit2()->text().isEmpty());
            EXPECT_TRUE(m->typeButton(1)->isChecked());
            EXPECT_FALSE(m->typeButton(10)->isEnabled());
            if (modelDialogs == 1) {
                // The constant as input: the estimate rejects it and the dialog comes again.
                clickListEntry(m->ListBox1(), 2);
                clickListEntry(m->ListBox1(), 1);
                EXPECT_EQ(m->Edit2()->text(), "KONST");
                EXPECT_EQ(m->Edit3()->text(), "AUS");
                EXPECT_EQ(m->Edit1()->text(), "1.00000");
                m->HelpBtn()->click();
                m->OKBtn()->click();
                return d.result();
            }
            if (modelDialogs == 2) {
                m->typeButton(3)->click();
                clickListEntry(m->ListBox1(), 0);
                clickListEntry(m->ListBox1(), 1);
                // A step that is no number keeps the dialog open.
                m->Edit1()->clear();
                QTest::keyClicks(m->Edit1(), "abc");
                m->OKBtn()->click();
                EXPECT_TRUE(m->isVisible());
                EXPECT_EQ(dlg.texts().last(), "'abc' ist kein gültiger Gleitkommawert.");
                EXPECT_EQ(main->model().Strecke, 1) << "nothing stored while the dialog stays";
                m->Edit1()->clear();
                QTest::keyClicks(m->Edit1(), "0,5");
                EXPECT_EQ(m->Edit1()->text(), "0.5");
                m->OKBtn()->click();
                return d.result();
            }
            m->CancelBtn()->click();
            return d.result();
        }
        if (auto* t = dynamic_cast<Tuefktdlg*>(&d)) {
            ++transferDialogs;
            t->show();
            EXPECT_EQ(t->windowTitle(), "Geschätzte Übertragungsfunktion");
            EXPECT_EQ(t->Label(1)->text(), "G (p) =");
            EXPECT_EQ(t->Label(2)->text(), "Ks");
            EXPECT_EQ(t->Label(3)->text(), "(1+pT1)(1+pT2)");
            EXPECT_EQ(t->Label(5)->text(), "T1 =");
            EXPECT_EQ(t->Label(6)->text(), "T2 =");
            EXPECT_EQ(t->Label(9)->text(), "Hinweise : Keine");
            EXPECT_EQ(t->Label(9)->palette().color(QPalette::WindowText), QColor(Qt::red));
            // The model curve is the slot's last; times in seconds (x 0.5).
            EXPECT_EQ(s.CurveCount, 4);
            EXPECT_EQ(s.CurveNames[3], "KOGR");
            EXPECT_EQ(t->Edit(1)->text(), "1.00000");
            EXPECT_NEAR(t->Edit(2)->text().toDouble(), 16.0, 0.32);
            EXPECT_NEAR(t->Edit(3)->text().toDouble(), 4.0, 0.08);

            // "Korrektur" with T1 = 8 s: 16 samples, simulated again in place.
            const CurveSamples before = column(s, 4);
            t->Edit(2)->clear();
            QTest::keyClicks(t->Edit(2), "8,0");
            t->korrektbtn()->click();
            EXPECT_EQ(model->identification().result.T1, 16.0);
            EXPECT_EQ(s.CurveCount, 4);
            EXPECT_NE(column(s, 4), before);
            // A spin button changes its field only.
            t->Spin(1)->upButton()->click();
            EXPECT_EQ(t->Edit(1)->text(), "1.01000");
            EXPECT_EQ(model->identification().result.Ks, 1.0);

            // "Speichern": KG1 kept, a working copy KOGR after it, the parameter file written.
            dlg.files.push_back(data.file("MODELL.M1"));
            t->storebtn()->click();
            EXPECT_TRUE(t->isVisible());
            EXPECT_EQ(dlg.fileRequests.back().fileName, "MESS.M1");
            EXPECT_EQ(s.CurveCount, 5);
            EXPECT_EQ(s.CurveNames[3], "KG1");
            EXPECT_EQ(s.CurveNames[4], "KOGR");
            EXPECT_EQ(g->nameLabel(4)->text(), "KG1");
            t->CancelBtn()->click();
            return d.result();
        }
        ADD_FAILURE() << "unexpected dialog " << d.metaObject()->className();
        return int(QDialog::Rejected);
    });
    command(g, "Mathe1", "Modell1");
    EXPECT_EQ(modelDialogs, 2);
    EXPECT_EQ(transferDialogs, 1);
    EXPECT_EQ(dlg.texts().filter("Der Eingang kann nicht als Sprungfunktion akzeptiert werden.").size(), 1);
    ASSERT_FALSE(help.requests.empty());
    EXPECT_EQ(help.requests[0].context, 808);
    // Cancel took the working copy away; the kept curve stays.
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "KG1");
    EXPECT_EQ(main->model().Strecke, 3);
    EXPECT_EQ(main->model().Tastzeit, 0.5);
    EXPECT_EQ(s.SampleTime, 0.5L);
    const QByteArray file = ddc::test::readAll(data.file("MODELL.M1"));
    EXPECT_TRUE(file.startsWith("Ks            = 1.00000000000000E+0000\r\nZeitkonstante = 8.00000000000000E+0000\r\n"))
        << file.toStdString();
    EXPECT_TRUE(file.endsWith("Abtastzeit    = 5.00000000000000E-0001\r\n"));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(ModelGui, OkKeepsTheCurveAndCloseDropsIt)
{
    open();
    PictureSlot& s = slot();
    bool closeByFrame = false;
    Runner runner([&](QDialog& d) -> int {
        if (auto* m = dynamic_cast<Tmodelldlg*>(&d)) {
            m->show();
            m->typeButton(2)->click();
            // A typed step height (the step at sample 1, so the response has a dead time), then
            // the output.
            QTest::keyClicks(m->Edit2(), "1");
            clickListEntry(m->ListBox1(), 1);
            EXPECT_EQ(m->Edit3()->text(), "AUS");
            m->OKBtn()->click();
            return d.result();
        }
        auto* t = dynamic_cast<Tuefktdlg*>(&d);
        EXPECT_NE(t, nullptr);
        if (!t)
            return int(QDialog::Rejected);
        t->show();
        EXPECT_EQ(t->Label(3)->text(), "1+pT");
        EXPECT_EQ(t->Label(6)->text(), "Tt =");
        EXPECT_GT(t->Edit(3)->text().toDouble(), 100.0);
        if (closeByFrame)
            t->close();
        else
            t->OKBtn()->click();
        return d.result();
    });
    g->placeMarker(RangeMarker::LeftDyn, 100);
    command(g, "Mathe1", "Modell1");
    ASSERT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "KG1");
    EXPECT_EQ(s.CurveList[3].Name, "KG1");
    EXPECT_EQ(column(s, 4, true), column(s, 4));
    EXPECT_FALSE(g->markerVisible(RangeMarker::LeftDyn));
    EXPECT_EQ(model->identification().state.StepText, "1");
    EXPECT_EQ(model->identification().state.InputCurve, 0);

    // Closed by its frame the dialog drops the model curve, as Cancel does.
    closeByFrame = true;
    command(g, "Mathe1", "Modell1");
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "KG1");
    EXPECT_EQ(s.CurveNames[4], kEmptyCurveName);
}

TEST_F(ModelGui, OptionsAndTheStepwiseApproximation)
{
    open();
    int options = 0;
    Runner runner([&](QDialog& d) -> int {
        if (auto* o = dynamic_cast<Toptionsdlg*>(&d)) {
            ++options;
            o->show();
            EXPECT_EQ(o->windowTitle(), "Optionen für Modellschätzung");
            EXPECT_EQ(o->y(), 100);
            EXPECT_EQ(o->height(), 230 - 30);
            EXPECT_TRUE(o->RadioButton(1)->isChecked());
            EXPECT_TRUE(o->CheckBox1()->isChecked());
            EXPECT_TRUE(o->RadioButton(3)->isChecked());
            EXPECT_FALSE(o->speMaxTt()->isEnabled());
            o->TabbedNotebook1()->setCurrentIndex(2);
            EXPECT_EQ(o->height(), 310);
            EXPECT_EQ(o->TabbedNotebook1()->height(), 260);
            o->RadioButton(4)->click();
            o->defaultbtn()->click(); // page "Periodisch": the first of each pair again
            EXPECT_TRUE(o->RadioButton(3)->isChecked());
            o->TabbedNotebook1()->setCurrentIndex(3);
            EXPECT_EQ(o->height(), 210);
            o->cbxTotzeitBegr()->click();
            EXPECT_TRUE(o->speMaxTt()->isEnabled());
            o->speMaxTt()->setValue(5000);
            EXPECT_TRUE(o->speMaxTt()->checkLimits()); // leaving the field
            EXPECT_EQ(o->speMaxTt()->Value(), 1200);
            o->TabbedNotebook1()->setCurrentIndex(0);
            o->RadioButton(2)->click();
            o->OKBtn()->click();
            return d.result();
        }
        auto* m = dynamic_cast<Tmodelldlg*>(&d);
        EXPECT_NE(m, nullptr);
        if (!m)
            return int(QDialog::Rejected);
        m->show();
        m->TabbedNotebook1()->setCurrentIndex(1);
        EXPECT_FALSE(m->OKBtn()->isEnabled()) << "the I-types wait for the stepwise approximation";
        m->BitBtn1()->click();
        EXPECT_TRUE(m->isVisible());
        EXPECT_TRUE(m->OKBtn()->isEnabled());
        EXPECT_TRUE(m->typeButton(11)->isEnabled());
        m->typeButton(11)->click();
        // The list by keys: the first entry the input, the next the output.
        QTest::keyClick(m->ListBox1(), Qt::Key_Down);
        QTest::keyClick(m->ListBox1(), Qt::Key_Down);
        EXPECT_EQ(m->Edit2()->text(), "EIN");
        EXPECT_EQ(m->Edit3()->text(), "AUS");
        // Clicking the current entry again replaces the output with it.
        clickListEntry(m->ListBox1(), 2);
        clickListEntry(m->ListBox1(), 2);
        EXPECT_EQ(m->Edit3()->text(), "KONST");
        clickListEntry(m->ListBox1(), 1);
        m->OKBtn()->click();
        return d.result();
    });
    command(g, "Mathe1", "Modell1");
    EXPECT_EQ(options, 1);
    const ModelSettings& ms = main->model();
    EXPECT_TRUE(ms.schrittweise);
    EXPECT_TRUE(ms.TotzeitBegrenzung);
    EXPECT_EQ(ms.MaximaleTotzeit, 1200);
    EXPECT_FALSE(ms.periodisch_Ks);
    EXPECT_EQ(ms.Strecke, 11);
    EXPECT_TRUE(dlg.texts().contains(ddc::TSpinEditNew::kAboveMaximumText));
    // The stepwise approximation starts its picking with the wizard beside it.
    QPointer<TfrmExpertModell> wizard = model->wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(main->modePorts().wizard, wizard.data());
    EXPECT_EQ(slot().GraphMode, "get_vorSp");
    // Esc after the first border: the wizard goes, the marker hides, the picking ends.
    pickAt(g, 50);
    EXPECT_TRUE(g->markerVisible(RangeMarker::LeftVorSp));
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(wizard && wizard->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizard, nullptr);
    EXPECT_EQ(model->wizard(), nullptr);
    EXPECT_EQ(main->modePorts().wizard, nullptr);
    EXPECT_FALSE(g->markerVisible(RangeMarker::LeftVorSp));
    EXPECT_EQ(slot().GraphMode, "nix");
    EXPECT_EQ(slot().CurveCount, 3);

    // Again, through to the end: "IT1Tt - Glied" is still chosen; during the dynamic range the
    // steps of the output show as "DIFF", which goes before the search.
    int transfer = 0;
    Runner again([&](QDialog& d) -> int {
        Tuefktdlg* t = stepwiseDialogs(d, 11);
        if (!t)
            return d.result();
        ++transfer;
        t->show();
        EXPECT_EQ(t->Label(2)->text(), "Ks * exp(-pTt)");
        EXPECT_EQ(t->Label(3)->text(), "p(1+pT)");
        EXPECT_EQ(slot().CurveCount, 4);
        EXPECT_EQ(slot().CurveNames[3], "KOGR");
        t->CancelBtn()->click();
        return d.result();
    });
    command(g, "Mathe1", "Modell1");
    ASSERT_NE(model->wizard(), nullptr);
    for (const int column : {46, 86, 541, 590})
        pickAt(g, column);
    EXPECT_EQ(slot().CurveCount, 4);
    EXPECT_EQ(slot().CurveNames[3], "DIFF");
    pickAt(g, 91);
    pickAt(g, 240);
    EXPECT_EQ(transfer, 1);
    EXPECT_TRUE(model->identification().state.IdentifyOk);
    EXPECT_EQ(model->wizard(), nullptr);
    EXPECT_EQ(slot().CurveCount, 3) << "Cancel dropped the model curve";
    EXPECT_EQ(slot().CurveNames[3], "----");
}

// Counts the paintings of a widget and what the gauge showed at each.
struct PaintSpy : QObject {
    std::vector<int> shown;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            shown.push_back(static_cast<ui::TGauge*>(o)->PercentDone());
        return false;
    }
};

TEST_F(ModelGui, StepwiseApproximationFromPickingToTheTransferFunction)
{
    open();
    main->model().schrittweise = true;
    main->model().Strecke = 3;
    PictureSlot& s = slot();
    QPointer<TfrmExpertModell> wizard;
    PaintSpy spy;
    int transferDialogs = 0;
    Runner runner([&](QDialog& d) -> int {
        Tuefktdlg* t = stepwiseDialogs(d, 3);
        if (!t)
            return d.result();
        ++transferDialogs;
        t->show();
        // The search has ended: its wizard is gone, the model curve is the slot's last.
        EXPECT_FALSE(wizard && wizard->isVisible());
        EXPECT_EQ(main->modePorts().wizard, nullptr);
        EXPECT_EQ(s.CurveCount, 4);
        EXPECT_EQ(s.CurveNames[3], "KOGR");
        // Two lags of 32 and 8 samples, the smaller one may come first; Tastzeit 1 s.
        EXPECT_EQ(t->Edit(1)->text(), "1.00000");
        const double a = t->Edit(2)->text().toDouble();
        const double b = t->Edit(3)->text().toDouble();
        EXPECT_NEAR(std::min(a, b), 8.0, 0.1 + 1e-9) << a << " " << b;
        EXPECT_NEAR(std::max(a, b), 32.0, 0.1 + 1e-9) << a << " " << b;
        t->OKBtn()->click();
        return d.result();
    });
    command(g, "Mathe1", "Modell1");
    wizard = model->wizard();
    ASSERT_NE(wizard, nullptr);
    // A tool window on top without border icons, at the right of the main window, centred.
    EXPECT_EQ(wizard->windowTitle(), "Assistent zur Modellbildung");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wizard->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(wizard->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(wizard->parent(), g);
    const QRect frame = main->geometry();
    EXPECT_EQ(wizard->x(), frame.x() + frame.width() - wizard->width() - 30);
    EXPECT_EQ(wizard->y(), frame.y() + (frame.height() - wizard->height()) / 2);
    EXPECT_EQ(wizard->stepText(RangeMarker::LeftVorSp), "Linke Grenze des Bereiches vor dem Eingangssprung festlegen.");
    EXPECT_EQ(wizard->stepText(RangeMarker::RightDyn), "Rechte Grenze des Ausgleichsvorganges festlegen.");
    EXPECT_EQ(wizard->shownPicture(RangeMarker::LeftVorSp), WizardPicture::Arrow);
    EXPECT_EQ(wizard->statusImage(RangeMarker::LeftVorSp)->pixmap().toImage(), wizard->imgPfeil()->pixmap().toImage());
    EXPECT_FALSE(wizard->imgPfeil()->isVisible());
    EXPECT_FALSE(wizard->imgOK()->isVisible());
    EXPECT_FALSE(wizard->pnlFortschritt()->isVisible());
    ui::TGauge* gauge = wizard->ggeFortschritt();
    gauge->installEventFilter(&spy);

    // Samples 11..91 at rest, 1001..1099 settled, the dynamic range 101..399.
    const int columns[kRangeMarkerCount] = {46, 86, 541, 590, 91, 240};
    for (int i = 0; i < kRangeMarkerCount; ++i) {
        const auto item = static_cast<RangeMarker>(i);
        pickAt(g, columns[i]);
        if (i + 1 == kRangeMarkerCount)
            break; // the search has run and taken the markers away
        EXPECT_TRUE(g->markerVisible(item)) << i;
        EXPECT_EQ(wizard->shownPicture(item), WizardPicture::Tick) << i;
        EXPECT_EQ(wizard->statusImage(item)->pixmap().toImage(), wizard->imgOK()->pixmap().toImage()) << i;
        EXPECT_EQ(wizard->shownPicture(static_cast<RangeMarker>(i + 1)), WizardPicture::Arrow) << i;
        EXPECT_FALSE(wizard->pnlFortschritt()->isVisible());
    }
    EXPECT_EQ(transferDialogs, 1);
    const ModelSettings& ms = main->model();
    EXPECT_EQ(std::vector<int>({ms.LeftVorSp, ms.RightVorSp, ms.LeftNachSp, ms.RightNachSp, ms.LeftDyn, ms.RightDyn}),
              std::vector<int>({11, 91, 1001, 1099, 101, 399}));
    // The gauge was painted as it advanced, through both passes to the end.
    ASSERT_GE(spy.shown.size(), 20u);
    EXPECT_TRUE(std::is_sorted(spy.shown.begin(), spy.shown.begin() + 10));
    EXPECT_EQ(spy.shown.back(), 100);
    EXPECT_TRUE(std::find(spy.shown.begin(), spy.shown.end(), 50) != spy.shown.end());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wizard, nullptr);
    for (int i = 0; i < kRangeMarkerCount; ++i)
        EXPECT_FALSE(g->markerVisible(static_cast<RangeMarker>(i))) << i;
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_TRUE(model->identification().state.IdentifyOk);
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join(" | ").toStdString();
}

} // namespace
} // namespace qvxview::test
