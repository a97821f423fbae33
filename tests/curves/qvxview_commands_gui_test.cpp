// The curve window's arithmetic, editing and file commands driven as a user would: the menus and
// the popup of a name label, the curve chooser, the copy dialog and the number dialog worked
// through their controls, the keys that pick a range, and the files written read back.
#include "common/picturefile.h"
#include "qvxview/curves/curvearithmetic.h"
#include "qvxview/curves/curveediting.h"
#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/picturesettings.h"
#include "qvxview/curves/ui/graphimage.h"
#include "qvxview/curves/ui/printerseam.h"
#include "qvxview/curves/ui/tabtastdlg.h"
#include "qvxview/curves/ui/tauswahldlg.h"
#include "qvxview/curves/ui/tcopydlg.h"

#include "tests/curves/qvxview_gui_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTest>

#include <deque>

using namespace qvxview;
using namespace qvxview::ui;
using namespace qvxview::test;

namespace {

// A right click on a name label, then an item of the popup it opens.
void popupCommand(Tgraf* g, int curve, const char* item)
{
    QTest::mouseClick(g->nameLabel(curve), Qt::RightButton);
    ASSERT_TRUE(g->popupMenu()->isVisible());
    g->popupMenu()->hide();
    g->item(QString::fromLatin1(item))->trigger();
    QCoreApplication::processEvents();
}

void key(Tgraf* g, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(g, k);
}

// The dialogs of one test, answered in turn; each step works the dialog's controls.
struct Dialogs : DialogSteps {

