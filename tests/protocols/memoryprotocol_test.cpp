// The memory-image reader on crafted images: page titles, cycle counters, interruption rows,
// parametrisations, compound axes, archive selection, the force plot and the damaged files.
#include "common/protocolimage.h"
#include "qvxview/protocols/memoryprotocol.h"
#include "qvxview/protocols/parameternames.h"

#include "tests/protocols/protocolfixture.h"

#include <vector>

using namespace qvxview;
using qvxview::test::ImageBuilder;
using qvxview::test::ProtocolFixture;
using qvxview::test::RecordingPlotters;

namespace {

// Puts the module library and the parameter labels in place before each test, because the reader
// looks for both while it reads an image. read() stores the crafted image as a file and runs the
// reader on it alone, without opening the window or reading a header. Axes count from 1 in both
// grid helpers.
struct MemoryReader : ProtocolFixture {
    MemoryReader()
    {
        writeLibrary();
        writeLabels();
    }
    void read(const ImageBuilder& b, const QString& name = "T12.P3")
    {
        ReadMemoryProtocol(*model, writeImage(name, b));
    }
    ProtocolGrid& params(int a) { return model->page(a).parameters; }
    ProtocolGrid& breaks(int a) { return model->page(a).interruptions; }
};

} // namespace

TEST_F(MemoryReader, PageTitlesFromBeginAndEnd)
{
    ImageBuilder b;
    b.allProtocolled();
    // Stamps are given as day, month, hour, minute, so {9, 12, 7, 5} reads "09.12. 07:05". Axis 2
    // has begun but not ended, and its title stops after the colon.
    b.begin(2, {9, 12, 7, 5});
    b.begin(3, {1, 2, 13, 40}).end(3, {28, 2, 23, 59});
    // Axis 4 has a begin but its protocol flag is off, and the flag wins. Axis 1 has the flag but
    // no begin; both lead to the same title.
    b.begin(4, {3, 4, 5, 6}).protocolled(4, 0);
    read(b);
    EXPECT_EQ(model->page(2).title, "Prüfbeginn Achse 2 :   09.12. 07:05 Uhr   Prüfungsende Achse 2 :   ");
    EXPECT_EQ(model->page(3).title, "Prüfbeginn Achse 3 :   01.02. 13:40 Uhr   Prüfungsende Achse 3 :   28.02. 23:59 Uhr");
    EXPECT_EQ(model->page(1).title, " Keine Protokollierung ");  // no begin
    EXPECT_EQ(model->page(4).title, " Keine Protokollierung ");  // not protocolled

    settings.Language = kLanguageEnglish;
    newModel();
    read(b);
    EXPECT_EQ(model->page(3).title, "Start test channel 3 :   01.02. 13:40 Uhr   End of test channel 3 :   28.02. 23:59 Uhr");
    // Neither language: German titles.
    settings.Language = "french";
    newModel();
    read(b);
    EXPECT_EQ(model->page(2).title, "Prüfbeginn Achse 2 :   09.12. 07:05 Uhr   Prüfungsende Achse 2 :   ");
}

TEST_F(MemoryReader, CycleCounterUsesItsOwnDivisor)
{
    // 50563072 / 2^26 * 16384 is exactly 12344.5 (12344 rounded to even); the divisor 67108860
    // lifts it above the half.
    struct Case {
        // The shown number is raw / 67108860 * 16384, rounded. The divisor itself gives 16384, and
        // the largest 32-bit value gives about 524288.03, shown as 524288.
        qint32 raw;
        const char* shown;
    } cases[] = {{50563072, "12345"}, {-50563072, "-12345"}, {0, "0"}, {67108860, "16384"}, {2147483647, "524288"}};
    for (const Case& c : cases) {
        ImageBuilder b;
        b.allProtocolled().cycles(5, c.raw);
        newModel();
        read(b);
        EXPECT_EQ(model->page(5).cycleCount, QString(c.shown)) << c.raw;
    }
}

