// Module lines, library blocks of both variants, the side files and the label readers.
#include "qvxview/protocols/parameternames.h"

#include "tests/protocols/protocolfixture.h"

using namespace qvxview;
using qvxview::test::ProtocolFixture;

namespace {

// A library whose lines after "#M;ZA1" are numbered: line n holds the module text "<tag>n".
QByteArray numberedLibrary(int lines, const QByteArray& tag = "L")
{
    QByteArray t = "kopf\r\n#M;ZA1\r\n";
    for (int n = 1; n <= lines; ++n)
        t += "x" + tag + QByteArray::number(n) + "{x}\r\n";
    return t;
}

QStringList texts(const std::vector<ModuleLine>& block)
{
    QStringList out;
    for (const ModuleLine& m : block)
        out << m.text;
    return out;
}

QStringList range(const QString& tag, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << tag + QString::number(n);
    return out;
}

struct Names : ProtocolFixture {
    QString cell(int a, int row) { return model->page(a).parameters.cell(0, row); }
};

} // namespace

TEST(ModuleLine, PartsOfALine)
{
    struct Case {
        const char* line;
        const char* text;
        const char* name;
        const char* unit;
    } cases[] = {
        {"xModul A{$1}!xKraft_max] [kN] Rest", "Modul A", "Kraft_max]", "[kN] Rest"},
        {"y{}!xABCDEFGHIJKLMNOPQRSTUV", "", "ABCDEFGHIJKLMNO", "y{}!xABCDEFGHIJKLMNO"},
        {"#Zeile ohne Zeichen", "", "Zeile ohne Zeic", "#Zeile ohne Zeichen"},
        {"{erstes}", "", "erstes}", "{erstes}"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const ModuleLine m = parseModuleLine(QString::fromUtf8(c.line));
        EXPECT_EQ(m.text, QString(c.text)) << c.line;
        EXPECT_EQ(m.name, QString(c.name)) << c.line;
        EXPECT_EQ(m.unit, QString(c.unit)) << c.line;
    }
}

TEST(LibraryBlock, MemoryVariantTakesTwelveOfThirteenLines)
{
    const QByteArray lib = numberedLibrary(70);
    EXPECT_EQ(texts(libraryBlock(lib, 1, ProtocolVariant::Memory)), range("L", 1, 12));
    EXPECT_EQ(texts(libraryBlock(lib, 3, ProtocolVariant::Memory)), range("L", 27, 38));
    // Past the end of the library the entries are empty.
    QStringList tail = range("L", 66, 70);
    while (tail.size() < 12)
        tail << QString();
    EXPECT_EQ(texts(libraryBlock(lib, 6, ProtocolVariant::Memory)), tail);
    // Without "#M;ZA1": twelve empty entries.
    EXPECT_EQ(texts(libraryBlock("nur Text\r\n", 1, ProtocolVariant::Memory)), QStringList(12, QString()));
}

TEST(LibraryBlock, CsvVariantMeasuresTheBlock)
{
    QByteArray lib = "#M;ZA1\r\n";
    for (int n = 1; n <= 10; ++n)
        lib += "xA" + QByteArray::number(n) + "{\r\n";
    lib += "#M;ZA2 Ende\r\n";
    for (int n = 1; n <= 10; ++n)
        lib += "xB" + QByteArray::number(n) + "{\r\n";
    lib += "#M;ZA3\r\n";
    EXPECT_EQ(texts(libraryBlock(lib, 1, ProtocolVariant::Csv)), range("A", 1, 10));
    EXPECT_EQ(texts(libraryBlock(lib, 2, ProtocolVariant::Csv)), range("B", 1, 10));
    EXPECT_TRUE(libraryBlock("ohne Start\r\n", 1, ProtocolVariant::Csv).empty());

    // Blocks longer than 18 module lines keep the first 18; the next axis starts behind the
    // whole block.
    QByteArray longLib = "#M;ZA1\r\n";
    for (int n = 1; n <= 25; ++n)
        longLib += "xA" + QByteArray::number(n) + "{\r\n";
    longLib += "#M;ZA2\r\n";
    for (int n = 1; n <= 25; ++n)
        longLib += "xB" + QByteArray::number(n) + "{\r\n";
    EXPECT_EQ(texts(libraryBlock(longLib, 1, ProtocolVariant::Csv)), range("A", 1, 18));
    EXPECT_EQ(texts(libraryBlock(longLib, 2, ProtocolVariant::Csv)), range("B", 1, 18));
}

TEST_F(Names, LibraryReaderWritesTheSideFiles)
{
    write("main.LIB", numberedLibrary(70));
    ReadLibraryBlock(*model, 2, ProtocolVariant::Memory);
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_EQ(model->page(2).moduleTexts, range("L", 14, 25));
    QByteArray expected;
    for (int n = 14; n <= 25; ++n)
        expected += "L" + QByteArray::number(n) + "\r\n";
    EXPECT_EQ(dir.read("MAIN.UT2"), expected);
    // Names start two after "!" (none here: from position 2), units at "[" (none: position 1).
    EXPECT_EQ(dir.read("MAIN.UU2").left(11), "L14{x}\r\nL15");
    EXPECT_EQ(dir.read("MAIN.UV2").left(10), "xL14{x}\r\nx");

    // A library without "#M;ZA1": twelve empty entries, or none in the CSV variant.
    write("main.LIB", "nichts\r\n");
    ReadLibraryBlock(*model, 1, ProtocolVariant::Memory);
    EXPECT_EQ(dir.read("MAIN.UT1"), QByteArray("\r\n").repeated(12));
    ReadLibraryBlock(*model, 1, ProtocolVariant::Csv);
    EXPECT_EQ(dir.read("MAIN.UT1"), QByteArray());
    EXPECT_EQ(dir.read("MAIN.UV1"), QByteArray());
}

TEST_F(Names, MissingLibrary)
{
    model->page(4).moduleTexts = QStringList{"alt"};
    ReadLibraryBlock(*model, 4, ProtocolVariant::Memory);
    ReadLibraryBlock(*model, 5, ProtocolVariant::Csv);
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("MAIN.lib") + " nicht finden .."});
    EXPECT_EQ(model->page(4).moduleTexts, QStringList{"alt"});
    EXPECT_FALSE(QFileInfo::exists(dir.file("MAIN.UT4")));
}

