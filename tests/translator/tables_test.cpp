// Golden bytes of the translated tables and of the temporary files, worked out by hand from the
// layouts: opcode words little-endian; parameter entries = type byte + value (ADRS 4-byte cell
// handle = function << 16 | byte offset, INTG/DISP/MASK 16-bit, REA 48-bit real); 48-bit reals
// as exponent byte (biased by 129), five mantissa bytes low first, sign in the top bit.

#include "tests/translator/translator_fixture.h"

#include "common/real48.h"

#include <QDir>

using namespace zeptor;
using namespace zeptor::test;
using ddc::test::hex;
using ddc::test::unhex;

namespace {

// Decoding and encoding again drops the blanks that group the bytes in the expected text, so that
// it has the same form as the encoded tables. A mismatch is then shown as two readable hex
// strings.
std::string h(const char* spaced) { return hex(unhex(spaced)); }
std::string h(const Bytes& b) { return hex(b); }

QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// Walks the stream by the size each entry reports, as the entries differ in length and carry no
// count. readParam ends the loop at the end of the data and also at an entry it can't decode.
std::vector<int> entryTypes(const Bytes& sto)
{
    std::vector<int> t;
    std::size_t p = 0;
    paramRecType e;
    while (readParam(sto, p, e)) {
        t.push_back(e.typ);
        p += static_cast<std::size_t>(e.size);
    }
    // Tells the two ways out of the loop apart: stopping early at a cut or unknown entry leaves p
    // short of the end and fails here instead of giving a shorter list.
    EXPECT_EQ(p, sto.size());
    return t;
}

std::vector<int> opcodes(const VerbRecType& v)
{
    std::vector<int> w;
    for (int i = 0; i < v.opcodeCount(); ++i)
        w.push_back(v.opcode(i));
    return w;
}

} // namespace

class Tables : public TranslatorTest {};