TEST_F(MemoryReader, InterruptionsWithoutReasonTextGiveTheirRowToTheNext)
{
    ImageBuilder b;
    b.allProtocolled();
    b.begin(1, {9, 12, 7, 5}).begin(2, {9, 12, 7, 5});
    for (int a : {1, 2}) {
        // Begin and end each count as a stamp, so four interruptions need a count of 8. The grid
        // gets 8 / 2 + 2 = 6 rows: the heading, four interruptions and one spare.
        b.stampCount(a, 8);
        b.interruption(a, 1, {9, 12, 8, 0}, {9, 12, 8, 15}, 0x0002);
        b.interruption(a, 2, {9, 12, 9, 0}, {9, 12, 9, 15}, 0x0001);  // bit 0: no text
        b.interruption(a, 3, {9, 12, 10, 0}, {9, 12, 10, 15}, 0xF000); // bits 12..15: no text
        // 0x0804 has bits 2 and 11 set, which gives two texts in the order of their bits. This
        // fourth interruption appears as number 2, because the second and third have no text and
        // give up their rows.
        b.interruption(a, 4, {10, 1, 11, 5}, {10, 1, 11, 6}, 0x0804);
    }
    read(b);
    const ProtocolGrid& g = breaks(1);
    ASSERT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.cell(0, 1), "1");
    EXPECT_EQ(g.cell(1, 1), "  09. 12.  08:00 Uhr");
    EXPECT_EQ(g.cell(2, 1), " 09. 12.  08:15 Uhr");
    EXPECT_EQ(g.cell(3, 1), "Regelabweichung zu groß; ");
    EXPECT_EQ(g.cell(0, 2), "2");
    EXPECT_EQ(g.cell(1, 2), "  10. 01.  11:05 Uhr");
    EXPECT_EQ(g.cell(2, 2), " 10. 01.  11:06 Uhr");
    EXPECT_EQ(g.cell(3, 2), "Zyklenzähler abgelaufen; Endlagenschalter; ");
    // The row count comes from the stamps and not from the rows filled, so the rows that were
    // given up stay empty at the end.
    for (int r = 3; r <= 5; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(g.cell(c, r).isEmpty()) << c << "," << r;
    // Axes 2..5 begin with one blank.
    EXPECT_EQ(breaks(2).cell(1, 1), " 09. 12.  08:00 Uhr");
    EXPECT_EQ(breaks(2).cell(3, 2), "Zyklenzähler abgelaufen; Endlagenschalter; ");
}

