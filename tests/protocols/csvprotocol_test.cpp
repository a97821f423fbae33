// The CSV protocol reader on generated protocols: the axis of line 1, the events, the compound
// word, the title, the cycle count, the parameter rows, the curves, the re-parametrisations, the
// five axis files, archive mode and damaged files.
#include "qvxview/protocols/csvprotocol.h"
#include "qvxview/protocols/parameternames.h"

#include "tests/protocols/csvfixture.h"
#include "tests/protocols/protocolfixture.h"

using namespace qvxview;
using qvxview::test::CsvBuilder;
using qvxview::test::CsvEvent;
using qvxview::test::ProtocolFixture;
using qvxview::test::RecordingPlotters;

namespace {

struct CsvReader : ProtocolFixture {
    RecordingPlotters rec;

    CsvReader()
    {
        writeLibrary(19);  // 18 module texts per axis: "Modul a.n"
        writeLabels(20, 14);  // rows 15 and 16 of axis 1 get "BIFMA" and "Fallhöhe (mm)"
        model = std::make_unique<ProtocolModel>(settings, globals, rec);
    }
    // Writes the files and reads the protocol through the first one.
    void read(const std::vector<std::pair<QString, CsvBuilder>>& files)
    {
        for (const auto& [name, b] : files)
            write(name, b.bytes());
        model->FileNames[1] = dir.file(files.front().first);
        ReadCsvProtocol(*model, dir.file(files.front().first));
    }
    void readOne(const CsvBuilder& b, const QString& name = "p_K1.csv") { read({{name, b}}); }
    ProtocolGrid& params(int a) { return model->page(a).parameters; }
    ProtocolGrid& events(int a) { return model->page(a).interruptions; }
};

} // namespace

TEST(CsvFields, AxisOfTheFirstLine)
{
    const std::pair<const char*, int> cases[] = {
        {"Protokollkanal 0", 1}, {"Protokollkanal 4", 5}, {"Protokollkanal 1 3", 4}, {"3;1", 4}, {"40", 5}, {"Kanal", 0},
    };
    for (const auto& [line, axis] : cases)
        EXPECT_EQ(csvAxisOfLine(line), axis) << line;
}

TEST(CsvFields, AxisFilesComeFromTheFileNameOnly)
{
    struct Case {
        const char* file;
        const char* names[5];
        bool byK;
    } cases[] = {
        {"/d/p_K3.csv", {"/d/p_K1.csv", "/d/p_K2.csv", "/d/p_K3.csv", "/d/p_K4.csv", "/d/p_K5.csv"}, true},
        {"/d/n3.csv", {"/d/n1.csv", "/d/n2.csv", "/d/n3.csv", "/d/n4.csv", "/d/n5.csv"}, false},
        // Directories that hold "_K" or a dot are never changed.
        {"/a_K7/v3.x/q9.csv", {"/a_K7/v3.x/q1.csv", "/a_K7/v3.x/q2.csv", "/a_K7/v3.x/q3.csv", "/a_K7/v3.x/q4.csv", "/a_K7/v3.x/q5.csv"}, false},
        {"/e.1/m_K1_K2.csv", {"/e.1/m_K1_K2.csv", "/e.1/m_K2_K2.csv", "/e.1/m_K3_K2.csv", "/e.1/m_K4_K2.csv", "/e.1/m_K5_K2.csv"}, true},
        // A name holding "1." is file 1 itself.
        {"/d/x1.1.csv", {"/d/x1.1.csv", "/d/x2.1.csv", "/d/x3.1.csv", "/d/x4.1.csv", "/d/x5.1.csv"}, false},
    };
    for (const Case& c : cases) {
        const CsvAxisFileNames n = csvAxisFiles(c.file);
        EXPECT_EQ(n.byK, c.byK) << c.file;
        for (int a = 1; a <= 5; ++a)
            EXPECT_EQ(n.names[static_cast<std::size_t>(a)], QString(c.names[a - 1])) << c.file << " " << a;
    }
    EXPECT_EQ(csvAxisFiles("/d.x/.csv").names[1], "/d.x/.csv");
    EXPECT_TRUE(csvAxisFiles("/d.x/.csv").names[2].isEmpty());
    EXPECT_EQ(csvFileNumber("/a_K2/p_K4.csv"), 4);
    EXPECT_EQ(csvFileNumber("/a3/b5.csv"), 5);
    EXPECT_EQ(csvFileNumber("/a/b.csv"), 1);
}