TEST_F(Tables, EveryParameterKindWithAForwardBranch)
{
    ASSERT_EQ(translate("EIDA;1.5\n"
                        "EING;A;0.5\n"
                        "FEHA;2;1;A;16;7\n"
                        "PVE;L1;0.25\n"
                        "I;2.0;0.5\n"
                        "GRWM;1.0;-1.0;Y\n"
                        "#M;L1\n"
                        "RESP\n"
                        "WURZ\n"
                        "ENDE;0.1\n"
                        "STOP\n"),
              TranslationStatus::Succeeded)
        << tr.error().message().toStdString();
    const TranslatedProgram& p = tr.program();
    ASSERT_EQ(p.Regfktanz, 1);
    const VerbRecType& v = p.verb(1);
    // RESP adds a second 16 to reach a multiple of 4; ENDE pads with 16 before 49.
    const char* reihe = "01 00 02 00 0e 00 11 00 14 00 0b 00 10 00 10 00 19 00 10 00 31 00";
    EXPECT_EQ(h(v.Reihe1adr), h(reihe));
    EXPECT_EQ(v.Reihe1Len, 22);
    EXPECT_EQ(h(v.STO1adr),
              h("02 81 00 00 00 00 40"      // EIDA 1.5
                "00 00 00 01 00"            // EING A: function 1, cell 0
                "01 02 00 01 01 00"         // FEHA count 2, selector 1
                "00 00 00 01 00"            //   A again
                "04 00 80 01 07 00"         //   bit 16 -> mask 8000, index 7
                "03 01 00 03 00 00 03 03 00 03 04 00 03 01 00 03 02 00" // PVE placeholders filled
                "02 7f 00 00 00 00 00"      //   threshold 0.25
                "02 82 00 00 00 00 00"      // I 2.0
                "02 81 00 00 00 00 00"      // GRWM 1.0
                "02 81 00 00 00 00 80"      //   -1.0
                "00 06 00 01 00"));         //   Y: function 1, cell at byte 6
    EXPECT_EQ(v.STO1Len, 80);
    // ASTO0 holds the initial values, 0.5 for A and zero for Y, which was given none. ASTO1 has
    // the same size but starts as zeros.
    EXPECT_EQ(h(v.ASTO0adr), h("80 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(v.ASTO1Len, 12);
    EXPECT_EQ(h(v.ASTO1adr), h("00 00 00 00 00 00 00 00 00 00 00 00"));
    // For the working values the roles are the other way round: ASO1 holds the initial 0.5 of I,
    // and ASO0 is the zeroed one.
    EXPECT_EQ(h(v.ASO1adr), h("80 00 00 00 00 00"));
    EXPECT_EQ(h(v.ASO0adr), h("00 00 00 00 00 00"));
    EXPECT_EQ(v.ASO1Len, 6);
    ASSERT_EQ(v.CRefadr.size(), 2u);
    EXPECT_EQ(v.CRefLen, 32);
    ddc::RecordWriter w;
    for (const CRefListType& e : v.CRefadr)
        e.write(w);
    // Each record has 16 bytes: the name as a length byte and four characters, the cell handle, a
    // second string of the same form holding "-", and a 16-bit zero. Y has the handle 06 00 01 00,
    // byte 6 in function 1.
    EXPECT_EQ(h(w.data()), h("01 41 00 00 00 00 00 01 00 01 2d 00 00 00 00 00"
                             "01 59 00 00 00 06 00 01 00 01 2d 00 00 00 00 00"));
    // The branch table has its full 500 entries however few are used, which gives each temporary
    // file a fixed tail of 500 times 16 = 8000 bytes.
    ASSERT_EQ(v.marke1adr.size(), 500u);
    EXPECT_EQ(v.marke1adr[0].reihe_anz, 4);
    // 80 is the position in the parameter stream where the label stands, counted from its start;
    // the opcode and working-value figures count only what is skipped, 4 and 6 bytes.
    EXPECT_EQ(v.marke1adr[0].STO_anz, 80);
    EXPECT_EQ(v.marke1adr[0].ASO_anz, 6);
    EXPECT_EQ(v.marke1adr[0].neunr, 2);
    EXPECT_EQ(p.Tape[0], ddc::roundToReal48(0.1));
    EXPECT_EQ(p.cellValue(0x00010000), 0.5);

    const QByteArray file = tempFile(1);
    EXPECT_EQ(file.size(), 8 + 2 * 6 + 22 + 12 + 8000);
    // The header gives the working-value length twice, then the symbol length, then the opcode
    // length. The data follow in another order, with the opcode words before the symbol values, so
    // a reader must not take the header order for the layout.
    const QByteArray expected = unhex("06 00 06 00 0c 00 16 00"
                                      "80 00 00 00 00 00"   // initial working values
                                      "00 00 00 00 00 00")  // live working values
                                + unhex(reihe) + zeros(12)  // saved symbol values
                                + unhex("04 00 00 00 50 00 00 00 06 00 00 00 02 00 00 00") + zeros(7984);
    EXPECT_EQ(hex(file), hex(expected));
}

TEST_F(Tables, IncludesConditionsAndSymbolsAcrossFunctions)
{
    put("Sub/PART.DDT", "GP;1;2;0.5;2.0;4.0;1.0;3.0;2.0\n"
                        "AUSG;XVAL9\n");
    put("simpart.ddt", "GZ;1;1;0.5;0.25;-0.75\n"
                       "D;3.0;0.125\n");
    // TESTB counts as defined although only TESTA is: the names agree in their first four
    // characters, as XVAL1, XVAL2 and XVAL9 do. EING;XVAL2 is therefore translated, and needs no
    // initial value since XVAL already exists. HARDWARE.DDT does not exist, so the run succeeds
    // only if an include in a skipped block is not opened. SIMU is not defined by the source
    // either.
    ASSERT_EQ(translate("!; main program\n"
                        "#B;DEF;TESTA\n"
                        "EING;XVAL1;1.0\n"
                        "LOFI;0.5;2.0\n"
                        "#I;sub\\Part.ddt\n"
                        "ENDE;0.5\n"
                        "#B;IF;TESTB\n"
                        "EING;XVAL2\n"
                        "#B;END\n"
                        "#B;IFNO;SIMU\n"
                        "#I;HARDWARE.DDT\n"
                        "#B;END\n"
                        "#B;IF;SIMU\n"
                        "#I;SIMPART.DDT\n"
                        "#B;END\n"
                        "PVN;2;-1.0;1.0;-2.0;0.0;2.0\n"
                        "ENDE;1\n"
                        "STOP\n"),
              TranslationStatus::Succeeded)
        << tr.error().message().toStdString();
    const TranslatedProgram& p = tr.program();
    ASSERT_EQ(p.Regfktanz, 2);

    const VerbRecType& f1 = p.verb(1);
    EXPECT_EQ(h(f1.Reihe1adr), h("02 00 12 00 16 00 03 00 31 00"));
    // GP stores 1/ta and 1/a2 instead of leaving the divisions to later, keeps ta as well, and
    // turns the order of the other a values round: the source gives a0 = 1, a1 = 3, a2 = 2, the
    // stream holds 0.5, 3, 1.
    EXPECT_EQ(h(f1.STO1adr),
              h("00 00 00 01 00"            // EING XVAL1: a new symbol
                "02 80 00 00 00 00 00"      // LOFI tolerance 0.5
                "01 01 00 01 02 00"         // GP m = 1, n = 2
                "02 82 00 00 00 00 00"      //   1/ta = 2
                "02 82 00 00 00 00 00"      //   b0 = 2
                "02 83 00 00 00 00 00"      //   b1 = 4
                "02 80 00 00 00 00 00"      //   ta = 0.5
                "02 80 00 00 00 00 00"      //   1/a2 = 0.5
                "02 82 00 00 00 00 40"      //   a1 = 3
                "02 81 00 00 00 00 00"      //   a0 = 1
                "00 00 00 01 00"));         // AUSG XVAL9 is XVAL (four characters)
    EXPECT_EQ(h(f1.ASTO0adr), h("81 00 00 00 00 00"));
    ASSERT_EQ(f1.CRefadr.size(), 1u);
    EXPECT_EQ(f1.CRefadr[0].Symb, "XVAL");
    EXPECT_EQ(f1.CRefadr[0].HexSymb, "-");
    EXPECT_EQ(f1.CRefadr[0].HexAdr, 0);
    // The second LOFI parameter, 2.0, fills all three of its reals. GP follows with m + n + 1 = 4
    // zeroed reals, 24 bytes, so the total is 42, the 2a in the header below.
    const QByteArray aso1 = unhex("82 00 00 00 00 00 82 00 00 00 00 00 82 00 00 00 00 00") + zeros(24);
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char*>(f1.ASO1adr.data()), static_cast<int>(f1.ASO1adr.size()))), hex(aso1));
    EXPECT_EQ(hex(tempFile(1)), hex(unhex("2a 00 2a 00 06 00 0a 00") + aso1 + zeros(42) +
                                    unhex("02 00 12 00 16 00 03 00 31 00") + zeros(6) + zeros(8000)));

    const VerbRecType& f2 = p.verb(2);
    EXPECT_EQ(h(f2.Reihe1adr), h("02 00 18 00 15 00 17 00 31 00"));
    // PVN;2 has two breakpoints and three values, and each group is preceded by a doubled count: 4
    // before -1 and 1, and 6 before -2, 0 and 2.
    EXPECT_EQ(h(f2.STO1adr),
              h("00 00 00 01 00"            // EING XVAL2: function 1's cell
                "01 03 00 01 02 00 01 01 00" // GZ m+1+n, m+1, n
                "02 80 00 00 00 00 00 02 7f 00 00 00 00 00 02 80 00 00 00 00 c0"
                "02 82 00 00 00 00 40"      // D 3.0
                "01 04 00"                  // PVN 2k
                "02 81 00 00 00 00 80 02 81 00 00 00 00 00"
                "01 06 00"                  //   2k + 2
                "02 82 00 00 00 00 80 02 00 00 00 00 00 00 02 82 00 00 00 00 00"));
    // The only symbol used here belongs to function 1, so this function has neither cells nor
    // cross-reference entries, and the symbol length in its file is 0.
    EXPECT_TRUE(f2.ASTO0adr.empty());
    EXPECT_EQ(f2.ASTO1Len, 0);
    EXPECT_TRUE(f2.CRefadr.empty());
    // GZ takes 24 zeroed bytes; the 0.125 of D comes after them, with exponent byte 7e = 126 and
    // 126 - 129 = -3. Together they make 30 bytes, 1e in the header.
    const QByteArray aso2 = zeros(24) + unhex("7e 00 00 00 00 00");
    EXPECT_EQ(hex(tempFile(2)), hex(unhex("1e 00 1e 00 00 00 0a 00") + aso2 + zeros(30) +
                                    unhex("02 00 18 00 15 00 17 00 31 00") + zeros(8000)));
    EXPECT_EQ(p.Tape[0], 0.5);
    EXPECT_EQ(p.Tape[1], 1.0);
    EXPECT_FALSE(tempFileExists(3));
}