TEST_F(MemoryReader, ReasonTextsByLanguage)
{
    // Bit 1 gives the first text and bit 11 the last, so 0x0FFE lists all eleven and 0x0120 picks
    // bits 5 and 8. The language must match exactly: "Deutsch" with a capital gives no text at
    // all, unlike the page titles, which fall back to German.
    struct Case {
        const char* language;
        std::uint16_t bits;
        const char* text;
    } cases[] = {
        {"deutsch", 0x0FFE,
         "Regelabweichung zu groß; Zyklenzähler abgelaufen; Modul falsch eingetragen; Betriebsdruck oder Öl fehlt; "
         "Drehmodul nicht bereit; Fehler im Abschaltverbund A; Fehler im Abschaltverbund B; Grenwertüberschreitung erkannt; "
         "Referenzpunktfahrt fehlt; Absenkdifferenz überschritten; Endlagenschalter; "},
        {"englisch", 0x0FFE,
         "Control deviation out of range; Test is finished; Incorrect modul is connected; Pressure or lubricant is missing; "
         "Rotatemodul not ready; Error in Group A; Error in Group B; Absolute force or position out of range; "
         "Reference point is missing; Change of height is out of range; Any limit switch; "},
        {"englisch", 0x0120, "Rotatemodul not ready; Absolute force or position out of range; "},
        {"deutsch", 0xF001, ""},
        {"Deutsch", 0x0FFE, ""},
        {"", 0x0002, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reasonTexts(c.bits, c.language), QString::fromUtf8(c.text)) << c.language << " " << c.bits;
}

TEST_F(MemoryReader, StampCountsBeyondTheTableAndOddCounts)
{
    struct Case {
        // The rows are stamps / 2 + 2 in whole numbers: 78 gives 41, and 5 gives 4, where the
        // third interruption has begun but shows no end. The table holds 40 interruptions, so 80
        // and 255 both give 42 rows, and 79 is shown like a full table too, with the end of the
        // fortieth.
        int stamps;
        int rows;         // grid rows
        int lastRow;      // row of the last interruption
        bool lastEnded;   // its end shown
    } cases[] = {{79, 42, 40, true}, {80, 42, 40, true}, {255, 42, 40, true}, {78, 41, 39, true}, {5, 4, 3, false}};
    for (const Case& c : cases) {
        ImageBuilder b;
        b.allProtocolled().begin(3, {1, 1, 1, 1}).stampCount(3, c.stamps);
        // Days run through 1 to 28, so each stamp is a valid date. Bit 4 has a text, so no
        // interruption gives up its row and the row number equals the interruption's number.
        for (int k = 1; k <= 40; ++k)
            b.interruption(3, k, {k % 28 + 1, 1, 2, 3}, {k % 28 + 1, 1, 4, 5}, 0x0010);
        newModel();
        read(b);
        const ProtocolGrid& g = breaks(3);
        EXPECT_EQ(g.RowCount(), c.rows) << c.stamps;
        EXPECT_EQ(g.cell(0, c.lastRow), QString::number(c.lastRow)) << c.stamps;
        EXPECT_EQ(g.cell(2, c.lastRow).isEmpty(), !c.lastEnded) << c.stamps;
        EXPECT_TRUE(g.cell(0, c.lastRow + 1).isEmpty()) << c.stamps;
    }
}

TEST_F(MemoryReader, ImageWithoutValidFlags)
{
    ImageBuilder b;
    b.begin(1, {2, 3, 4, 5}).stampCount(1, 2).interruption(1, 1, {2, 3, 5, 0}, {2, 3, 6, 0}, 0x0002);
    // Axis 1 is switched off and two axes are grouped, but without the "!" these bytes carry no
    // meaning: all five axes count as protocolled and no group is formed.
    b.compound(1, 1).compound(2, 1).protocolled(1, 0);  // not valid without "!"
    // Set beforehand to show that an image without valid flags leaves an existing group alone,
    // where one with flags would untick this box.
    model->AxisCheckBoxes[3] = true;
    model->page(3).headerEdits[6] = "3, ";
    read(b);
    EXPECT_FALSE(globals.ImageCompoundFlag);
    for (int a = 1; a <= 5; ++a)
        EXPECT_EQ(globals.AxisProtocolOn[static_cast<std::size_t>(a)], 1) << a;
    EXPECT_EQ(model->page(1).title.left(19), "Prüfbeginn Achse 1 ");
    // No reason texts, so no rows.
    EXPECT_EQ(breaks(1).RowCount(), 3);
    EXPECT_TRUE(breaks(1).cell(0, 1).isEmpty());
    // The compound boxes stay as they were.
    EXPECT_FALSE(model->AxisCheckBoxes[1]);
    EXPECT_TRUE(model->AxisCheckBoxes[3]);
    EXPECT_EQ(model->page(3).headerEdits[6], "3, ");
}

TEST_F(MemoryReader, CompoundAxesFromTheFlags)
{
    ImageBuilder b;
    // The value is the number of the group, and 0 means none. Group 1 uses boxes 1 to 5 and group
    // 2 boxes 6 to 10, so axes 2 and 5 in group 2 tick boxes 7 and 10.
    b.allProtocolled().compound(1, 1).compound(2, 2).compound(3, 0).compound(4, 1).compound(5, 2);
    model->AxisCheckBoxes[3] = true;
    model->page(3).headerEdits[6] = "unverändert";
    read(b);
    EXPECT_TRUE(globals.ImageCompoundFlag);
    const bool ticked[11] = {false, true, false, false, true, false, false, true, false, false, true};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(model->AxisCheckBoxes[static_cast<std::size_t>(n)], ticked[n]) << n;
    EXPECT_EQ(model->page(1).headerEdits[6], "1, 4, ");
    EXPECT_EQ(model->page(4).headerEdits[6], "1, 4, ");
    EXPECT_EQ(model->page(2).headerEdits[6], "2, 5, ");
    EXPECT_EQ(model->page(5).headerEdits[6], "2, 5, ");
    // Box 3 is cleared, but the edit of an axis without a group is not touched and keeps its old
    // text.
    EXPECT_EQ(model->page(3).headerEdits[6], "unverändert");
}

TEST_F(MemoryReader, ParameterValuesAndTheirDerivedRows)
{
    ImageBuilder b;
    b.allProtocolled().parametrisations(1, 3);
    b.parametrisation(1, 1, {5, 3, 14, 7}).parametrisation(1, 2, {6, 3, 8, 0}).parametrisation(1, 3, {7, 3, 9, 9});
    // Raw values are thousandths, and the row decides the format: 123456 shows as "123.46" in row
    // 2 and 1234567 as "  1235" in row 8. Row 11 does not show its raw 0 but 60 divided by the sum
    // of parameters 3 to 7: 60 / (1 + 2 + 3 + 4 + 5) = 4.000.
    const qint32 first[20] = {12345, 123456, 1000, 2000, 3000, 4000, 5000, 1234567, 999999, -5000,
                              0, 4100, 0, 0, 7, 1, 2, 3, 4, 5};
    const qint32 second[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13000, 0, 0, 0, 0, 0, 0, 0, 0};
    const qint32 third[20] = {0, 0, 1000, -1000, 0, 0, 0, 0, 0, 0, 0, 2500, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 1; j <= 20; ++j) {
        b.parameter(1, 1, j, first[j - 1]);
        b.parameter(1, 2, j, second[j - 1]);
        b.parameter(1, 3, j, third[j - 1]);
    }
    read(b);
    const ProtocolGrid& g = params(1);
    // One column for the labels and one for each of the three parametrisations. Row 0 carries
    // their stamps.
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.cell(0, 0), "Parameter  ");
    EXPECT_EQ(g.cell(1, 0), "05.03. 14:07  ");
    EXPECT_EQ(g.cell(3, 0), "07.03. 09:09  ");
    const char* column1[21] = {nullptr, "12.345", "123.46", "1.000", "2.000", "3.000", "4.000", "5.000", "  1235",
                               "1000.00", "-5.000", "4.000", "M7", "0.000", "0.000", "nein", "0.001", "0.002", "0.003",
                               "0.004", "0.005"};
    for (int j = 1; j <= 20; ++j)
        EXPECT_EQ(g.cell(1, j), QString(column1[j])) << j;
    // Parameters 3..7 all 0: the time 0.1 gives 600; module 13 is taken as 12; 0 reads " ja ".
    EXPECT_EQ(g.cell(2, 11), "600.000");
    EXPECT_EQ(g.cell(2, 12), "M12");
    EXPECT_EQ(g.cell(2, 15), " ja ");
    // Parameters 3..7 that cancel: 0.1 stands for parameter 3 (0.1 - 1 = -0.9).
    EXPECT_EQ(g.cell(3, 11), "-66.667");
    // 2.5 rounds to the even 2.
    EXPECT_EQ(g.cell(3, 12), "M2");
    // The last parametrisation names the module.
    EXPECT_EQ(model->page(1).module, "Modul 1.2");
    // Rows beyond the column count are not filled.
    EXPECT_TRUE(g.cell(4, 1).isEmpty());
}