TEST(CsvFields, RateWithThreeSignificantDigits)
{
    const std::pair<long double, const char*> cases[] = {
        {7, "8,57"}, {0, "0"}, {0.5L, "120"}, {600, "0,1"}, {-3, "-20"}, {0.07L, "857"}, {0.006L, "1E4"},
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(csvRateText(x), QString(text)) << static_cast<double>(x);
}

TEST(CsvFields, DataFieldsOfAValueLine)
{
    struct Case {
        const char* line;
        const char* first;
        const char* last;
        double firstValue, lastValue;
    } cases[] = {
        {"Datenwert 2; 1,111; 0,000; -2,222; ", " 1,111", "-2,222", 1.111, -2.222},
        {"Datenwert 2; -0,500; 3,250; ", " -0,500", " 3,250", -0.5, 3.25},
        // Too short for a last field of its own: the label's end is read, as no number.
        {"Datenwert 2; ", " ", "wert 2", 0, 0},
        {"L; 1,5x; 2,000; ", " 1,5x", " 2,000", 1.5, 2},
        {"L;  -.25e1; ", "  -.25e1", "-.25e1", -2.5, -2.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvFirstDataField(c.line), QString(c.first)) << c.line;
        EXPECT_EQ(csvLastDataField(c.line), QString(c.last)) << c.line;
        EXPECT_DOUBLE_EQ(csvLeadingValue(csvFirstDataField(c.line)), c.firstValue) << c.line;
        EXPECT_DOUBLE_EQ(csvLeadingValue(csvLastDataField(c.line)), c.lastValue) << c.line;
    }
    EXPECT_DOUBLE_EQ(csvLeadingValue("abc"), 0);
    EXPECT_DOUBLE_EQ(csvLeadingValue(" 12"), 12);
}

TEST_F(CsvReader, FirstLineSelectsThePage)
{
    CsvBuilder b;
    b.line1 = "Protokollkanal 1; Kanal 3";
    readOne(b, "p_K1.csv");
    EXPECT_TRUE(model->page(1).title.isEmpty());
    EXPECT_TRUE(model->page(4).title.startsWith("Prüfbeginn Achse 4: ")) << model->page(4).title.toStdString();
    EXPECT_EQ(model->CsvFiles[4], dir.file("p_K1.csv"));
    EXPECT_EQ(rec.p[4][1].drawing(), (QStringList{"anzeigen", "Buttons_aus"}));
    EXPECT_TRUE(rec.p[1][1].calls.isEmpty());
}

TEST_F(CsvReader, RowsTitleAndCurvesOfOneAxis)
{
    readOne(CsvBuilder{});
    const ProtocolGrid& g = params(1);
    EXPECT_EQ(g.cell(0, 0), "Parameter  ");
    EXPECT_EQ(g.cell(1, 0), " 05.03.  14:07");
    const std::pair<int, const char*> rows[] = {
        {1, "13"},      {2, "-1"},     {3, " 100,500"}, {4, " 1,25"}, {5, " 1,25"},    {6, " 1,25"}, {7, " 1,25"}, {8, " 2,75"},
        {9, " 33,125"}, {10, " 5000"}, {11, "8,57"},    {12, "M3"},   {13, "5"},       {14, " 5,500"}, {15, "ja"},  {16, " 250,000"},
    };
    for (const auto& [row, text] : rows)
        EXPECT_EQ(g.cell(1, row), QString(text)) << row;
    EXPECT_EQ(g.cell(0, 15), "BIFMA");
    EXPECT_EQ(g.cell(0, 16), "Fallhöhe (mm)");
    EXPECT_EQ(model->page(1).module, "Modul 1.3");
    EXPECT_EQ(model->page(1).cycleCount, " 1234");
    // The test has not reached its cycles: the title has no end.
    EXPECT_EQ(model->page(1).title, "Prüfbeginn Achse 1:  05.03. 2004  14:07:33");
    // Curve 0 is the first cycle (points 0..50), curve N the last (points 51..99).
    const auto& s = rec.p[1][1].store;
    for (int k = 0; k <= 50; ++k) {
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k)].y, 0.01 * k) << k;
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k)].x, 0.05 * k) << k;
    }
    for (int k = 0; k <= 48; ++k) {
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k + 51)].y, 0.04 * k) << k;
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(k + 51)].x, 0.05 * k - 0.003) << k;
    }
    EXPECT_EQ(s[101], (xyplot::TSpeicherdaten{}));  // the marker stays
    EXPECT_EQ(rec.p[1][1].drawing(), (QStringList{"anzeigen", "Buttons_aus"}));
    const QStringList off{"button 0 aus", "button 1 aus", "button 2 aus", "button 4 aus"};
    EXPECT_EQ(rec.p[1][2].calls, off);
    EXPECT_EQ(rec.p[1][3].calls, off);
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
}