TEST_F(Tables, NestedAndSharedForwardBranches)
{
    // L1 is the target of two branches, and the branch to L2 lies wholly inside the first of them.
    // Placing L1 must therefore fill in both open branches, each with its own distances.
    ASSERT_EQ(translate("PVE;L1;1.0\n"
                        "PVE;L2;2.0\n"
                        "I;1.0;0.0\n"
                        "#M;L2\n"
                        "PVE;L1;3.0\n"
                        "LD;3;1\n"
                        "#M;L1\n"
                        "ENDE;0.1\n"
                        "STOP\n"),
              TranslationStatus::Succeeded)
        << tr.error().message().toStdString();
    const VerbRecType& v = tr.program().verb(1);
    const char* reihe = "11 00 11 00 14 00 11 00 27 00 10 00 31 00";
    EXPECT_EQ(h(v.Reihe1adr), h(reihe));
    // Placeholders: ADRS count, integer count (an inner branch counts 3), reals less the own
    // threshold, their sum, working values, opcode words.
    EXPECT_EQ(h(v.STO1adr),
              h("03 00 00 03 08 00 03 03 00 03 0b 00 03 01 00 03 04 00" "02 81 00 00 00 00 00"
                "03 00 00 03 00 00 03 01 00 03 01 00 03 01 00 03 01 00" "02 82 00 00 00 00 00"
                "02 81 00 00 00 00 00"
                "03 00 00 03 02 00 03 00 00 03 02 00 03 00 00 03 01 00" "02 82 00 00 00 00 40"
                "01 03 00 04 01 00"));
    const marke1_type_rec expected[3] = {{8, 88, 6, 4}, {2, 57, 6, 3}, {2, 88, 0, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.marke1adr[i].reihe_anz, expected[i].reihe_anz) << i;
        EXPECT_EQ(v.marke1adr[i].STO_anz, expected[i].STO_anz) << i;
        EXPECT_EQ(v.marke1adr[i].ASO_anz, expected[i].ASO_anz) << i;
        EXPECT_EQ(v.marke1adr[i].neunr, expected[i].neunr) << i;
    }
    EXPECT_EQ(hex(tempFile(1)), hex(unhex("06 00 06 00 00 00 0e 00") + zeros(12) + unhex(reihe) +
                                    unhex("08 00 00 00 58 00 00 00 06 00 00 00 04 00 00 00"
                                          "02 00 00 00 39 00 00 00 06 00 00 00 03 00 00 00"
                                          "02 00 00 00 58 00 00 00 00 00 00 00 04 00 00 00") +
                                    zeros(8000 - 48)));
}

