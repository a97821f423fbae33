// Golden code images and listings of one small program, worked out by hand from the image layout.
//
// The program (kGoldenProgram) translates to one controller function:
//   opcode words 2 EING, 17 PVE, 20 I, 7 PSUM, 39 LD, 3 AUSG, 42 NOT, 16 (filler: 14 bytes are no
//   multiple of 4), 49 - eight calls and the return;
//   symbol cells A = 0.5, KP1 = -1.5; one working value 0.25 (I);
//   parameter stream: ADRS A, six DISP of the branch to L1 (cA 1, cI' 2, cR' 1, 4, one working
//   value, three opcode words), REA 1.0, REA 2.0, ADRS A, INTG 3, MASK 0002, ADRS KP1;
//   sample time 0.1 s.

#include "tests/codegen/codegen_fixture.h"

#include "zeptor/codegen/reffile.h"

using namespace zeptor;
using namespace zeptor::test;
using ddc::test::hex;

namespace {

QByteArray crlf(const char* text)
{
    QByteArray b(text);
    b.replace("\n", "\r\n");
    return b;
}

QByteArray listing(const char* target, const char* a, const char* kp1, const char* rom, const char* ram)
{
    return crlf("Projekt: MAIN\n"
                "Listor  Version  `96.2 \n") +
           QByteArray(kRefNotice) + "\r\n" +
           crlf("\n"
                "\n"
                "Variable         (Offset-) Adresse\n"
                "------------------------------------\n"
                "\n"
                "****** Reglerfunktion Nr. 1 ******\n"
                "\n") +
           "     A           " + a + " H \r\n" +
           "   KP1           " + kp1 + " H \r\n" +
           crlf("\n"
                "\n"
                "------------------------------------\n"
                "Statistik:\n") +
           "Code erzeugt fuer          : " + target + "\r\n" +
           "Anzahl der Reglerfunktionen: 1\r\n" +
           "Adresse des Anwender-ROM   : " + rom + " H\r\n" +
           "Adresse des Anwender-RAM   : " + ram + " H\r\n";
}

} // namespace

class Golden : public CodeGenTest {};

TEST_F(Golden, RelativeCallsWithTwoByteAddresses)
{
    translateOk(kGoldenProgram);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();

    // Connection part: 2 x 1 + 5 x 2 x 2 + 6 x 2 + 2 x 2 = 38 bytes; function 1 starts at 1026h.
    // Jump target relative to the end of jump entry 1: 1026h - (1000h + 3) = 0023h.
    // Call i at c = 1026h + 3(i-1): routine - (c + 1 + Adrn + CallCoden - 1) = routine - (c + 3).
    // RAM: A 2000h, KP1 2002h (16-bit reals); block 2 4 bytes, block 3 20, block 4 2.
    const char* image =
        "e9 23 00  00 00 00"                       // jump table
        "41 10 59 10  00 00 00 00"                 // ROM addresses 1041h (block 2), 1059h (block 4)
        "04 20 18 20  00 00 00 00"                 // RAM addresses 2004h, 2018h
        "18 00 02 00  00 00 00 00"                 // lengths 24 (blocks 2 + 3), 2 (block 4)
        "02 00  00 00"                             // NUAR 2, AUFR 0
        "0a 00  00 00"                             // sample time 0.1 x 100
        "e8 d7 f1"                                 // EING: 0200h - 1029h
        "e8 d4 00"                                 // PVE:  1100h - 102Ch
        "e8 d1 03"                                 // I:    1400h - 102Fh
        "e8 ce f6"                                 // PSUM: 0700h - 1032h
        "e8 cb 16"                                 // LD:   2700h - 1035h
        "e8 c8 f2"                                 // AUSG: 0300h - 1038h
        "e8 c5 19"                                 // NOT:  2A00h - 103Bh
        "e8 c2 ff"                                 // 16:   1000h - 103Eh
        "c3 34 12"                                 // return, RetAdr low byte first
        "00 02  00 fa"                             // A 0.5 x 1024, KP1 -1.5 x 1024 = FA00h
        "00 20"                                    // ADRS A
        "08 00  02 00  09 00"                      // DISP: 1x2 + 2x2 + 1x2, 1x2, 3 x (2 + 1)
        "00 04  00 08"                             // REA 1.0, 2.0
        "00 20"                                    // ADRS A again
        "03 00  02 00"                             // INTG 3, MASK 0002
        "02 20"                                    // ADRS KP1
        "00 01";                                   // working value 0.25
    EXPECT_EQ(hex(side(".DDC")), hexOf(image));
    EXPECT_EQ(side(".REF"), listing("TEST_REL", "2000", "2002", "1000 - 105D", "2000 - 201C"));
}

