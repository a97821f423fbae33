// The cross-reference listing: entry lines, the project line, the header that readers skip, and
// reading a listing back (any number of entries, other address widths, a missing listing).

#include "tests/codegen/codegen_fixture.h"

#include "zeptor/codegen/reffile.h"

using namespace zeptor;
using namespace zeptor::test;

namespace {

// Cuts a listing at LF, drops the empty piece behind the last line end, and expects CR at the end
// of each remaining line before removing it. The check is EXPECT and not ASSERT because ASSERT
// returns without a value and so does not compile in a function that returns a list. A line
// without CR therefore fails the test but still loses its last character.
QList<QByteArray> linesOf(const QByteArray& text)
{
    QList<QByteArray> l = text.split('\n');
    if (!l.isEmpty() && l.back().isEmpty())
        l.pop_back();
    for (QByteArray& s : l) {
        EXPECT_TRUE(s.endsWith('\r')) << s.toStdString();
        s.chop(1);
    }
    return l;
}

} // namespace

class Listing : public CodeGenTest {};

TEST_F(Listing, EntryLinesOfSixByteReals)
{
    translateOk("EING;A;1\nAUSG;KP1;2\nENDE;0.1\nSTOP\n");
    TZielSystType t = relTarget();
    // This code gives reals of six bytes, which shows in the step from A at 0100 to KP1 at 0106.
    t.Realf = 2;
    t.AnwRAM = opc({0x01, 0x00});
    use(t, 1);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
    const QList<QByteArray> l = linesOf(side(".REF"));
    // The two indexed lines below need at least 12 lines, so a short listing must stop the test
    // here.
    ASSERT_GE(l.size(), 12);
    // An entry is the name right-aligned in six characters, nine blanks, the address right-aligned
    // in six, then " H ". A four-digit address thus starts at index 6 + 9 + 2 = 17.
    EXPECT_EQ(l[10], "     A           0100 H ");
    EXPECT_EQ(l[11], "   KP1           0106 H ");
    EXPECT_EQ(l[10].indexOf("0100"), 17);   // columns 18..21

    // Reading back goes through the file just written and fills the list of function 1. The
    // hexadecimal text is kept beside its number: "0106" becomes 256 + 6 = 262.
    ASSERT_TRUE(cg.ReadRefFile());
    const auto& list = tr.program().verb(1).CRefadr;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Symb, "A");
    EXPECT_EQ(list[0].HexSymb, "0100");
    EXPECT_EQ(list[0].HexAdr, 256);
    EXPECT_EQ(list[1].Symb, "KP1");
    EXPECT_EQ(list[1].HexAdr, 262);
}

TEST_F(Listing, OnlyEntryLinesBeginWithABlank)
{
    // Three functions, the last without a symbol: it still gets a heading but no entry. ALPHA is
    // longer than four characters and is listed as ALPH.
    translateOk("EING;ALPHA;1\nAUSG;B;2\nENDE;0.1\nEING;C;3\nENDE;0.1\nEIDA;1\nENDE;0.5\nSTOP\n");
    use(relTarget(), 3);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
    const QList<QByteArray> l = linesOf(side(".REF"));
    QList<QByteArray> entries, headings;
    for (qsizetype i = 0; i < l.size(); ++i) {
        // The reader tells entries by their leading blank, so no other line below the header may
        // start with one. The index check shows that none stands within the lines the reader
        // skips.
        if (l[i].startsWith(' ')) {
            EXPECT_GE(i, kRefHeaderLines);
            entries << l[i];
        }
        if (l[i].startsWith("******"))
            headings << l[i];
    }
    EXPECT_EQ(entries, QList<QByteArray>({"  ALPH           2000 H ", "     B           2002 H ", "     C           2008 H "}));
    EXPECT_EQ(headings, QList<QByteArray>({"****** Reglerfunktion Nr. 1 ******", "****** Reglerfunktion Nr. 2 ******",
                                           "****** Reglerfunktion Nr. 3 ******"}));
    EXPECT_EQ(l[8], "****** Reglerfunktion Nr. 1 ******");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l.last(), "Adresse des Anwender-RAM   : 2000 - 2010 H");
    EXPECT_TRUE(l.contains("Anzahl der Reglerfunktionen: 3"));
    EXPECT_FALSE(QByteArray(kRefNotice).startsWith(' '));
}

TEST_F(Listing, ControlCharactersInNamesBreakNoLine)
{
    // A target name from a damaged "DDC.COD" with a line break in it, and a run file whose name
    // holds one: the listing keeps its lines and reads back the program's two symbols only.
    translateOk("EING;A;1\nAUSG;KP1;2\nENDE;0.1\nSTOP\n");
    TZielSystType t = relTarget();
    // If the line break were copied, the rest of the name would start a line with blanks and look
    // like an entry. Each control character becomes one blank instead, so two of them and the
    // three real blanks give the five blanks expected below.
    t.name = "ADSP21\x02\n   !";
    TranslatedProgram& p = tr.program();
    CodeImage img;
    ASSERT_TRUE(buildCodeImage(p, t, 1, img, nullptr));
    const QByteArray text = buildListing(p, t, img, QStringLiteral("/p/A\nB\r.DDT"));
    const QList<QByteArray> l = linesOf(text);
    // LF and CR in the file name become one blank each, and ".DDT" is cut off, which leaves "A B "
    // with a blank at its end.
    EXPECT_EQ(l.first(), "Projekt: A B ");
    EXPECT_TRUE(l.contains("Code erzeugt fuer          : ADSP21     !"));
    const std::vector<CRefListType> back = parseListing(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Symb, "A");
    EXPECT_EQ(back[1].Symb, "KP1");
}