TEST_F(Names, LabelCountsAndRowLabels)
{
    write("pelk.pr1", "A\r\nx\r\nB\r\nx\r\nC\r\n");  // an odd last line counts as a pair
    QByteArray rows;
    for (int i = 1; i <= 15; ++i)
        rows += "Zeile " + QByteArray::number(i) + "\r\n";
    rows += "";
    write("Pelk.Pr0", rows.replace("Zeile 3", "H\xf6he"));
    // Before any label file: all twenty rows.
    ReadParameterLabels(*model, 3, ProtocolVariant::Memory);
    EXPECT_EQ(model->page(3).labelCount, 20);
    ReadParameterLabels(*model, 1, ProtocolVariant::Memory);
    EXPECT_EQ(model->page(1).labelCount, 3);
    // No "PELK.PR2": the count of the axis read before.
    ReadParameterLabels(*model, 2, ProtocolVariant::Memory);
    EXPECT_EQ(model->page(2).labelCount, 3);
    EXPECT_EQ(cell(1, 1), "Zeile 1");
    EXPECT_EQ(cell(1, 3), "Höhe");
    EXPECT_EQ(cell(1, 15), "Zeile 15");
    EXPECT_EQ(cell(1, 16), "Fallhöhe (mm)");
    EXPECT_EQ(cell(2, 15), "Zeile 15");
    EXPECT_TRUE(cell(2, 16).isEmpty());

    // The CSV variant leaves the counts and adds two rows on axis 1.
    newModel();
    ReadParameterLabels(*model, 1, ProtocolVariant::Csv);
    EXPECT_EQ(model->page(1).labelCount, 0);
    EXPECT_EQ(cell(1, 16), "BIFMA");
    EXPECT_EQ(cell(1, 17), "Fallhöhe (mm)");
}

TEST_F(Names, EnglishRowLabels)
{
    write("PELK.PR0", "Weg\r\nKraft\r\n");
    settings.Language = kLanguageEnglish;
    // Without "PELK.PRE" the German labels stay.
    ReadParameterLabels(*model, 1, ProtocolVariant::Memory);
    EXPECT_EQ(cell(1, 1), "Weg");
    EXPECT_EQ(cell(1, 3), "Fallhöhe (mm)");
    write("PELK.PRE", "Position\r\n");
    ReadParameterLabels(*model, 1, ProtocolVariant::Memory);
    EXPECT_EQ(cell(1, 1), "Position");
    EXPECT_EQ(cell(1, 2), "Height of fall (mm)");
    EXPECT_EQ(cell(1, 3), "Fallhöhe (mm)");  // replaced only where the English file has rows
    ReadParameterLabels(*model, 1, ProtocolVariant::Csv);
    EXPECT_EQ(cell(1, 2), "BIFMA");
    EXPECT_EQ(cell(1, 3), "Height of fall (mm)");
    // Twenty labels fill the grid; the extra rows have no room.
    QByteArray many;
    for (int i = 1; i <= 24; ++i)
        many += "E" + QByteArray::number(i) + "\r\n";
    write("PELK.PRE", many);
    ReadParameterLabels(*model, 1, ProtocolVariant::Memory);
    EXPECT_EQ(cell(1, 20), "E20");
    EXPECT_TRUE(cell(1, 21).isEmpty());
}