TEST_F(Golden, WordAddressedTargetAboveEightThousandHex)
{
    use(wordTarget(), 3);
    translateOk(kGoldenProgram);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated) << cg.failure().toStdString();

    // Connection part: 3 x 1 + 5 x 3 x 2 + 6 x 3 + 2 x 1 = 53 bytes; function 1 starts at 8035h.
    // RAM: A C000h, KP1 C004h (32-bit reals); the parameter block holds them as word addresses
    // 6000h and 6002h (a logical shift: C000h does not become E000h), both references of A alike.
    const char* image =
        "18 80 35  00 00 00  00 00 00"             // jump table: absolute 8035h
        "80 59 80 79  00 00 00 00  00 00 00 00"    // ROM addresses 8059h, 8079h
        "c0 08 c0 20  00 00 00 00  00 00 00 00"    // RAM addresses C008h, C020h
        "00 20 00 04  00 00 00 00  00 00 00 00"    // lengths 32, 4, most significant byte first
        "02  00"                                   // NUAR, AUFR in one byte each
        "00 64  00 00  00 00"                      // sample time 0.1 x 1000
        "1c 00 02 00  1c 00 11 00  1c 00 14 00  1c 00 07 00"
        "1c 00 27 00  1c 00 03 00  1c 00 2a 00  1c 00 10 00"
        "0a 00 12 34"                              // return, RetAdr most significant first
        "02 00 00 00  fa 00 00 00"                 // A 0.5 x 2^26, KP1 -1.5 x 2^26 = FA000000h
        "60 00"                                    // ADRS A: C000h / 2
        "00 05  00 02  00 06"                      // DISP: (1x2 + 2x2 + 1x4) / 2, 1x4 / 2, 3 x ((3 + 1) / 2)
        "04 00 00 00  08 00 00 00"                 // REA 1.0, 2.0
        "60 00"                                    // ADRS A: not halved a second time
        "00 03  00 02"                             // INTG 3, MASK 0002
        "60 02"                                    // ADRS KP1: C004h / 2
        "01 00 00 00";                             // working value 0.25
    EXPECT_EQ(hex(side(".DDC")), hexOf(image));
    // The listing shows the addresses the image holds.
    EXPECT_EQ(side(".REF"), listing("TEST_WORD", "6000", "6002", "8000 - 8081", "C000 - C028"));
}

TEST_F(Golden, ListingReadsBackIntoFunctionOne)
{
    translateOk(kGoldenProgram);
    ASSERT_EQ(cg.CodeGen(), TCodeGenerator::Result::Generated);
    tr.program().verb(1).CRefadr.clear();
    ASSERT_TRUE(cg.ReadRefFile());
    const VerbRecType& v = tr.program().verb(1);
    ASSERT_EQ(v.CRefadr.size(), 2u);
    EXPECT_EQ(v.CRefLen, 32);
    EXPECT_EQ(v.CRefadr[0].Symb, "A");
    EXPECT_EQ(v.CRefadr[0].HexSymb, "2000");
    EXPECT_EQ(v.CRefadr[0].HexAdr, 0x2000);
    EXPECT_EQ(v.CRefadr[1].Symb, "KP1");
    EXPECT_EQ(v.CRefadr[1].HexSymb, "2002");
    EXPECT_EQ(v.CRefadr[1].HexAdr, 0x2002);
    EXPECT_EQ(v.CRefadr[1].Symbadr, kNoCell);
}