TEST_F(Tables, SymbolOfFunctionOneUsedInFunctionThree)
{
    // A and B get their initial values where they first appear; function 3 names them without one
    // and must reach the cells of functions 1 and 2.
    ASSERT_EQ(translate("EING;A;0.5\nENDE;0.1\nEING;B;0.25\nENDE;0.2\nPSUM;A\nPSUM;B\nENDE;0.3\nSTOP\n"),
              TranslationStatus::Succeeded);
    const TranslatedProgram& p = tr.program();
    ASSERT_EQ(p.Regfktanz, 3);
    EXPECT_EQ(h(p.verb(1).Reihe1adr), h("02 00 10 00 31 00"));
    EXPECT_EQ(h(p.verb(1).STO1adr), h("00 00 00 01 00"));
    EXPECT_EQ(h(p.verb(2).STO1adr), h("00 00 00 02 00"));
    EXPECT_EQ(h(p.verb(3).Reihe1adr), h("07 00 07 00 31 00"));
    // The upper half of each handle says whose cell it is, 1 for A and 2 for B. Both have offset
    // 0, so the offset alone could not tell them apart.
    EXPECT_EQ(h(p.verb(3).STO1adr), h("00 00 00 01 00 00 00 00 02 00"));
    EXPECT_EQ(p.verb(1).CRefadr.size(), 1u);
    EXPECT_EQ(p.verb(2).CRefadr.size(), 1u);
    EXPECT_TRUE(p.verb(3).CRefadr.empty());
    EXPECT_TRUE(p.verb(3).ASTO0adr.empty());
    int fn = 0;
    ASSERT_NE(p.findCell(makeCellHandle(2, 0), &fn), nullptr);
    EXPECT_EQ(fn, 2);
    EXPECT_EQ(p.findCell(makeCellHandle(2, 0))->Symb, "B");
    // The lookup ignores letter case and also returns the owning function. ALPHA must not match A
    // merely because it starts with it.
    ASSERT_NE(p.findSymbol("a", &fn), nullptr);
    EXPECT_EQ(fn, 1);
    EXPECT_EQ(p.findSymbol("ALPHA"), nullptr);
    EXPECT_EQ(p.cellValue(makeCellHandle(2, 0)), 0.25);
    EXPECT_EQ(p.Tape[2], ddc::roundToReal48(0.3));
    // Header, opcode words, saved symbol values and 500 branches; no working values.
    EXPECT_EQ(tempFile(1).size(), 8 + 6 + 6 + 8000);
    EXPECT_EQ(tempFile(2).size(), 8 + 6 + 6 + 8000);
    EXPECT_EQ(tempFile(3).size(), 8 + 6 + 8000);
}