    // The curve chooser: pick entries (more with Ctrl), then OK.
    void chooser(std::vector<int> rows, const QString& caption = QString())
    {
        steps.push_back([rows, caption](QDialog& d) {
            auto* c = dynamic_cast<Tauswahldlg*>(&d);
            EXPECT_NE(c, nullptr);
            if (!c)
                return int(QDialog::Rejected);
            if (!caption.isEmpty()) {
                EXPECT_EQ(c->windowTitle(), caption);
            }
            for (std::size_t i = 0; i < rows.size(); ++i)
                clickListEntry(c->ListBox1(), rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
            c->OKBtn()->click();
            return c->result();
        });
    }
    // The number dialog: its caption and prompt checked, the text typed, OK.
    void number(const QString& text, const QString& caption, const QString& prompt, const QString& shown = QString())
    {
        steps.push_back([=](QDialog& d) {
            auto* n = dynamic_cast<Tabtastdlg*>(&d);
            EXPECT_NE(n, nullptr);
            if (!n)
                return int(QDialog::Rejected);
            EXPECT_EQ(n->windowTitle(), caption);
            EXPECT_EQ(n->Label1()->text(), prompt);
            EXPECT_EQ(n->Edit1()->text(), shown);
            n->Edit1()->setText(text);
            n->OKBtn()->click();
            return n->result();
        });
    }
    void copy(std::function<int(TcopyDlg&)> work)
    {
        steps.push_back([work](QDialog& d) {
            auto* c = dynamic_cast<TcopyDlg*>(&d);
            EXPECT_NE(c, nullptr);
            return c ? work(*c) : int(QDialog::Rejected);
        });
    }
};

// Curve A is the sample number, B three times it, C a constant 2.
QByteArray threeCurves()
{
    return pictureText(1200, [](int i) { return QByteArray::number(i) + " " + QByteArray::number(3 * i) + " 2"; });
}

std::int32_t shown(const PictureSlot& s, int sample, int curve)
{
    return s.ShownData->at(sample, curve);
}

} // namespace

TEST_F(GuiFixture, ArithmeticAndEditingEndToEnd)
{
    start();
    writeVarSet(data.file("PROBE.Var"), 245, 160);
    load(data.write("PROBE.B1", threeCurves()));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    Dialogs d;

    // Right click on B's name, "Differenzierung": a constant slope of 3.0, sample 1200 becomes 0.
    popupCommand(g, 2, "PDifferenzierung1");
    EXPECT_EQ(s.CurrentCurve, 2);
    EXPECT_EQ(shown(s, 1, 2), 3000);
    EXPECT_EQ(shown(s, 2, 2), 3000);
    EXPECT_EQ(shown(s, 1199, 2), 3000);
    EXPECT_EQ(shown(s, 1200, 2), 0);
    EXPECT_EQ(s.ReadData->at(5, 2), 15000) << "Reset brings it back";
    // Redrawn: B now lies on the row of 3.0, drawn in its colour (green) at column 100.
    const int row3 = valueToRow(s, 3000);
    EXPECT_EQ(QColor(g->picture().pixel(100, row3)), QColor(0, 128, 0));

    // "Mittelwert" of A over samples 5..11, the range picked with the keys: 8.
    d.chooser({0}, "Mittelwert einer Kurve :");
    command(g, "Mathe1", "Mittelwert1");
    EXPECT_EQ(s.GraphMode, "mw");
    EXPECT_EQ(g->Label10()->text(), "Mittelwert von A");
    key(g, Qt::Key_Right, 2); // column 43: sample 5
    key(g, Qt::Key_Return);
    EXPECT_EQ(g->Label11()->text(), "Rechte Grenze ?");
    key(g, Qt::Key_Right, 3); // column 46: sample 11
    dlg.clear();
    key(g, Qt::Key_Return);
    EXPECT_EQ(dlg.texts(), QStringList{"Mittelwert von A = 8"});
    EXPECT_EQ(s.GraphMode, "nix");
    EXPECT_FALSE(g->cursorVisible());

    // "Sortieren": C first, the others follow in their order.
    d.copy([](TcopyDlg& c) {
        EXPECT_EQ(c.windowTitle(), "Kurven neu sortieren");
        EXPECT_EQ(c.SrcLabel()->text(), "Alt");
        EXPECT_EQ(c.DstLabel()->text(), "Neu");
        EXPECT_FALSE(c.fensterlist()->isVisible());
        EXPECT_FALSE(c.IncAllBtn()->isVisible());
        EXPECT_EQ(c.width(), 300);
        EXPECT_EQ(c.StringGrid1()->x(), 167);
        EXPECT_EQ(c.IncludeBtn()->x(), 133);
        EXPECT_EQ(c.OKBtn()->x(), 200);
        clickListEntry(c.SrcList(), 2);
        c.IncludeBtn()->click();
        EXPECT_EQ(c.StringGrid1()->item(0, 0)->text(), "C");
        EXPECT_TRUE(c.ExcludeBtn()->isEnabled());
        c.OKBtn()->click();
        return c.result();
    });
    command(g, "Kurven1", "Sortieren1");
    EXPECT_EQ(s.CurveNames[0], "C");
    EXPECT_EQ(s.CurveNames[1], "A");
    EXPECT_EQ(s.CurveNames[2], "B");
    EXPECT_EQ(shown(s, 7, 1), 2000);
    EXPECT_EQ(shown(s, 7, 2), 7000);
    EXPECT_EQ(shown(s, 7, 3), 3000);
    EXPECT_EQ(g->nameLabel(1)->text(), "C");

    // "Löschen" of A through the chooser: C and B remain.
    d.chooser({1}, "Kurve löschen");
    command(g, "Kurven1", "Lschen1");
    EXPECT_EQ(s.CurveCount, 2);
    EXPECT_EQ(s.CurveNames[1], "B");
    EXPECT_EQ(s.CurveNames[2], kEmptyCurveName);
    EXPECT_EQ(shown(s, 7, 2), 3000);
    EXPECT_EQ(shown(s, 7, 3), 0);
    EXPECT_EQ(g->nameLabel(3)->text(), kEmptyCurveName);
    EXPECT_TRUE(g->item("Duplizieren1")->isEnabled());

    // A popup "Mittelwert" now names B by its present name, not the chooser's copy of "Löschen".
    ASSERT_EQ(s.ChooserNames[1], "A");
    popupCommand(g, 2, "PMittelwert1");
    EXPECT_EQ(g->Label10()->text(), "Mittelwert von B");
    key(g, Qt::Key_Return);
    key(g, Qt::Key_Right);
    dlg.clear();
    key(g, Qt::Key_Return); // samples 1..3 of B: 3.0 each
    EXPECT_EQ(dlg.texts(), QStringList{"Mittelwert von B = 3"});

    // "Duplizieren" of B under the proposed name: a third curve in both tables.
    d.chooser({1}, "Kurve duplizieren");
    command(g, "Kurven1", "Duplizieren1");
    EXPECT_EQ(s.CurveCount, 3);
    EXPECT_EQ(s.CurveNames[2], "DUP1");
    EXPECT_EQ(g->nameLabel(3)->text(), "DUP1");
    EXPECT_EQ(shown(s, 7, 3), 3000);
    EXPECT_EQ(s.ReadData->at(7, 3), s.ReadData->at(7, 2));
    d.chooser({2}, "Kurve löschen");
    command(g, "Kurven1", "Lschen1");
    EXPECT_EQ(s.CurveCount, 2);

    // "Speichern": PROBE.B2, read back through "Bild laden" into slot 2.
    EXPECT_EQ(d.steps.size(), 0u);
    g->runHandler("Speichernbild");
    EXPECT_EQ(s.FileName, data.file("PROBE.B2"));
    ASSERT_TRUE(QFile::exists(data.file("PROBE.B2")));
    EXPECT_TRUE(g->windowTitle().contains("PROBE.B1")) << "the caption stays";
    load(data.file("PROBE.B2"));
    Tgraf* back = window(2);
    ASSERT_NE(back, nullptr);
    const PictureSlot& b = main->store().slot(2);
    EXPECT_EQ(b.CurveCount, 2);
    EXPECT_EQ(b.CurveNames[0], "C");
    EXPECT_EQ(b.CurveNames[1], "B");
    for (int i : {1, 2, 600, 1199, 1200}) {
        EXPECT_EQ(shown(b, i, 1), shown(s, i, 1)) << i;
        EXPECT_EQ(shown(b, i, 2), shown(s, i, 2)) << i;
    }
    EXPECT_EQ(d.shown, 5);
}

TEST_F(GuiFixture, FiltersConstantsAndExtremes)
{
    start();
    load(data.write("PROBE.B1", pictureText(1200, [](int i) {
        // A: 0 up to sample 10, 8.0 from 11 on; B: the largest value first at sample 6.
        return QByteArray(i <= 10 ? "0" : "8") + " " + QByteArray::number(i == 6 || i == 9 ? 50 : i % 5) + " 1";
    })));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    Dialogs d;

    // "Filtern", "PT1 - Filter" with the time constant 2: the running mean of samples 1..2, then 1/2.
    d.steps.push_back([](QDialog& dialog) {
        auto* c = dynamic_cast<Tauswahldlg*>(&dialog);
        EXPECT_NE(c, nullptr);
        if (!c)
            return int(QDialog::Rejected);
        EXPECT_EQ(c->windowTitle(), "Kurve glätten");
        clickListEntry(c->ListBox1(), 0);
        c->radioItem(2)->click();
        c->Edit1()->setText("2");
        c->OKBtn()->click();
        return c->result();
    });
    command(g, "Mathe1", "Filtern1");
    EXPECT_EQ(s.GraphMode, "nix") << "the previous mode is back";
    // y = 0 up to 10; then halfway to 8.0 each step, the halves rounded to even: 7875 + 62 (62.5),
    // 7937 + 32 (31.5).
    const std::int32_t pt1[] = {0, 4000, 6000, 7000, 7500, 7750, 7875, 7937, 7969};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(shown(s, 10 + k, 1), pt1[k]) << 10 + k;

    // "Add.m.const." on C: +0.25, the number dialog with its caption, prompt and empty field.
    d.number("0.25", "Addition mit Konstante", "Bitte Konstante eingeben:");
    popupCommand(g, 3, "Addmconst1");
    EXPECT_EQ(shown(s, 1, 3), 1250);
    EXPECT_EQ(shown(s, 1200, 3), 1250);
    d.number("-4", "Multiplikation mit Konstante", "Bitte Konstante eingeben:");
    popupCommand(g, 3, "Multmconst1");
    EXPECT_EQ(shown(s, 77, 3), -5000);
    // Beyond 32 bits: the overflow message.
    d.number("1e7", "Multiplikation mit Konstante", "Bitte Konstante eingeben:");
    dlg.clear();
    popupCommand(g, 3, "Multmconst1");
    EXPECT_EQ(dlg.texts(), QStringList{"Bereichsüberschreitung"});

    // "Maximum" of B: first at the even sample 6. The readout starts, the view stretches so the
    // cursor stands on sample 6 itself.
    popupCommand(g, 2, "Maximum1");
    EXPECT_EQ(s.GraphMode, kGraphModeReadout);
    EXPECT_EQ(s.StepWidth, 1);
    EXPECT_EQ(s.CursorSample, 6);
    EXPECT_EQ(g->valueLabel(2)->text().trimmed(), "50.000");
    EXPECT_FALSE(g->item("Maximum1")->isEnabled()) << "disabled while stretched";
    // "Minimum" after Esc: the first smallest of B is sample 5 (0), odd: no stretch.
    key(g, Qt::Key_Escape);
    popupCommand(g, 2, "Minimum1");
    EXPECT_EQ(s.StepWidth, 2);
    EXPECT_EQ(s.CursorSample, 5);
    EXPECT_EQ(g->cursorColumn(), 43);
    EXPECT_EQ(d.shown, 4);
}

TEST_F(GuiFixture, CorrelationModelAndFormulaEditorHandOvers)
{
    start();
    load(data.write("PROBE.B1", threeCurves()));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);

