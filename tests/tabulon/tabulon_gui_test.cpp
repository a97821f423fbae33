/*
 * Drives the real main window and its dialogs through clicks, keys and slots, then checks the
 * document, the widgets and the bytes on disk. ScriptedDialogs supplies file names and button
 * answers queued beforehand and records the questions asked, so a test has to fill the queues
 * before it triggers an action. Where a dialog of the program itself opens, a zero timer queued
 * earlier operates it from inside. The expected numbers rest on 16-bit words stored low byte
 * first, with 1024 standing for 1.0.
 */
#include "common/ui/tspineditnew.h"
#include "tabulon/ui/diagramview.h"
#include "tabulon/ui/dialogs.h"
#include "tabulon/ui/tform1.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tabulon;
using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;

namespace {

// Builds 2501 words, one more than the list shows, so a save that dropped the extra word would
// give 5000 bytes instead of 5002. Word i holds i - 1000, which differs from word to word and is
// negative below 1000, so shifted words or lost signs would show.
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
    // Word 1000 is the one that holds 0, since 1000 - 1000 = 0.
    EXPECT_EQ(w.list()->item(1000)->text(), "0.000    1000");
    EXPECT_TRUE(w.action("Speichern")->isEnabled());

    w.list()->setCurrentRow(7);
    w.valueEdit()->setFocus();
    w.valueEdit()->setText("2,25");
    QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    // The decimal comma is accepted: 2.25 * 1024 = 2304.
    EXPECT_EQ(w.document().BlockValues[7], 2304);
    EXPECT_EQ(w.list()->item(7)->text(), "2.250    7");
    EXPECT_TRUE(w.list()->item(8)->isSelected());   // Enter moves on to the next entry
    EXPECT_EQ(w.list()->currentRow(), 8);

    w.SpeichernClick();
    const QByteArray saved = d.read("ANLAGE.LGS");
    ASSERT_EQ(saved.size(), 5002);
    QByteArray expected = stored;
    // Word 7 lies at bytes 14 and 15; 2304 is 0x0900, so the low byte is 00 and the high byte 09.
    // The other bytes must equal the loaded file.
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
    // One above the largest 16-bit value, 32767, so the edit is refused and the document does not
    // count as modified.
    w.valueEdit()->setText("32768");
    w.CommitEdit();
    EXPECT_EQ(w.document().BlockValues[3], 0);
    EXPECT_TRUE(w.selectedIndices().empty());
    EXPECT_FALSE(w.document().Modified);

    w.setRepresentation(Representation::Hexadezimal);
    w.list()->setCurrentRow(3);
    // Hexadecimal input is taken as a bit pattern: 8000 sets only the sign bit, which reads as
    // -32768 when signed. The same four characters would mean 8000 as Ganzzahl.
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
    // Cancel has to stop the close and leave the change pending, because the second close below
    // needs the question to come again before No can discard the edit.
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
    // The two names are used up in turn: the existing file is offered first and declined, then the
    // repeated dialog receives the fresh name. Without a second entry the repeated request would
    // have no answer prepared.
    dlg.files = {d.file("other.lgs"), d.file("fresh.lgs")};
    dlg.answers = {ddc::MsgButton::No};   // do not overwrite: the dialog comes again
    w.SpeichernClick();
    EXPECT_EQ(dlg.texts(), QStringList{QString::fromUtf8("%1 existiert bereits. Überschreiben?").arg(d.file("other.lgs"))});
    EXPECT_EQ(d.read("other.lgs"), QByteArray(5000, '\x11'));
    // A new block is 2500 words of two bytes.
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
    // The positions come from XOf, so the test does not depend on the window's width or scale.
    // Dragging to the right leaves out the index under the release point: 100 to 110 selects
    // 100..109.
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(dg.XOf(100), 50));
    QTest::mouseMove(v, QPoint(dg.XOf(105), 50));
    QTest::mouseMove(v, QPoint(dg.XOf(110), 50));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(dg.XOf(110), 50));
    const auto sel = w.selectedIndices();
    ASSERT_EQ(sel.size(), 10u);
    EXPECT_EQ(sel.front(), 100);
    EXPECT_EQ(sel.back(), 109);
    ASSERT_EQ(dg.MarkedRanges.size(), 1u);
    // A mark range is a first index and a count, not a first and a last index.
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
    // Queued before the click below, because the range dialog keeps that call from returning until
    // it is closed; the timer then fires in the dialog's event loop. The limits it finds are those
    // of the marked indices.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w.rangeDialog()->first(), 100);
        EXPECT_EQ(w.rangeDialog()->last(), 109);
        w.rangeDialog()->accept();
    });
    w.GrafikSpeichernClick();
    const QByteArray text = d.read("bereich.B1");
    EXPECT_TRUE(text.startsWith("LGBAD \r\n   1.00000 \r\n   0.00000 \r\n"));
    // One line of names and 1200 rows, however few values the range holds; word 100 with 1024 is
    // the 1.00000 in the first row.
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
    // (1024 + 2048) / 2 = 1536, and 1536 / 1024 = 1.5.
    EXPECT_EQ(w.meanEdit()->text(), "1.5");
    // Has to be queued before KurvendarstellungClick, for it accepts the dialog which that call
    // opens.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w.curveDialog()->colourBox()->currentText(), "Lime");
        w.curveDialog()->colourBox()->setCurrentIndex(8);   // Rot
        w.curveDialog()->accept();
    });
    w.KurvendarstellungClick();
    EXPECT_EQ(w.diagramView()->CurveColour, QColor(255, 0, 0));
}