TEST_F(CsvReader, EndDateWhenTheCyclesAreReached)
{
    CsvBuilder b;
    b.events = {{"1004", "01.02. 2005", "08:00:00"}, {"1004", "03.02. 2005", "17:45:12"}};
    b.set(6, "5000").set(7, "5000");
    settings.Language = kLanguageEnglish;
    readOne(b);
    EXPECT_EQ(model->page(1).title, "Start test channel 1 01.02. 2005  08:00:00    End:   03.02. 2005  17:45:12");
    EXPECT_EQ(params(1).cell(1, 15), "yes");
}

TEST_F(CsvReader, ModulesOutsideTheRangeShowM12)
{
    struct Case {
        const char* field;
        int axis;
        const char* cell;
        const char* text;
        const char* row15;  // label and value of rows 15 and 16
        const char* value15;
        const char* row16;
        const char* value16;
    } cases[] = {
        {"0,000", 2, "M12", "Modul 2.12", "", "", "", ""},
        {"18,000", 3, "M12", "Modul 3.12", "", "", "", ""},
        {"17,500", 2, "M17", "Modul 2.17", "Maximum Kraft", " 250,000", "Maximum Zug", " 6,000"},
        {"1,000", 5, "M1", "Modul 5.1", "", "", "", ""},
        // Module 17 on axis 1: the labels change, the values stay those of axis 1.
        {"17,000", 1, "M17", "Modul 1.17", "Maximum Kraft", "ja", "Maximum Zug", " 250,000"},
    };
    for (const Case& c : cases) {
        rec = RecordingPlotters{};
        model = std::make_unique<ProtocolModel>(settings, globals, rec);
        CsvBuilder b;
        b.channel(c.axis - 1).set(10, c.field);
        readOne(b, "m" + QString::number(c.axis) + ".csv");
        const ProtocolGrid& g = params(c.axis);
        EXPECT_EQ(g.cell(1, 12), QString(c.cell)) << c.field;
        EXPECT_EQ(model->page(c.axis).module, QString(c.text)) << c.field;
        if (c.axis != 1) {  // axis 1 has the labels of its own rows 15 and 16 unless module 17
            EXPECT_EQ(g.cell(0, 15), QString(c.row15)) << c.field;
            EXPECT_EQ(g.cell(0, 16), QString(c.row16)) << c.field;
        } else {
            EXPECT_EQ(g.cell(0, 15), QString(c.row15)) << c.field;
        }
        EXPECT_EQ(g.cell(1, 15), QString(c.value15)) << c.field;
        EXPECT_EQ(g.cell(1, 16), QString(c.value16)) << c.field;
    }
}

TEST_F(CsvReader, EventsInBothLanguages)
{
    CsvBuilder b;
    b.events.clear();
    // 21 listed events between words that make no row.
    const char* listed[] = {"1002", "0008", "1010", "0020", "1040", "0080", "1100", "0200", "1400", "0800", "5000",
                            "4000", "ABCD", "1002", "1002", "1002", "1002", "1002", "1002", "1002", "1800"};
    for (int i = 0; i < 21; ++i) {
        b.events.push_back({listed[i], QString("%1.03. 2004").arg(i + 1, 2, 10, QChar('0')), "10:00:00"});
        if (i == 3)
            for (const char* silent : {"1000", "3004", "1004", "0004", "3000", "2000", "    "})
                b.events.push_back({silent, "99.99. 9999", "99:99:99"});
    }
    readOne(b);
    const ProtocolGrid& e = events(1);
    EXPECT_EQ(e.RowCount(), 21);
    EXPECT_EQ(e.cell(0, 1), "1");
    EXPECT_EQ(e.cell(1, 1), " 01.03. 2004 10:00:00");
    EXPECT_EQ(e.cell(3, 1), "Regelabweichung zu groß; ");
    EXPECT_EQ(e.cell(3, 2), "Falsche Kraftmeßzelle; ");
    EXPECT_EQ(e.cell(1, 5), " 05.03. 2004 10:00:00");  // the silent words made no row
    EXPECT_EQ(e.cell(3, 11), "Parameteränderung");
    EXPECT_EQ(e.cell(0, 13), "13");
    EXPECT_TRUE(e.cell(3, 13).isEmpty());  // an unknown word: a row without text
    EXPECT_EQ(e.cell(1, 19), " 19.03. 2004 10:00:00");
    // Row 20 shows the last of the events beyond it.
    EXPECT_EQ(e.cell(0, 20), "20");
    EXPECT_EQ(e.cell(1, 20), " 21.03. 2004 10:00:00");
    EXPECT_EQ(e.cell(3, 20), "Endlagenschalter; ");

    settings.Language = "französisch";  // any other language reads English texts
    newModel();
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    readOne(b);
    EXPECT_EQ(events(1).cell(3, 1), "Control deviation out of range; ");
    EXPECT_EQ(events(1).cell(3, 9), "Lowering limit exided; ");
    EXPECT_TRUE(events(1).cell(3, 11).isEmpty());
    EXPECT_EQ(events(1).cell(0, 11), "11");
    // Neither German nor English: the flag of axis 1 stays as read.
    EXPECT_EQ(params(1).cell(1, 15), " 0001");
}