TEST_F(MemoryReader, ModuleNumbersOutsideTheTable)
{
    // 4.1 and 4.6 stand for modules 7 and 12, while 4.15 and 3.5 are simply rounded to 4. Anything
    // below 1 or above 12 in this table ends up as module 12, so 999 and 0 read the same as 13000.
    struct Case {
        qint32 milli;
        const char* cell;
        const char* module;
    } cases[] = {{4100, "M7", "Modul 2.7"}, {4600, "M12", "Modul 2.12"}, {0, "M12", "Modul 2.12"},
                 {13000, "M12", "Modul 2.12"}, {999, "M12", "Modul 2.12"}, {1000, "M1", "Modul 2.1"},
                 {4000, "M4", "Modul 2.4"}, {4150, "M4", "Modul 2.4"}, {3500, "M4", "Modul 2.4"}};
    for (const Case& c : cases) {
        ImageBuilder b;
        b.allProtocolled().parametrisations(2, 1).parameter(2, 1, 12, c.milli);
        newModel();
        read(b);
        EXPECT_EQ(params(2).cell(1, 12), QString(c.cell)) << c.milli;
        EXPECT_EQ(model->page(2).module, QString(c.module)) << c.milli;
    }
}

TEST_F(MemoryReader, CountsBeyondTheLayoutAreClamped)
{
    // Seven parametrisations and 25 label pairs: five columns and twenty rows.
    QByteArray many;
    for (int i = 1; i <= 25; ++i)
        many += "L\r\nx\r\n";
    // Each label takes two lines, so this file offers 25 pairs. It replaces the label file of axis
    // 4, and only the first 20 pairs may count, as a parametrisation holds 20 values.
    write("PELK.PR4", many);
    ImageBuilder b;
    b.allProtocolled().parametrisations(4, 7);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 20; ++j)
            b.parameter(4, i, j, 1000 * i + j);
    read(b);
    EXPECT_EQ(params(4).ColCount(), 6);
    EXPECT_EQ(model->page(4).labelCount, 20);
    EXPECT_EQ(params(4).cell(5, 20), "5.020");
    EXPECT_EQ(params(4).cell(5, 1), "5.001");
}