TEST_F(Tables, EachCommandAppendsExactlyItsEntries)
{
    // A single command leaves one opcode word, 2 bytes, so nearly every row expects the filler 16
    // before the 49 of ENDE. Working values and cells come in steps of 6 bytes, one 48-bit real
    // each. The PVE row places its label at once, since an open label would end the translation
    // with an error.
    const struct {
        const char* stmt;
        std::vector<int> types;
        int aso;   // working-value bytes
        int asto;  // symbol-cell bytes
        std::vector<int> words;
    } cases[] = {
        {"EIDA;1", {REA}, 0, 0, {1, 16, 49}},
        {"EING;A;1", {ADRS}, 0, 6, {2, 16, 49}},
        {"AUSG;A;1", {ADRS}, 0, 6, {3, 16, 49}},
        {"AD;5", {INTG}, 0, 0, {4, 16, 49}},
        {"DA;5", {INTG}, 0, 0, {5, 16, 49}},
        {"PSU1;A;0", {ADRS}, 0, 6, {6, 16, 49}},
        {"PSUM;A;0", {ADRS}, 0, 6, {7, 16, 49}},
        {"NSU1;A;0", {ADRS}, 0, 6, {8, 16, 49}},
        {"NSUM;A;0", {ADRS}, 0, 6, {9, 16, 49}},
        {"MUSI;A;0", {ADRS}, 0, 6, {10, 16, 49}},
        {"GRWM;1;0;Z", {REA, REA, ADRS}, 0, 6, {11, 16, 49}},
        {"BEGR;1;0;Z", {REA, REA, ADRS}, 0, 6, {12, 16, 49}},
        {"MFKT;3", {INTG}, 0, 0, {13, 16, 49}},
        {"FEHA;1;0;Z;3;7", {INTG, INTG, ADRS, MASK, INTG}, 0, 6, {14, 16, 49}},
        {"ZWSP", {}, 0, 0, {15, 16, 49}},
        {"RESP", {}, 0, 0, {16, 16, 49}},
        {"PVE;L;0 #M;L", {DISP, DISP, DISP, DISP, DISP, DISP, REA}, 0, 0, {17, 16, 49}},
        {"LOFI;1;2", {REA}, 18, 0, {18, 16, 49}},
        {"P;1", {REA}, 0, 0, {19, 16, 49}},
        {"I;1;0", {REA}, 6, 0, {20, 16, 49}},
        {"D;1;0", {REA}, 6, 0, {21, 16, 49}},
        {"GP;1;1;1;1;1;1;1", {INTG, INTG, REA, REA, REA, REA, REA, REA}, 18, 0, {22, 16, 49}},
        {"GP;0;0;1;1;1", {INTG, INTG, REA, REA, REA, REA}, 6, 0, {22, 16, 49}},
        {"PVN;1;0;1;2", {INTG, REA, INTG, REA, REA}, 0, 0, {23, 16, 49}},
        {"PVN;0;2", {INTG, INTG, REA}, 0, 0, {23, 16, 49}},
        {"GZ;0;1;1;1", {INTG, INTG, INTG, REA, REA}, 18, 0, {24, 16, 49}},
        {"WURZ", {}, 0, 0, {25, 16, 49}},
        {"EA;1", {INTG}, 0, 0, {26, 16, 49}},
        {"DISI;A;1", {ADRS}, 0, 6, {27, 16, 49}},
        {"GRAF", {}, 0, 0, {28, 16, 49}},
        {"ADIL;1", {INTG}, 0, 0, {29, 16, 49}},
        {"ADI;1", {INTG}, 0, 0, {30, 16, 49}},
        {"DAIL;1", {INTG}, 0, 0, {31, 16, 49}},
        {"DAI;1", {INTG}, 0, 0, {32, 16, 49}},
        {"ADL;1", {INTG}, 0, 0, {33, 16, 49}},
        {"DAL;1", {INTG}, 0, 0, {34, 16, 49}},
        {"ZGEB;1", {INTG}, 0, 0, {35, 16, 49}},
        {"SNLL;1", {INTG}, 0, 0, {36, 16, 49}},
        {"SNLS;1", {INTG}, 0, 0, {37, 16, 49}},
        {"INTF;1;2", {INTG, INTG}, 0, 0, {38, 16, 49}},
        {"LD;1;1", {INTG, MASK}, 0, 0, {39, 16, 49}},
        {"AND;1;2", {INTG, MASK}, 0, 0, {40, 16, 49}},
        {"OR;1;3", {INTG, MASK}, 0, 0, {41, 16, 49}},
        {"NOT", {}, 0, 0, {42, 16, 49}},
        {"XOR;1;4", {INTG, MASK}, 0, 0, {43, 16, 49}},
        {"SP;1;5", {INTG, MASK}, 0, 0, {44, 16, 49}},
        {"ZWSP RESP", {}, 0, 0, {15, 16, 49}},       // 4 bytes after the first 16: no second one
        {"EIDA;1 EIDA;2", {REA, REA}, 0, 0, {1, 1, 49}}, // a multiple of 4 before ENDE: no 16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stmt);
        ASSERT_EQ(translate(QByteArray(c.stmt) + "\nENDE;1\nSTOP\n"), TranslationStatus::Succeeded)
            << tr.error().message().toStdString() << " line " << tr.error().line << " col " << tr.error().column;
        const VerbRecType& v = tr.program().verb(1);
        EXPECT_EQ(entryTypes(v.STO1adr), c.types);
        EXPECT_EQ(v.ASO1Len, c.aso);
        EXPECT_EQ(v.ASTO1Len, c.asto);
        EXPECT_EQ(opcodes(v), c.words);
        // The same globals serve all rows, so this also checks that the flag is cleared again: the
        // row after GRAF expects 0.
        EXPECT_EQ(g.graf_aktiv, std::string_view(c.stmt) == "GRAF" ? 1 : 0);
    }
}