    // Not installed yet: they say so.
    dlg.clear();
    g->runHandler("Korrelation1");
    g->runHandler("Formeleditor1");
    g->runHandler("Modell1");
    EXPECT_EQ(dlg.texts(), (QStringList{"\"Korrelation\" ist noch nicht verfügbar.", "\"Formeleditor\" ist noch nicht verfügbar.",
                                        "\"Modell\" ist noch nicht verfügbar."}));
    EXPECT_EQ(s.GraphMode, "nix");

    // The correlation of A with C into a new curve "KORR", over samples 1..3.
    int asked = 0;
    main->setCorrelationDialog([&](Tgraf& w, int kind) -> std::optional<CorrelationChoice> {
        ++asked;
        EXPECT_EQ(&w, g);
        EXPECT_EQ(kind, 5);
        EXPECT_EQ(main->store().current().GraphMode, "korrel");
        if (asked == 1)
            return std::nullopt;
        return CorrelationChoice{1, 3, 0, "KORR"};
    });
    g->runHandler("Korrelation1");
    EXPECT_EQ(s.GraphMode, "korrel") << "Cancel leaves the mode word";
    EXPECT_FALSE(g->cursorVisible());
    g->runHandler("Korrelation1");
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.CurveNames[3], "KORR");
    EXPECT_EQ(g->Label10()->text(), "Kreuzkorrelation von A mit C");
    key(g, Qt::Key_Return);
    key(g, Qt::Key_Right);
    key(g, Qt::Key_Return);
    // D = 2: t1 = a2·c1 = 4.0, t2 = (2 + 4 + 6) / 3 each truncated, t3 = c2·a1 = 2.0.
    EXPECT_EQ(shown(s, 1, 4), 4000);
    EXPECT_EQ(shown(s, 2, 4), 666 + 1333 + 2000);
    EXPECT_EQ(shown(s, 3, 4), 2000);
    EXPECT_EQ(shown(s, 4, 4), 0);
    EXPECT_EQ(s.GraphMode, "nix");

    // "Modell": an output curve of an earlier run goes first; at 16 curves it is refused.
    struct FakeModel : ModelPort {
        int dialogs = 0;
        int runs = 0;
        bool stepwise = false;
        ModelSettings* settings = nullptr;
        QWidget* wizard = nullptr;
        bool showModelDialog(Tgraf&) override
        {
            ++dialogs;
            settings->schrittweise = stepwise;
            return dialogs < 4;
        }
        bool identifyModel(Tgraf&) override { return ++runs == 2; }
        QWidget* createWizard(Tgraf& w) override
        {
            wizard = new QWidget(&w, Qt::Tool);
            wizard->resize(200, 100);
            return wizard;
        }
    } model;
    model.settings = &main->model();
    main->setModelPort(&model);
    s.CurveCount = 5;
    s.CurveNames[4] = "KOGR";
    g->runHandler("Modell1");
    EXPECT_EQ(s.CurveCount, 4) << "KOGR dropped";
    // Classic: the dialog again after a failed run, not after a successful one.
    EXPECT_EQ(model.dialogs, 2);
    EXPECT_EQ(model.runs, 2);
    // Stepwise: the dialog once, the wizard beside the main window's right edge, picking starts.
    model.dialogs = 0;
    model.stepwise = true;
    main->model().schrittweise = true;
    g->runHandler("Modell1");
    EXPECT_EQ(model.dialogs, 1);
    ASSERT_NE(model.wizard, nullptr);
    EXPECT_TRUE(model.wizard->isVisible());
    EXPECT_EQ(model.wizard->x(), main->geometry().x() + main->geometry().width() - 200 - 30);
    EXPECT_EQ(model.wizard->y(), main->geometry().y() + (main->geometry().height() - 100) / 2);
    EXPECT_EQ(s.GraphMode, "get_vorSp");
    EXPECT_TRUE(g->cursorVisible());
    key(g, Qt::Key_Escape);
    s.CurveCount = 16;
    dlg.clear();
    g->runHandler("Modell1");
    EXPECT_EQ(dlg.texts(), QStringList{"Ausführung nicht möglich. Es muß mindestens eine Kurve gelöscht werden !"});
    EXPECT_EQ(model.dialogs, 1);
    s.CurveCount = 4;
    main->setModelPort(nullptr);

    // "Form&eleditor": one window of 488 x 290, never a second.
    int made = 0;
    main->setFormulaEditorFactory([&](TMainForm&) {
        ++made;
        return new QWidget;
    });
    g->runHandler("Formeleditor1");
    g->runHandler("Formeleditor1");
    EXPECT_EQ(made, 1);
    ASSERT_NE(main->formulaEditorWindow(), nullptr);
    EXPECT_EQ(main->formulaEditorWindow()->size(), QSize(488, 290));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), main->formulaEditorWindow());
}