TEST_F(MemoryReader, ForcePlotPointsAndTheCallsOnThePlotters)
{
    RecordingPlotters rec;
    // The model is built again on recording plotters, which keep both the points and the order of
    // the calls. The smoothing count has to be set on this new model before reading, since it ends
    // up in the call "filtern 3".
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    model->FilterCounts[2] = 3;
    ImageBuilder b;
    b.allProtocolled().begin(1, {1, 1, 1, 1}).begin(2, {1, 1, 1, 1}).end(2, {2, 1, 1, 1});
    // Points 0 to 49 belong to the first cycle and 50 to 99 to the last. The first number is the
    // force and becomes y, the second is the displacement and becomes x, both divided by 1024:
    // 2048 and 256 give y = 2 and x = 0.25.
    for (int i = 0; i < 50; ++i) {
        b.firstCycle(1, i, 1024 * i, -512 * i);
        b.firstCycle(2, i, 2048, 256);
    }
    for (int i = 50; i < 100; ++i) {
        b.lastCycle(1, i, 7, 7);
        b.lastCycle(2, i, -1024, 3072);
    }
    // A value the image does not contain, so the check below can tell an untouched point from one
    // that was read as 0.
    rec.p[1][1].store[60] = {11, 22};  // axis 1 has not ended: points 50..99 keep theirs
    b.protocolled(3, 0);
    read(b);
    EXPECT_EQ(rec.p[1][1].store[10].y, 10.0);
    EXPECT_EQ(rec.p[1][1].store[10].x, -5.0);
    EXPECT_EQ(rec.p[1][1].store[60], (xyplot::TSpeicherdaten{11, 22}));
    EXPECT_EQ(rec.p[2][1].store[0], (xyplot::TSpeicherdaten{0.25, 2.0}));
    EXPECT_EQ(rec.p[2][1].store[99], (xyplot::TSpeicherdaten{3.0, -1.0}));
    EXPECT_EQ(rec.p[2][1].calls, (QStringList{"anzeigen", "Buttons_aus", "filtern 3"}));
    const QStringList disabled{"button 0 aus", "button 1 aus", "button 2 aus", "button 4 aus"};
    EXPECT_EQ(rec.p[2][2].calls, disabled);
    EXPECT_EQ(rec.p[2][3].calls, disabled);
    // An axis that was not protocolled keeps its plotters untouched.
    EXPECT_TRUE(rec.p[3][1].calls.isEmpty());
    EXPECT_TRUE(rec.p[3][2].calls.isEmpty());
}