TEST_F(Tables, IntegerMaskAndRealValues)
{
    // Out-of-range integers are cut to 16 bits instead of being refused: 70000 - 65536 = 4464, hex
    // 1170, stored as 70 11. The bit number counts by its low byte, so 257 = 256 + 1 selects bit
    // 1, while 16 gives the mask 8000.
    ASSERT_EQ(translate("MFKT;70000 MFKT;-1 LD;3;16 LD;3;257 FEHA;65536;65538;Y;1;0 LOFI;0.5;-0.5 P;2E-3\n"
                        "ENDE;1\nSTOP\n"),
              TranslationStatus::Succeeded)
        << tr.error().message().toStdString();
    const VerbRecType& v = tr.program().verb(1);
    ASSERT_EQ(v.STO1adr.size(), 49u);
    // The last 7 bytes are the REA entry of P;2E-3. Its mantissa has no short exact form, so it is
    // left out of the byte comparison and checked by value below.
    EXPECT_EQ(h(Bytes(v.STO1adr.begin(), v.STO1adr.end() - 7)),
              h("01 70 11"                  // 70000 keeps its low 16 bits: 4464
                "01 ff ff"                  // -1
                "01 03 00 04 00 80"         // bit 16
                "01 03 00 04 01 00"         // bit number 257: its low byte 1
                "01 00 00 01 02 00 00 00 00 01 00 04 01 00 01 00 00" // 65536 -> 0, selector 65538 -> 2
                "02 80 00 00 00 00 00"));   // LOFI 0.5
    paramRecType e;
    ASSERT_TRUE(readParam(v.STO1adr, v.STO1adr.size() - 7, e));
    EXPECT_EQ(e.typ, REA);
    EXPECT_EQ(e.R, ddc::roundToReal48(2e-3));
    // Six bytes from the end is the exponent byte, just after the type byte. Hex 78 is 120, and
    // 120 - 129 = -9.
    EXPECT_EQ(v.STO1adr[v.STO1adr.size() - 6], 0x78);  // 2E-3 = 1.024 * 2^-9
    EXPECT_EQ(h(v.ASO1adr), h("80 00 00 00 00 80 80 00 00 00 00 80 80 00 00 00 00 80"));
}