TEST_F(CsvReader, EveryChangeOpensAParametrisationColumn)
{
    CsvBuilder b;
    b.events.clear();
    for (int i = 0; i < 5; ++i)
        b.events.push_back({"5000", QString("0%1.04. 2006").arg(i + 1), QString("1%1:30:00").arg(i)});
    // Six changes: row 10 twice, row 1 once (whole numbers only), rows 3 and 4 and 7 once each.
    b.perEvent(7, {"100", "100", "200", "300"});
    b.perEvent(12, {"1,200", "1,900", "2,100"});
    b.perEvent(17, {"5,000", "5,000", "5,000", "5,000", "9,000"});
    b.perEvent(18, {"1,250", "1,750"});
    b.perEvent(21, {"0,000", "0,000", "0,000", "0,500"});
    readOne(b);
    const ProtocolGrid& g = params(1);
    EXPECT_EQ(model->page(1).parametrisationCaption, "Parametrierung Achse 1       6  Umparametrierungen");
    EXPECT_EQ(model->page(1).parametrisationColor, xyplot::clRed);
    // Column 2: row 10 changes at event 3; column 3 copies it and takes the next change.
    EXPECT_EQ(g.cell(2, 0), " 03.04. 12:30");
    EXPECT_EQ(g.cell(2, 10), " 200");
    EXPECT_EQ(g.cell(2, 1), "2");
    EXPECT_EQ(g.cell(3, 10), " 300");
    EXPECT_EQ(g.cell(3, 0), " 04.04. 13:30");
    // Row 1: "1,900" -> "2,100" is the change of the whole number 1 -> 2.
    EXPECT_EQ(g.cell(4, 1), " 2");
    EXPECT_EQ(g.cell(4, 10), " 300");
    // The further changes all land in column 5, the last one with its predecessors' rows.
    EXPECT_EQ(g.cell(5, 7), " 0,50");
    EXPECT_EQ(g.cell(5, 0), " 04.04. 13:30");
    EXPECT_EQ(g.ColCount(), 6);
    EXPECT_TRUE(g.cell(6, 0).isEmpty());

    // One change: singular, not red; module 10 skips rows 1 and 2 and walks row 16.
    CsvBuilder one;
    one.events = {{"5000", "01.01. 2007", "01:00:00"}, {"5000", "02.01. 2007", "02:00:00"}};
    one.perEvent(12, {"1,000", "5,000"}).set(10, "10,000").perEvent(26, {"1,000", "2,000"});
    newModel();
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    readOne(one);
    EXPECT_EQ(model->page(1).parametrisationCaption, "Parametrierung Achse 1       1  Umparametrierung");
    EXPECT_EQ(model->page(1).parametrisationColor, xyplot::clBlack);
    EXPECT_EQ(params(1).cell(2, 16), " 2,000");
    EXPECT_EQ(params(1).cell(2, 1), "1");
}

