#include "tabulon/ui/diagramview.h"
#include "tabulon/ui/dialogs.h"
#include "tabulon/ui/tform1.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tabulon;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

QByteArray zeptorBlock()
{
    QByteArray b;
    for (int i = 0; i < 2501; ++i) {
        const int v = i - 1000;
        b += char(v & 0xFF);
        b += char((v >> 8) & 0xFF);
    }
    return b;
}

} // namespace

TEST(TabulonWindow, EditAndSaveAZeptorBlockInPlace)
{
    TempDir d;
    ScriptedDialogs dlg;
    const QByteArray stored = zeptorBlock();
    const QString path = d.write("ANLAGE.LGS", stored);
    TForm1 w;
    w.show();
    w.openFile(path);
    ASSERT_TRUE(w.document().BlockPresent);
    EXPECT_EQ(w.windowTitle(), "LGBAD-Editor - " + path);
    ASSERT_EQ(w.list()->count(), 2500);
    EXPECT_EQ(w.list()->item(1000)->text(), "0.000    1000");
    EXPECT_TRUE(w.action("Speichern")->isEnabled());

    w.list()->setCurrentRow(7);
    w.valueEdit()->setFocus();
    w.valueEdit()->setText("2,25");
    QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    EXPECT_EQ(w.document().BlockValues[7], 2304);
    EXPECT_EQ(w.list()->item(7)->text(), "2.250    7");
    EXPECT_TRUE(w.list()->item(8)->isSelected());   // Enter moves on to the next entry
    EXPECT_EQ(w.list()->currentRow(), 8);

    w.SpeichernClick();
    const QByteArray saved = d.read("ANLAGE.LGS");
    ASSERT_EQ(saved.size(), 5002);
    QByteArray expected = stored;
    expected[14] = char(0x00);
    expected[15] = char(0x09);
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(dlg.messages.empty());
}

TEST(TabulonWindow, InvalidInputClearsTheSelectionAndKeepsTheBlock)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    w.NeuClick();
    w.setRepresentation(Representation::Ganzzahl);
    w.list()->setCurrentRow(3);
    w.valueEdit()->setText("32768");
    w.CommitEdit();
    EXPECT_EQ(w.document().BlockValues[3], 0);
    EXPECT_TRUE(w.selectedIndices().empty());
    EXPECT_FALSE(w.document().Modified);

    w.setRepresentation(Representation::Hexadezimal);
    w.list()->setCurrentRow(3);
    w.valueEdit()->setText("8000");
    w.CommitEdit();
    EXPECT_EQ(w.document().BlockValues[3], -32768);
    EXPECT_EQ(w.list()->item(3)->text(), "8000    3");
}

TEST(TabulonWindow, ClosingWithChangesAsksAndCancelKeepsTheWindow)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    w.NeuClick();
    w.list()->setCurrentRow(0);
    w.valueEdit()->setText("1");
    w.CommitEdit();
    ASSERT_TRUE(w.document().Modified);
    dlg.answers = {ddc::MsgButton::Cancel};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dlg.texts(), QStringList{QString::fromUtf8("Neue Datei wurde geändert. Änderungen speichern?")});
    dlg.answers = {ddc::MsgButton::No};
    EXPECT_TRUE(w.close());
}

TEST(TabulonWindow, SaveAsAsksBeforeOverwritingAnotherFile)
{
    TempDir d;
    ScriptedDialogs dlg;
    d.write("other.lgs", QByteArray(5000, '\x11'));
    TForm1 w;
    w.show();
    w.NeuClick();
    dlg.files = {d.file("other.lgs"), d.file("fresh.lgs")};
    dlg.answers = {ddc::MsgButton::No};   // do not overwrite: the dialog comes again
    w.SpeichernClick();
    EXPECT_EQ(dlg.texts(), QStringList{QString::fromUtf8("%1 existiert bereits. Überschreiben?").arg(d.file("other.lgs"))});
    EXPECT_EQ(d.read("other.lgs"), QByteArray(5000, '\x11'));
    EXPECT_EQ(d.read("fresh.lgs").size(), 5000);
    EXPECT_EQ(w.document().CurrentFile, d.file("fresh.lgs"));
}

TEST(TabulonWindow, DiagramPressAndDragSelectIndices)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    w.NeuClick();
    TDiagram& dg = w.diagram();
    DiagramView* v = w.diagramView();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(dg.XOf(100), 50));
    QTest::mouseMove(v, QPoint(dg.XOf(105), 50));
    QTest::mouseMove(v, QPoint(dg.XOf(110), 50));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(dg.XOf(110), 50));
    const auto sel = w.selectedIndices();
    ASSERT_EQ(sel.size(), 10u);
    EXPECT_EQ(sel.front(), 100);
    EXPECT_EQ(sel.back(), 109);
    ASSERT_EQ(dg.MarkedRanges.size(), 1u);
    EXPECT_EQ(dg.MarkedRanges[0], (MarkRange{100, 10}));
}

TEST(TabulonWindow, RangeExportWritesThePictureFile)
{
    TempDir d;
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    w.NeuClick();
    w.document().BlockValues[100] = 1024;
    w.diagram().AddMark(100);
    for (int i = 101; i < 110; ++i)
        w.diagram().AddMark(i);
    dlg.files = {d.file("bereich.B1")};
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w.rangeDialog()->first(), 100);
        EXPECT_EQ(w.rangeDialog()->last(), 109);
        w.rangeDialog()->accept();
    });
    w.GrafikSpeichernClick();
    const QByteArray text = d.read("bereich.B1");
    EXPECT_TRUE(text.startsWith("LGBAD \r\n   1.00000 \r\n   0.00000 \r\n"));
    EXPECT_EQ(text.count('\n'), 1201);
}

TEST(TabulonWindow, MeanAndCurveDialog)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    w.NeuClick();
    w.document().BlockValues[3] = 1024;
    w.document().BlockValues[4] = 2048;
    w.setRepresentation(Representation::Festkommazahl);
    w.list()->item(3)->setSelected(true);
    w.list()->item(4)->setSelected(true);
    w.action("Mittelwert")->trigger();
    EXPECT_EQ(w.meanEdit()->text(), "1.5");
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w.curveDialog()->colourBox()->currentText(), "Lime");
        w.curveDialog()->colourBox()->setCurrentIndex(8);   // Rot
        w.curveDialog()->accept();
    });
    w.KurvendarstellungClick();
    EXPECT_EQ(w.diagramView()->CurveColour, QColor(255, 0, 0));
}