TEST(TempFile, RoundTripAndDamagedFiles)
{
    // The record is built by hand, so each length must be kept equal to the size of its table. The
    // two working-value tables get different first bytes, which would reveal a swap, and the last
    // of the 500 branches has negative numbers to check both the far end and the sign.
    VerbRecType v;
    v.ASO1Len = 6;
    v.ASTO1Len = 12;
    v.Reihe1Len = 4;
    v.ASO1adr = {0x81, 0, 0, 0, 0, 0};
    v.ASO0adr = {0x82, 0, 0, 0, 0, 0};
    v.Reihe1adr = {19, 0, 49, 0};
    v.ASTO1adr.assign(12, 7);
    v.marke1adr.assign(500, marke1_type_rec{});
    v.marke1adr[499] = {1, -2, 3, -4};
    const Bytes file = encodeTempFile(v);
    ASSERT_EQ(file.size(), 8u + 12 + 4 + 12 + 8000);
    EXPECT_EQ(hex(Bytes(file.begin(), file.begin() + 8)), h("06 00 06 00 0c 00 04 00"));
    EXPECT_EQ(hex(Bytes(file.end() - 16, file.end())), h("01 00 00 00 fe ff ff ff 03 00 00 00 fc ff ff ff"));

    VerbRecType back;
    ASSERT_TRUE(decodeTempFile(file, back));
    EXPECT_EQ(back.ASO1adr, v.ASO1adr);
    EXPECT_EQ(back.ASO0adr, v.ASO0adr);
    EXPECT_EQ(back.Reihe1adr, v.Reihe1adr);
    EXPECT_EQ(back.ASTO1adr, v.ASTO1adr);
    EXPECT_EQ(back.marke1adr[499].STO_anz, -2);
    EXPECT_EQ(back.marke1adr[499].neunr, -4);
    EXPECT_TRUE(back.runTablesAllocated);

    // Changes one byte of a good file and decodes it into a new record, so each check starts from
    // the same state. The first eight bytes are the four 16-bit lengths, low byte first; offset 5
    // is thus the high byte of the symbol length.
    auto damaged = [&](std::size_t at, std::uint8_t value) {
        Bytes b = file;
        b[at] = value;
        VerbRecType x;
        return !decodeTempFile(b, x);
    };
    EXPECT_TRUE(damaged(0, 7));     // the two working-value lengths differ
    EXPECT_TRUE(damaged(6, 5));     // odd opcode length
    EXPECT_TRUE(damaged(5, 0x80));  // negative symbol length
    EXPECT_TRUE(damaged(4, 18));    // lengths no longer add up to the size
    Bytes shortFile(file.begin(), file.end() - 1);
    VerbRecType x;
    EXPECT_FALSE(decodeTempFile(shortFile, x));
    EXPECT_FALSE(decodeTempFile(Bytes{}, x));
    // The symbol tables in memory fix the symbol length.
    VerbRecType withSymbols;
    // The file is the one decoded without trouble above. It is refused here only because its 12
    // symbol bytes do not fit the 6 the record already has.
    withSymbols.symbolTablesAllocated = true;
    withSymbols.ASTO1Len = 6;
    EXPECT_FALSE(decodeTempFile(file, withSymbols));
}