TEST_F(MemoryReader, ArchiveModeShowsTheArchivedAxesOnly)
{
    RecordingPlotters rec;
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    // Must be set before reading, because the reader decides by it whether the selection bytes in
    // the image count.
    globals.ArchiveProtocolMode = true;
    ImageBuilder b;
    b.allProtocolled();
    for (int a = 1; a <= 5; ++a)
        b.begin(a, {1, 2, 3, 4}).stampCount(a, 2).interruption(a, 1, {1, 2, 3, 5}, {1, 2, 3, 6}, 2).cycles(a, 67108860);
    // Only 0 selects an axis, so axes 2 and 4 are shown; both 1 and 7 leave an axis out.
    b.archiveSelection(1, 1).archiveSelection(2, 0).archiveSelection(3, 1).archiveSelection(4, 0).archiveSelection(5, 7);
    read(b, "A.arb");
    const bool in[6] = {false, false, true, false, true, false};
    for (int a = 1; a <= 5; ++a) {
        EXPECT_EQ(model->ArchiveAxis[static_cast<std::size_t>(a)], in[a]) << a;
        EXPECT_EQ(model->ArchiveCheckBoxes[static_cast<std::size_t>(a)], in[a]) << a;
        if (in[a]) {
            EXPECT_EQ(model->page(a).cycleCount, "16384");
            EXPECT_EQ(breaks(a).cell(0, 1), "1");
            EXPECT_EQ(rec.p[a][1].calls.constLast(), "marks 2");
        } else {
            // An axis left out has complete data in the image and still gets a blank title, no
            // cycle count, a grid with the heading row only and no call on its plotter.
            EXPECT_EQ(model->page(a).title, " ");
            EXPECT_TRUE(model->page(a).cycleCount.isEmpty());
            EXPECT_EQ(breaks(a).RowCount(), 1);
            EXPECT_TRUE(rec.p[a][1].calls.isEmpty());
        }
    }
}

TEST_F(MemoryReader, MissingAndShortFiles)
{
    ReadMemoryProtocol(*model, dir.file("FEHLT.P1"));
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das angegebene File nicht finden .."});
    // The path is noted even though the file could not be read. The same holds for the short file
    // below.
    EXPECT_EQ(globals.ProtocolImagePath, dir.file("FEHLT.P1"));
    EXPECT_TRUE(model->isHidden("Panel12"));
    dlg.clear();
    ImageBuilder b;
    b.allProtocolled().begin(1, {1, 1, 1, 1}).cycles(1, 67108860);
    // One byte less than the 32768 of an image. The begin and the counter lie well within the
    // bytes that are there, yet nothing of them may reach the pages: a short file is refused as a
    // whole.
    const QString shortFile = write("KURZ.P1", b.bytes.left(32767));
    ReadMemoryProtocol(*model, shortFile);
    EXPECT_EQ(dlg.texts(), QStringList{"Lesefehler: Die Datei ist kürzer als erwartet."});
    EXPECT_TRUE(model->page(1).title.isEmpty());
    EXPECT_TRUE(model->page(1).cycleCount.isEmpty());
    EXPECT_EQ(globals.ProtocolImagePath, shortFile);
    // A longer file is read by its first 32768 bytes.
    dlg.clear();
    ReadMemoryProtocol(*model, write("LANG.P1", b.bytes + QByteArray(100, 'x')));
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_EQ(model->page(1).cycleCount, "16384");
}