TEST(ListingText, ProjectLineAndFields)
{
    struct Case {
        const char* runFile;
        const char* line;
    };
    // The directory does not count, even with a dot in it. From "A.B.DDT" the four characters
    // ".B.D" are removed, which leaves "ADT". The umlaut, two bytes in UTF-8, is a single Latin-1
    // byte in the listing.
    const Case cases[] = {
        {"/p/ANLAGE.DDT", "Projekt: ANLAGE"},
        {"/p/anlage", "Projekt: anlage"},
        {"/p.dir/A.B.DDT", "Projekt: ADT"},      // four characters from the first "."
        {"/p/K\u00e4lte.ddt", "Projekt: K\xe4lte"},
    };
    TranslatedProgram p;
    const TZielSystType t = relTarget();
    for (const Case& c : cases) {
        // An empty program and image are enough, since only the text before the first CR is
        // compared.
        const QByteArray text = buildListing(p, t, CodeImage{}, QString::fromUtf8(c.runFile));
        EXPECT_EQ(text.left(text.indexOf('\r')), QByteArray(c.line)) << c.runFile;
    }
    // Short texts are padded on the left to six characters. Longer ones are not cut to six but to
    // 15, so the 17 letters lose their last two.
    EXPECT_EQ(refField("A"), "     A");
    EXPECT_EQ(refField("123456"), "123456");
    EXPECT_EQ(refField("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNO");
}

TEST(ListingText, ReaderTakesColumnsAndSkipsTheHeader)
{
    QByteArray text;
    // The fourth header line starts with a blank like an entry. It must not be read as one, so the
    // header has to be skipped by its number of lines.
    for (int i = 0; i < kRefHeaderLines; ++i)
        text += i == 3 ? " header line with a blank\r\n" : "header\r\n";
    text += "     X             0A H \r\n"      // one-byte address: blanks in columns 18..19
            "   YYY           12G4 H \n"        // no hexadecimal number; LF alone
            "\r\n"
            "Statistik:\r\n"
            "  ZZZZ           ffff H ";         // last line without line end
    const std::vector<CRefListType> l = parseListing(text);
    // The empty line and "Statistik:" do not start with a blank and give no entry. "12G4" stays as
    // text while its number becomes 0, and lower-case digits are accepted.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].Symb, "X");
    EXPECT_EQ(l[0].HexSymb, "0A");
    EXPECT_EQ(l[0].HexAdr, 10);
    EXPECT_EQ(l[1].Symb, "YYY");
    EXPECT_EQ(l[1].HexSymb, "12G4");
    EXPECT_EQ(l[1].HexAdr, 0);
    EXPECT_EQ(l[2].Symb, "ZZZZ");
    EXPECT_EQ(l[2].HexAdr, 0xFFFF);
}

TEST_F(Listing, ReadingHoldsAnyNumberOfEntries)
{
    QByteArray text;
    for (int i = 0; i < kRefHeaderLines; ++i)
        text += "\r\n";
    constexpr int kEntries = 5000;   // 80000 bytes of entries: beyond any 16-bit length
    // The names repeat after 1000 entries but the addresses run on, so entry 4321 is S321 with
    // address 10E1, which is 4321 again. This shows that no entry was lost or moved.
    for (int i = 0; i < kEntries; ++i)
        text += QByteArray(refField(std::string("S") + std::to_string(i % 1000)).c_str()) + "         " +
                QByteArray(refField(DezToHex(static_cast<std::uint16_t>(i))).c_str()) + " H \r\n";
    dir.write("MAIN.REF", text);
    translateOk("EING;A;1\nENDE;0.1\nEING;B;1\nENDE;0.1\nSTOP\n");
    ASSERT_TRUE(cg.ReadRefFile());
    // Two functions were translated, but after reading a single one remains, and it holds the
    // whole list.
    EXPECT_EQ(tr.program().Regfktanz, 1);
    const VerbRecType& v = tr.program().verb(1);
    ASSERT_EQ(v.CRefadr.size(), static_cast<std::size_t>(kEntries));
    // The length counts 16 bytes for each entry.
    EXPECT_EQ(v.CRefLen, kEntries * 16);
    EXPECT_EQ(v.CRefadr[4321].Symb, "S321");
    EXPECT_EQ(v.CRefadr[4321].HexAdr, 4321);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Listing, MissingListing)
{
    translateOk("EING;A;1\nENDE;0.1\nSTOP\n");
    // Cleared first, so that the flag found set below comes from the failed reading.
    g.TransErrFlg = false;
    EXPECT_FALSE(cg.ReadRefFile());
    EXPECT_EQ(dialogs.texts(), QStringList{"Es fehlt: " + dir.file("MAIN.REF")});
    EXPECT_TRUE(g.TransErrFlg);
    ASSERT_EQ(tr.program().verb(1).CRefadr.size(), 1u);   // the program is left as it was
    EXPECT_EQ(tr.program().verb(1).CRefadr[0].Symb, "A");
}