TEST_F(CsvReader, FiveAxisFilesAndTheirNames)
{
    std::vector<std::pair<QString, CsvBuilder>> files;
    for (int a : {3, 1, 4}) {
        CsvBuilder b;
        b.channel(a - 1);
        b.compound = a == 4 ? "0002" : "0001";
        files.push_back({QString("p_K%1.csv").arg(a), b});
    }
    read(files);
    for (int a : {1, 3, 4})
        EXPECT_FALSE(model->page(a).title.isEmpty()) << a;
    EXPECT_TRUE(model->page(2).title.isEmpty());
    // "_K": file 1 when it exists, files 2..5 whether they exist or not.
    EXPECT_EQ(model->FileNames[1], dir.file("p_K1.csv"));
    EXPECT_EQ(model->FileNames[2], dir.file("p_K2.csv"));
    EXPECT_EQ(model->FileNames[5], dir.file("p_K5.csv"));
    EXPECT_TRUE(model->CsvFiles[2].isEmpty());
    // Compound lists: the first and the last axis of a group.
    EXPECT_TRUE(model->AxisCheckBoxes[1]);
    EXPECT_TRUE(model->AxisCheckBoxes[3]);
    EXPECT_TRUE(model->AxisCheckBoxes[9]);
    EXPECT_EQ(model->page(1).headerEdits[6], "  1  3");
    EXPECT_EQ(model->page(3).headerEdits[6], "  1  3");
    EXPECT_EQ(model->page(4).headerEdits[6], "  4");
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();

    // A digit before the dot: only the files that exist go into their slots.
    newModel();
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    model->FileNames[2] = "vorher";
    CsvBuilder b5;
    b5.channel(4);
    read({{"n3.csv", CsvBuilder{}.channel(2)}, {"n5.csv", b5}});
    EXPECT_EQ(model->FileNames[1], dir.file("n3.csv"));  // file 1 is missing: the opened name stays
    EXPECT_EQ(model->FileNames[2], "vorher");
    EXPECT_EQ(model->FileNames[3], dir.file("n3.csv"));
    EXPECT_EQ(model->FileNames[5], dir.file("n5.csv"));
    EXPECT_EQ(model->CsvFiles[5], dir.file("n5.csv"));
    EXPECT_FALSE(model->page(3).title.isEmpty());
}

TEST_F(CsvReader, ArchiveModeReadsTheOneFileWithTheBlockOfItsAxis)
{
    globals.ArchiveProtocolMode = true;
    CsvBuilder b;
    b.channel(1).set(10, "4,000");
    write("p_K2.csv", CsvBuilder{}.bytes());
    readOne(b, "p_K3.csv");
    // Line 1 names axis 2; its module texts come from axis 2's block, not from the last one read.
    EXPECT_EQ(model->page(2).module, "Modul 2.4");
    EXPECT_TRUE(model->page(1).title.isEmpty());
    EXPECT_TRUE(model->page(3).title.isEmpty());
    EXPECT_EQ(model->FileNames[1], dir.file("p_K3.csv"));
    EXPECT_TRUE(model->FileNames[2].isEmpty());
}

TEST_F(CsvReader, DamagedFilesNameTheFileAndTheLine)
{
    struct Case {
        CsvBuilder b;
        QString message;
        bool titled;
        bool curves;
    };
    const QString f = dir.file("p_K1.csv");
    std::vector<Case> cases;
    cases.push_back({CsvBuilder{}.cutAfter(4), "Die Datei " + f + " endet vor Zeile 5.", false, false});
    cases.push_back({CsvBuilder{}.cutAfter(120), "Die Datei " + f + " endet vor Zeile 121.", true, false});
    cases.push_back({CsvBuilder{}.set(9, "sieben"), "Datei " + f + ", Zeile 9:\r'sieben' ist kein gültiger Gleitkommawert.", true, false});
    cases.push_back({CsvBuilder{}.set(10, "M3"), "Datei " + f + ", Zeile 10:\r'M3' ist kein gültiger ganzzahliger Wert.", true, false});
    cases.push_back({CsvBuilder{}.raw(60, "Datenwert 25; x,000; 1,000; "), "Datei " + f + ", Zeile 60:\r'x,000' ist kein gültiger Gleitkommawert.", true, false});
    for (Case& c : cases) {
        newModel();
        rec = RecordingPlotters{};
        model = std::make_unique<ProtocolModel>(settings, globals, rec);
        dlg.clear();
        readOne(c.b);
        EXPECT_EQ(dlg.texts(), QStringList{c.message});
        EXPECT_EQ(!model->page(1).title.isEmpty(), c.titled) << c.message.toStdString();
        EXPECT_EQ(rec.p[1][1].calls.contains("anzeigen"), c.curves) << c.message.toStdString();
        // The rest of the axis stays empty.
        EXPECT_TRUE(model->page(1).parametrisationCaption.endsWith("Achse 1"));
    }
    // A missing axis file is passed over silently; the one that exists is read.
    newModel();
    model = std::make_unique<ProtocolModel>(settings, globals, rec);
    dlg.clear();
    write("q_K4.csv", CsvBuilder{}.channel(3).bytes());
    model->FileNames[1] = dir.file("q_K9.csv");
    ReadCsvProtocol(*model, dir.file("q_K9.csv"));
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();
    EXPECT_FALSE(model->page(4).title.isEmpty());
}