TEST(ParameterStream, EntriesDecodeAndTruncatedEntriesAreRefused)
{
    // The sizes are 5 for ADRS, 3 for INTG, 7 for REA, 3 for DISP and 3 for MASK, which gives the
    // offsets 0, 5, 8, 15 and 18 used below. The put functions get a bare pointer, so the buffer
    // must have its full size beforehand.
    Bytes sto(5 + 3 + 7 + 3 + 3);
    putParamAdrs(sto.data(), makeCellHandle(3, 42));
    putParamInt(sto.data() + 5, INTG, -2);
    putParamReal(sto.data() + 8, ddc::encodeReal48(-1.5));
    putParamInt(sto.data() + 15, DISP, 7);
    putParamInt(sto.data() + 18, MASK, static_cast<std::int16_t>(0x8000));
    EXPECT_EQ(hex(sto), h("00 2a 00 03 00 01 fe ff 02 81 00 00 00 00 c0 03 07 00 04 00 80"));
    paramRecType e;
    ASSERT_TRUE(readParam(sto, 0, e));
    EXPECT_EQ(e.P, 0x0003002Au);
    EXPECT_EQ(cellFunction(e.P), 3);
    EXPECT_EQ(cellOffset(e.P), 42);
    ASSERT_TRUE(readParam(sto, 5, e));
    EXPECT_EQ(e.number(), -2);
    ASSERT_TRUE(readParam(sto, 8, e));
    EXPECT_EQ(e.number(), -1.5);
    ASSERT_TRUE(readParam(sto, 15, e));
    EXPECT_EQ(e.D, 7);
    ASSERT_TRUE(readParam(sto, 18, e));
    EXPECT_EQ(e.M, 0x8000);
    // The same 16 bits read in two ways: M keeps them as the unsigned mask 8000, number() gives
    // them as a signed value.
    EXPECT_EQ(e.number(), -32768);
    EXPECT_FALSE(readParam(Bytes(sto.begin(), sto.begin() + 4), 0, e)); // cut ADRS
    EXPECT_FALSE(readParam(Bytes{9, 0, 0}, 0, e));                     // unknown type
    // A position at the very end is refused like a damaged entry; loops over a stream rely on this
    // to stop.
    EXPECT_FALSE(readParam(sto, sto.size(), e));
}