TEST_F(GuiFixture, CopyJoinAndNamesInWindowOne)
{
    start();
    main->settings().BinarySelection = false;
    load(data.write("EINS.B1", threeCurves()));
    Tgraf* g1 = window(1);
    ASSERT_NE(g1, nullptr);
    // "Nächstes Bild" counts the second picture into the open windows.
    dlg.files.push_back(data.write("ZWEI.B1", pictureText(1200, [](int i) { return QByteArray::number(-i) + " 5"; }, "P Q \r\n")));
    g1->runHandler("NchstesBild1");
    Tgraf* g2 = window(2);
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(main->store().OpenWindowCount, 2);
    PictureSlot& w1 = main->store().slot(1);
    Dialogs d;

    // Esc out of the dialog after choosing: window 1's names as they were.
    d.copy([&](TcopyDlg& c) {
        EXPECT_EQ(c.windowTitle(), "Kurven kopieren");
        EXPECT_EQ(c.fensterlist()->count(), 1);
        EXPECT_EQ(c.fensterlist()->item(0)->text(), "ZWEI.B1");
        EXPECT_EQ(c.SrcList()->count(), 2);
        EXPECT_EQ(c.StringGrid1()->item(2, 0)->text(), "C");
        c.IncAllBtn()->click();
        EXPECT_EQ(w1.CurveNames[3], "P");
        QTest::keyClick(&c, Qt::Key_Escape);
        return c.result();
    });
    command(g2, "Datei1", "Kurvenkopieren1");
    EXPECT_EQ(w1.CurveNames[3], kEmptyCurveName);
    EXPECT_EQ(w1.CurveCount, 3);

    // OK: Q copied as curve 4 of window 1, which becomes current and is redrawn.
    d.copy([&](TcopyDlg& c) {
        clickListEntry(c.SrcList(), 1);
        c.IncludeBtn()->click();
        EXPECT_EQ(c.StringGrid1()->item(3, 0)->text(), "Q");
        c.OKBtn()->click();
        return c.result();
    });
    command(g2, "Datei1", "Kurvenkopieren1");
    EXPECT_EQ(w1.CurveCount, 4);
    EXPECT_EQ(w1.CurveNames[3], "Q");
    EXPECT_EQ(shown(w1, 9, 4), 5000);
    EXPECT_EQ(main->store().CurrentSlot, 1);
    EXPECT_EQ(g1->nameLabel(4)->text(), "Q");

    // Join from the cursor at sample 601 (column 341 in the readout): A and B continue with P and Q.
    EXPECT_FALSE(g1->item("Kurvenzusammenfgen1")->isEnabled());
    g1->runHandler("GetWert1");
    g1->setCursorColumn(341);
    g1->ShowCursorValues();
    ASSERT_EQ(w1.CursorSample, 601);
    d.copy([&](TcopyDlg& c) {
        EXPECT_EQ(c.windowTitle(), "Kurven einfügen (ab Cursor)");
        c.IncAllBtn()->click();
        EXPECT_EQ(c.StringGrid1()->item(0, 1)->text(), "P");
        EXPECT_EQ(c.StringGrid1()->item(1, 1)->text(), "Q");
        c.OKBtn()->click();
        return c.result();
    });
    command(g1, "Datei1", "Kurvenzusammenfgen1");
    EXPECT_EQ(shown(w1, 600, 1), 600000);
    EXPECT_EQ(shown(w1, 601, 1), -1000);
    EXPECT_EQ(shown(w1, 1200, 1), -600000);
    EXPECT_EQ(shown(w1, 601, 2), 5000);
    EXPECT_EQ(shown(w1, 601, 3), 2000) << "C has no partner";
    EXPECT_EQ(w1.SampleCount, 1200);
    EXPECT_EQ(d.shown, 3);
}