// --- Found by using the window ------------------------------------------------------------------

namespace {

// Finds a button by its exact visible text and gives null when none matches, so a renamed label
// has to be changed in the callers too, which click the result directly.
QRadioButton* representationButton(TForm1& w, const QString& text)
{
    for (QRadioButton* b : w.findChildren<QRadioButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

/// A block whose temperature window 1 (words 402..496) holds `v` everywhere.
QByteArray dayBlock(int v)
{
    QByteArray b(5000, '\0');
    // Word i takes bytes 2i and 2i + 1, low byte first: v = 288 (0x120) is stored as 20 01. The
    // remaining words stay 0, so only the first temperature column gets a value.
    for (int i = 402; i < 402 + 95; ++i) {
        b[2 * i] = char(v & 0xFF);
        b[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    return b;
}

} // namespace

TEST(TabulonWindow, ARepresentationSwitchRewritesTheValueFieldAndEnterOnItStoresNothing)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    // Qt gives keyboard focus only inside an active window, and the focus handling of the value
    // field is part of what is tested here.
    w.activateWindow();
    w.NeuClick();
    w.document().BlockValues[5] = 5;
    representationButton(w, "Ganzzahl")->click();
    w.list()->setCurrentRow(5);
    w.valueEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.valueEdit()->text(), "5");

    representationButton(w, "Festkommazahl")->click();
    EXPECT_EQ(w.representation(), Representation::Festkommazahl);
    EXPECT_EQ(w.valueEdit()->text(), "0.005");   // 5 / 1024
    EXPECT_EQ(w.list()->currentRow(), 5);
    QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    // The value alone would not reveal a store, since 0.005 * 1024 = 5.12 leads back to 5.
    // Modified is therefore checked as well.
    EXPECT_EQ(w.document().BlockValues[5], 5);
    EXPECT_FALSE(w.document().Modified);
    EXPECT_EQ(w.list()->currentRow(), 6);         // Enter goes on from the entry it showed
    EXPECT_TRUE(w.list()->item(6)->isSelected());

    // Typed over, Enter stores it.
    w.list()->setCurrentRow(5);
    w.valueEdit()->setFocus();
    // The field is not cleared first: the typed text has to replace the 0.005 shown there, or
    // Enter would not store 1.5 * 1024 = 1536.
    QTest::keyClicks(w.valueEdit(), "1,5");
    QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    EXPECT_EQ(w.document().BlockValues[5], 1536);
    EXPECT_TRUE(w.document().Modified);
}

TEST(TabulonWindow, TheSolarEvaluationLeavesTheOpenBlockItsFileAndItsCloseQuestion)
{
    TempDir d;
    ScriptedDialogs dlg;
    QByteArray stored(5000, '\0');
    const QString block = d.write("ANLAGE.LGS", stored);
    // Three days with 96, 192 and 288 in the window, which the table shows as 950, 1900 and 2850.
    // Different values make it visible which day a row came from.
    for (int day = 1; day <= 3; ++day)
        d.write("tag.l" + QString::number(day), dayBlock(96 * day));
    TForm1 w;
    w.show();
    w.activateWindow();
    w.openFile(block);
    w.list()->setCurrentRow(10);
    w.valueEdit()->setFocus();
    QTest::keyClicks(w.valueEdit(), "2");
    QTest::keyClick(w.valueEdit(), Qt::Key_Return);
    ASSERT_EQ(w.document().BlockValues[10], 2048);

    // A picture export first fills the whole table.
    w.diagram().ClearMarks();
    dlg.files = {d.file("bereich.B1")};
    QTimer::singleShot(0, [&] { w.rangeDialog()->accept(); });
    // Puts nonzero values into the exported table, so that rows the evaluation later fails to
    // empty would be noticed.
    for (int i = 0; i < kBlockWords; ++i)
        w.document().BlockValues[static_cast<std::size_t>(i)] = i == 10 ? 2048 : 1024;
    w.GrafikSpeichernClick();
    // Puts the block back to the file's zeros plus the one edit, since the save at the end is
    // compared byte for byte.
    for (int i = 0; i < kBlockWords; ++i)
        w.document().BlockValues[static_cast<std::size_t>(i)] = i == 10 ? 2048 : 0;

    w.solarCountEdit()->setText("1");
    dlg.files = {d.file("tag.l1")};
    w.action("Temperaturen")->trigger();
    EXPECT_EQ(w.windowTitle(), "LGBAD-Editor - " + block);
    EXPECT_EQ(w.document().CurrentFile, block);
    EXPECT_EQ(w.document().BlockValues[10], 2048);
    // The day files hold 96 or more in word 402, so a 0 here proves that none of them was loaded
    // into the open block.
    EXPECT_EQ(w.document().BlockValues[402], 0);
    EXPECT_TRUE(w.document().Modified);

    // The table: day k at row k, row 0 and the rows after the series empty.
    const ValueTable& t = w.table();
    EXPECT_EQ(t.rows[0][0], 0);
    EXPECT_EQ(t.rows[1][0], 950);
    EXPECT_EQ(t.rows[2][0], 1900);
    EXPECT_EQ(t.rows[3][0], 2850);
    EXPECT_EQ(t.rows[99][0], 2850);   // .l4 .. .l99 are missing: the values of .l3
    // These rows were filled by the picture export above, so zeros mean that the evaluation
    // emptied them.
    for (int r : {100, 500, 1199})
        EXPECT_EQ(t.rows[static_cast<std::size_t>(r)][0], 0) << r;

    // Its own output, preset with the series' last day file.
    dlg.files = {d.file("temp.b1")};
    w.action("TempSpeichern")->trigger();
    ASSERT_FALSE(dlg.fileRequests.empty());
    // The series runs through day 99 although only three files exist, and its last name becomes
    // the proposal.
    EXPECT_EQ(dlg.fileRequests.back().fileName, d.file("tag.l99"));
    EXPECT_TRUE(d.read("temp.b1").startsWith("SO1 SU1 SO2 SU2 SO3 SU3 AF SWFB \r\n"
                                              "   0.00000 "));

    // "Speichern" and the close question still mean the open block.
    dlg.clear();
    dlg.answers = {ddc::MsgButton::Yes};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(dlg.texts(), QStringList{block + " wurde geändert. Änderungen speichern?"});
    // Word 10 lies at bytes 20 and 21, and 2048 is 0x0800. The edit must reach the block's own
    // file.
    stored[20] = char(0x00);
    stored[21] = char(0x08);
    EXPECT_EQ(d.read("ANLAGE.LGS"), stored);
    // The proposed name was replaced by temp.b1, and the save on closing went to the block, so no
    // day file may have appeared.
    EXPECT_FALSE(QFileInfo::exists(d.file("tag.l99")));
}

TEST(TabulonWindow, TheRangeDialogChecksItsLimitsWhenAFieldIsLeftOrOkIsPressed)
{
    ScriptedDialogs dlg;
    TForm1 w;
    w.show();
    TBereichDlg* r = w.rangeDialog();
    r->show();
    r->activateWindow();
    QApplication::processEvents();
    // Types through key events instead of setValue, because the behaviour during typing is under
    // test. It returns the field's text, which can still show a number that the limits do not
    // allow.
    auto typeInto = [](QSpinBox* s, const QString& text) {
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, text);
        return s->text();
    };

    // A first value of 2000 asks for a last value of 2000..2499; OK finds 1199 and sets 2000.
    EXPECT_EQ(typeInto(r->firstEdit(), "2000"), "2000");
    EXPECT_EQ(r->first(), 2000);
    // The first press of OK corrects the last value from 1199 to 2000 and leaves the dialog open;
    // a later press with nothing to correct closes it.
    r->accept();
    EXPECT_EQ(dlg.texts(), QStringList{"Eingegebener Wert kleiner als zulässiger Minimalwert! Setze Wert auf Minimalwert."});
    EXPECT_TRUE(r->isVisible()) << "a corrected value is shown before the dialog ends";
    EXPECT_EQ(r->last(), 2000);

    // Every digit stays while typing, also beyond the limit; leaving the field applies it.
    dlg.clear();
    EXPECT_EQ(typeInto(r->lastEdit(), "3000"), "3000");
    EXPECT_TRUE(dlg.messages.empty());
    // Moving the focus away is what triggers the check, and 3000 becomes 2499, the last index of a
    // block.
    r->firstEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dlg.texts(), QStringList{"Eingegebener Wert größer als zulässiger Maximalwert! Setze Wert auf Maximalwert."});
    EXPECT_EQ(r->last(), 2499);

    r->accept();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(r->result(), QDialog::Accepted);
    EXPECT_EQ(r->first(), 2000);
    EXPECT_EQ(r->last(), 2499);
}