TEST_F(MemoryReader, MissingLibraryIsReportedOncePerOpening)
{
    // The fixture has already written the library, so it has to go before the image is read.
    QFile::remove(dir.file("MAIN.lib"));
    ImageBuilder b;
    b.allProtocolled();
    read(b);
    // All five axes are protocolled, but the message appears once and not once per axis.
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("MAIN.lib") + " nicht finden .."});
    EXPECT_TRUE(model->page(3).moduleTexts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("MAIN.UT1")));
    // The next opening asks again.
    newModel();
    read(b);
    // The dialog was not cleared in between, so 2 means one message for each of the two openings.
    // A new model starts without the memory of having reported.
    EXPECT_EQ(dlg.texts().size(), 2);
}

TEST(ProtocolImageLayout, OffsetsOfTheFields)
{
    using ddc::ProtocolField;
    using ddc::protocolOffset;
    // An index the field does not use is -1. Sums are left open to show the steps: an axis takes
    // 480 bytes in the interruption block, 500 in the parametrisations and 428 in the scatter
    // points. So end 1 of axis 5 is 41 + 4 * 480 + 8, and value 20 of parametrisation 2 on axis 3
    // is 2503 + 2 * 500 + 100 + 19 * 4.
    struct Case {
        ProtocolField f;
        int axis, index, index2;
        std::size_t offset;
    } cases[] = {
        {ProtocolField::StampCount, 5, -1, -1, 4},
        {ProtocolField::TestBegin, 3, -1, -1, 13},
        {ProtocolField::TestEnd, 5, -1, -1, 41},
        {ProtocolField::InterruptionBegin, 2, 40, -1, 37 + 480 + 320},
        {ProtocolField::InterruptionEnd, 5, 1, -1, 41 + 1920 + 8},
        {ProtocolField::ReasonBits, 4, 17, -1, 363 + 1440 + 34},
        {ProtocolField::CycleCounter, 4, -1, -1, 2457},
        {ProtocolField::ParametrisationStamp, 5, 5, -1, 2499 + 2000 + 400},
        {ProtocolField::ParameterValue, 3, 2, 20, 2503 + 1000 + 100 + 76},
        {ProtocolField::ParametrisationCount, 5, -1, -1, 2598 + 2000},
        {ProtocolField::ArchiveMark, 3, -1, -1, 5049},
        {ProtocolField::ArchiveSelection, 5, -1, -1, 5054},
        {ProtocolField::FlagsValid, 1, -1, -1, 5099},
        {ProtocolField::CompoundGroup, 5, -1, -1, 5104},
        {ProtocolField::Protocolled, 5, -1, -1, 5113},
        {ProtocolField::ScatterFirstForce, 2, 49, -1, 6428 + 14 + 196},
        {ProtocolField::ScatterFirstDisplacement, 1, 0, -1, 6016},
        {ProtocolField::ScatterLastForce, 5, 99, -1, 6000 + 1712 + 228 + 196},
        {ProtocolField::ScatterLastDisplacement, 3, 50, -1, 6856 + 230},
        // Outside the ranges: no byte of the image.
        {ProtocolField::InterruptionBegin, 1, 41, -1, 32768},
        {ProtocolField::ScatterLastForce, 1, 49, -1, 32768},
        {ProtocolField::TestBegin, 6, -1, -1, 32768},
    };
    // A place outside the ranges gives 32768, one past the last byte of an image. Point 49 is such
    // a case for the last cycle, which starts at 50, and so is an axis 6.
    for (const Case& c : cases)
        EXPECT_EQ(protocolOffset(c.f, c.axis, c.index, c.index2), c.offset) << static_cast<int>(c.f) << " axis " << c.axis;
}