TEST_F(GuiFixture, ExportPrintColourAndSaveAs)
{
    start();
    load(data.write("MESS.B3", pictureText(1200, [](int i) { return QByteArray::number(i % 3) + " 2.5"; }, "Takt B \r\n")));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    PictureSlot& s = main->store().slot(1);
    s.SampleTime = 0.05L;
    Dialogs d;

    // Text export: the sample time dialog proposes the slot's; 0.5 rewrites the clock.
    dlg.files.push_back(data.file("MESS.txt"));
    d.number("0.5", "Abtastzeit", "Bitte Abtastzeit eingeben :", "0.05");
    g->runHandler("Exportieren1");
    ASSERT_EQ(dlg.fileRequests.size(), 2u);
    EXPECT_EQ(dlg.fileRequests[1].filter, "Bitmap (*.bmp)|*.bmp|Textdatei (*.txt)|*.txt");
    EXPECT_EQ(dlg.fileRequests[1].fileName, "MESS.bmp");
    EXPECT_TRUE(dlg.fileRequests[1].overwritePrompt);
    EXPECT_EQ(s.SampleTime, 0.5L);
    EXPECT_EQ(s.XAxisLabel, " * 0.5 sec");
    EXPECT_EQ(s.GraphMode, "nix");
    const QByteArray text = ddc::test::readAll(data.file("MESS.txt"));
    EXPECT_TRUE(text.startsWith("Takt Takt B  \r\n"
                                "0,5 0,5 2,5 \r\n"
                                "1 1 2,5 \r\n"
                                "1,5 1,5 2,5 \r\n"))
        << text.left(80).toStdString();
    EXPECT_TRUE(text.endsWith("600 600 2,5 \r\n"));
    // The settings file keeps the sample time for the next load.
    const auto rec = PictureSettingsRecord::fromBytes(ddc::test::readAll(data.file("MESS.jyr")));
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->entry(3).XAxisLabel, " * 0.5 sec");

    // Bitmap export, the extension in any case.
    dlg.files.push_back(data.file("BILD.Bmp"));
    g->runHandler("Exportieren1");
    QImage bmp(data.file("BILD.Bmp"), "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(kGraphPictureWidth, kGraphPictureHeight));
    EXPECT_TRUE(dark(bmp.pixel(0, 200))) << "the frame";

    // "Farbe ändern" of B: the labels, the slot and the settings file take blue.
    TColor offered = 0;
    main->setColourChooser([&](TColor current, QWidget*) -> std::optional<TColor> {
        offered = current;
        return clBlue;
    });
    popupCommand(g, 2, "Farbendern1");
    EXPECT_EQ(offered, clGreen);
    EXPECT_EQ(s.CurveColours[1], clBlue);
    EXPECT_EQ(g->nameLabel(2)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(PictureSettingsRecord::fromBytes(ddc::test::readAll(data.file("MESS.jyr")))->colour(2), clBlue);

    // "Speichern unter" a name without extension: the first free number; the caption follows.
    dlg.files.push_back(data.file("KOPIE"));
    g->runHandler("Speichernunter1");
    EXPECT_EQ(dlg.fileRequests.back().fileName, "MESS.B4");
    EXPECT_EQ(s.FileName, data.file("KOPIE.B1"));
    EXPECT_EQ(g->windowTitle(), data.file("KOPIE.B1"));
    EXPECT_TRUE(QFile::exists(data.file("KOPIE.B1")));
    EXPECT_TRUE(QFile::exists(data.file("KOPIE.jyr")));
    // Cancel keeps the name; a name without number cannot be saved under the next one.
    g->runHandler("Speichernunter1");
    EXPECT_EQ(s.FileName, data.file("KOPIE.B1"));
    s.FileName = data.file("OHNE.txt");
    dlg.clear();
    g->runHandler("Speichernbild");
    EXPECT_EQ(dlg.texts(), QStringList{noPictureNumberText(data.file("OHNE.txt"))});
    EXPECT_EQ(s.FileName, data.file("OHNE.txt"));
    EXPECT_FALSE(QFile::exists(data.file("OHNE.B1")));
    EXPECT_EQ(d.shown, 1);
}

TEST_F(GuiFixture, PrintIntoAPdfStretchedToThePaperWidth)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    start();
    writeVarSet(data.file("DRUCK.Var"), 245, 160);
    // Curve A a constant 10.0, curve B 0.
    load(data.write("DRUCK.B1", pictureText(1200, [](int) { return QByteArray("10 0"); }, "A B \r\n")));
    Tgraf* g = window(1);
    ASSERT_NE(g, nullptr);
    const QString pdf = data.file("druck.pdf");
    int chosen = 0;
    main->setPrinterChooser([&](QWidget*) {
        ++chosen;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setResolution(150);
        return chosen == 1 ? nullptr : std::move(p);
    });
    g->runHandler("Drucken1"); // cancelled
    EXPECT_FALSE(QFile::exists(pdf));
    g->runHandler("Drucken1");
    ASSERT_TRUE(QFile::exists(pdf));

    // The picture as printed: the frame and the names in the default colours.
    const QImage bitmap = g->PrintBitmap();
    EXPECT_EQ(bitmap.size(), QSize(kGraphPictureWidth, kGraphPictureHeight));
    EXPECT_TRUE(dark(bitmap.pixel(kGraphPictureWidth - 1, 300)));

    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "150", "-png", pdf, data.file("seite")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(data.file("seite-2.png"))) << "one page";
    const QImage page(data.file("seite-1.png"));
    ASSERT_FALSE(page.isNull());
    // A4 at 150 dpi: w = round(150 x 210 / 25.4) = 1240, height round(1240 / 662 x 470) = 880;
    // the picture fills 0..1238 across (right edge exclusive) and 0..879 down.
    const QSize printed = stretchedPrintSize(QSize(662, 470), 150, 210.0);
    EXPECT_EQ(printed, QSize(1240, 880));
    EXPECT_EQ(page.width(), 1240);
    const double sx = 1239.0 / 662.0;
    const double sy = 880.0 / 470.0;
    // The frame: at least one dark line of pixels along each edge (the scaling smooths it).
    EXPECT_GE(darkPixels(page, QRect(0, 400, 2, 10)), 10) << "left edge of the frame";
    EXPECT_GE(darkPixels(page, QRect(600, 0, 10, 2)), 10) << "top edge";
    EXPECT_GE(darkPixels(page, QRect(1236, 400, 3, 10)), 10) << "right edge";
    EXPECT_GE(darkPixels(page, QRect(600, 877, 10, 3)), 10) << "bottom edge";
    EXPECT_EQ(darkPixels(page, QRect(1239, 0, 1, 880)), 0) << "nothing right of the picture";
    EXPECT_EQ(darkPixels(page, QRect(0, 884, page.width(), 200)), 0) << "nothing below it";
    // Curve A: red at its row, column 300 of the picture.
    const PictureSlot& s = main->store().slot(1);
    const int row = valueToRow(s, 10000);
    bool red = false;
    for (int dy = -2; dy <= 3 && !red; ++dy) {
        const QColor c = page.pixelColor(static_cast<int>(300 * sx), static_cast<int>(row * sy) + dy);
        red = c.red() > c.green() + 60 && c.red() > c.blue() + 60;
    }
    EXPECT_TRUE(red) << "a pixel of curve A";
}
