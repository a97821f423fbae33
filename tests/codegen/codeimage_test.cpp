// Number formats, integers, byte-order descriptors and address numbers of the code image, and the
// image's layout rules that the golden images do not reach (several functions, unused slots,
// sample-time corrections, relocation of symbols defined in an earlier function).

#include "tests/codegen/codegen_fixture.h"

#include "common/real48.h"
#include "zeptor/codegen/codeimage.h"

#include <cmath>

using namespace zeptor;
using namespace zeptor::test;
using ddc::test::hex;

namespace {

std::string realBytes(double v, int realf, int seq, QString* error = nullptr)
{
    TZielSystType t = relTarget();
    t.Realf = static_cast<std::uint8_t>(realf);
    t.Seq = static_cast<std::uint8_t>(seq);
    const ddc::Real48Bytes r = ddc::encodeReal48(v);
    Bytes out;
    QString e;
    if (!putReal(out, r.data(), t, &e)) {
        if (error)
            *error = e;
        return "refused";
    }
    return hex(out);
}

} // namespace

TEST(CodeImageFormats, EveryNumberFormat)
{
    struct Case {
        double v;
        int realf, seq;
        const char* bytes;
    };
    const Case cases[] = {
        {1.5, 0, 0, "00 06"},                        // 1536, low byte first
        {1.5, 0, 1, "06 00"},
        {-1.0, 0, 0, "00 fc"},
        {1.0 / 3.0, 0, 0, "55 01"},                  // 341.33 -> 341
        {0.5 / 1024 * 3, 0, 0, "02 00"},             // 1.5 rounds to even: 2
        {0.5 / 1024 * 5, 0, 0, "02 00"},             // 2.5 rounds to even: 2
        {31.9999, 0, 0, "ff 7f"},                    // rounds past 32767: the largest number
        {-32.0 + 1e-4, 0, 1, "80 00"},               // just above -32: -32768
        {-1.0, 1, 1, "fc 00 00 00"},
        {-1.0, 1, 0, "00 00 00 fc"},
        {0.25, 1, 0, "00 00 00 01"},
        {1.5, 2, 1, "81 00 00 00 00 40"},            // the 48-bit real itself, whatever Seq says
        {1.5, 3, 1, "00 00 c0 3f"},                  // IEEE single
        {-2.0, 3, 0, "00 00 00 c0"},
        {1.5, 4, 0, "00 00 00 00 00 00 f8 3f"},      // IEEE double
        {1.5, 5, 0, "00 00 00 00 00 00 00 c0 ff 3f"},// extended: explicit integer bit
        {-1.0, 5, 1, "00 00 00 00 00 00 00 80 ff bf"},
        {0.0, 5, 0, "00 00 00 00 00 00 00 00 00 00"},
        {2.5, 6, 0, "02 00 00 00 00 00 00 00"},      // 64-bit integer, ties to even
        {-3.5, 6, 0, "fc ff ff ff ff ff ff ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(realBytes(c.v, c.realf, c.seq), hexOf(c.bytes)) << c.v << " format " << c.realf << " Seq " << c.seq;
    EXPECT_EQ(realSize(0), 2);
    EXPECT_EQ(realSize(5), 10);
    EXPECT_EQ(realSize(7), 0);
}

TEST(CodeImageFormats, ValuesBeyondTheFormatAreRefused)
{
    QString error;
    EXPECT_EQ(realBytes(100.0, 0, 0, &error), "refused");
    EXPECT_EQ(error, "Der Wert 100 passt nicht in das Zahlenformat \"16 Bit-DDC\" des Zielsystems.");
    EXPECT_EQ(realBytes(-40.0, 1, 0, &error), "refused");
    EXPECT_EQ(realBytes(std::ldexp(1.0, 64), 6, 0, &error), "refused");
    EXPECT_EQ(error, "Der Wert 1.84467440737096E19 passt nicht in das Zahlenformat \"64 Bit-Integer\" des Zielsystems.");
}

TEST(CodeImageFormats, IntegersAndDescriptors)
{
    TZielSystType t = relTarget();
    auto integer = [&](std::int64_t v) {
        Bytes out;
        putInteger(out, v, t);
        return hex(out);
    };
    EXPECT_EQ(integer(3), hexOf("03 00"));
    EXPECT_EQ(integer(-2), hexOf("fe ff"));
    t.Integern = 4;
    t.Integerf = ord({256, 257, 258, 259});
    EXPECT_EQ(integer(-2), hexOf("ff ff ff fe"));                  // sign-extended, most significant first
    EXPECT_EQ(integer(static_cast<std::int16_t>(0x8000)), hexOf("ff ff 80 00"));   // mask of bit 16
    t.Integerf = ord({0xAA, 259, 258, 0x55});                  // constants between value bytes
    EXPECT_EQ(integer(0x1234), hexOf("aa 34 12 55"));
    t.Integern = 1;
    t.Integerf = ord({256});
    EXPECT_EQ(integer(0x1234), hexOf("34"));                       // the descriptor applies at width 1 too

    Bytes out;
    putOrdered(out, addressNumber(0xABCD, 2), 2, ord({257, 256}), false);
    putOrdered(out, addressNumber(0xABCD, 2), 1, ord({257}), false);   // width 1: byte 1 as it is
    putOrdered(out, addressNumber(0xABCD, 2), 0, ord({}), false);
    EXPECT_EQ(hex(out), hexOf("cd ab ab"));
}

TEST(CodeImageAddresses, ArithmeticOverTheWidth)
{
    AdrNum a = addressNumber(0x12FF, 2);
    EXPECT_TRUE(addToAddress(a, 0x0101, 2));
    EXPECT_EQ(addressHex(a, 2), "1400");
    a = addressNumber(0xFFF0, 2);
    EXPECT_FALSE(addToAddress(a, 0x20, 2));                    // carry left over
    EXPECT_EQ(addressHex(a, 2), "0010");
    a = addressNumber(0x00FFFF, 3);
    EXPECT_TRUE(addToAddress(a, 1, 3));
    EXPECT_EQ(addressHex(a, 3), "010000");

    EXPECT_EQ(addressHex(subtractAddress(addressNumber(0x0200, 2), addressNumber(0x1029, 2), 2), 2), "F1D7");
    EXPECT_EQ(addressHex(subtractAddress(addressNumber(0x010000, 3), addressNumber(1, 3), 3), 3), "00FFFF");

    EXPECT_EQ(addressHex(halveAddress(addressNumber(0x2000, 2), 2), 2), "1000");
    EXPECT_EQ(addressHex(halveAddress(addressNumber(0xC006, 2), 2), 2), "6003");   // logical shift
    EXPECT_EQ(addressHex(halveAddress(addressNumber(0x010001, 3), 3), 3), "008000");
    EXPECT_EQ(addressHex(addressNumber(0xAB, 1), 1), "AB");
    EXPECT_EQ(addressWord(addressNumber(0xAB, 1), 1), 0xAB);
    EXPECT_EQ(addressWord(addressNumber(0x123456, 3), 3), 0x1234);

    EXPECT_EQ(DezToHex(0), "0");
    EXPECT_EQ(DezToHex(0x0106), "106");
    EXPECT_EQ(DezToHex(0xFFFF), "FFFF");
    std::uint16_t v = 0;
    EXPECT_TRUE(HEXtoDez("c0fe", v));
    EXPECT_EQ(v, 0xC0FE);
    for (const char* bad : {"", "12345", "12G4", "-1", " 12"})
        EXPECT_FALSE(HEXtoDez(bad, v)) << bad;
}

TEST(CodeImageTargets, DamagedTargetRecordsAreNamed)
{
    struct Case {
        std::function<void(TZielSystType&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {[](TZielSystType& t) { t = TZielSystType{}; }, "Kein Zielsystem ausgew\u00e4hlt."},
        {[](TZielSystType& t) { t.Realf = 7; }, "Fehler in Realformatinstallation"},
        {[](TZielSystType& t) { t.Adrn = 10; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (Adrn = 10)."},
        {[](TZielSystType& t) { t.Adrn = 0; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (Adrn = 0)."},
        {[](TZielSystType& t) { t.CallCoden = 12; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (CallCoden = 12)."},
        {[](TZielSystType& t) { t.NUARN = 3; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (NUARN = 3)."},
        {[](TZielSystType& t) { t.TimeINC = 0; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (TimeINC = 0)."},
        {[](TZielSystType& t) { t.Pointerf[1] = 265; }, "Das Zielsystem \"TEST_REL\" ist fehlerhaft (Pointerf = 2)."},
    };
    EXPECT_EQ(checkTarget(relTarget()), QString());
    for (const Case& c : cases) {
        TZielSystType t = relTarget();
        c.damage(t);
        EXPECT_EQ(checkTarget(t), QString::fromUtf8(c.message));
    }
}

class CodeImageLayout : public CodeGenTest {
protected:
    CodeImage build(QString* error = nullptr)
    {
        CodeImage img;
        QString e;
        EXPECT_TRUE(buildCodeImage(tr.program(), g.basisFlg, g.OptioMaxRegFkt, img, &e)) << e.toStdString();
        if (error)
            *error = e;
        return img;
    }
};

TEST_F(CodeImageLayout, TwoFunctionsInFourSlots)
{
    // Function 2 uses A of function 1: its parameter block names A's RAM address, and its own
    // symbol B follows function 1's data in RAM.
    translateOk("EING;A;0.5\n"
                "ENDE;0.2\n"
                "PSUM;A\n"
                "AUSG;B;0.25\n"
                "ENDE;1\n"
                "STOP\n");
    use(relTarget(), 4);
    const CodeImage img = build();
    // Connection part 4 + 5 x 4 x 2 + 24 + 4 = 72 bytes.
    ASSERT_EQ(img.connectionSize, 72);
    // Function 1 at 1048h: calls EING and 16, return (9 bytes); A 2000h; blocks 2 and 3 of 2
    // bytes each. Function 2 at 1055h: calls PSUM and AUSG, return; B 2004h; block 2 of 2 bytes,
    // block 3 of 4 (A and B).
    const char* connection =
        "e9 45 00  e9 4f 00  00 00 00  00 00 00"          // 1048h - 1003h, 1055h - 1006h
        "51 10 55 10  5e 10 64 10  00 00 00 00  00 00 00 00"
        "02 20 04 20  06 20 0a 20  00 00 00 00  00 00 00 00"
        "04 00 00 00  06 00 00 00  00 00 00 00  00 00 00 00"
        "04 00  01 00"                                     // NUAR 4, AUFR 1
        "14 00  64 00  00 00  00 00";                      // 0.2 x 100, 1 x 100
    EXPECT_EQ(hex(Bytes(img.bytes.begin(), img.bytes.begin() + 72)), hexOf(connection));
    const char* function2 =
        "e8 a8 f6  e8 a5 f2  c3 34 12"                     // 0700h - 1058h, 0300h - 105Bh
        "00 01"                                            // B 0.25
        "00 20  04 20";                                    // ADRS A (function 1's symbol), ADRS B
    EXPECT_EQ(hex(Bytes(img.bytes.begin() + 0x55, img.bytes.end())), hexOf(function2));
    EXPECT_EQ(addressHex(img.romEnd, 2), "1064");
    EXPECT_EQ(addressHex(img.ramEnd, 2), "200A");
}

TEST_F(CodeImageLayout, AbsoluteJumpTargetIsTheEndOfTheConnectionPart)
{
    translateOk(kGoldenProgram);
    TZielSystType t = relTarget();
    t.AdrArt = 1;
    use(t, 10);
    const CodeImage img = build();
    const int conn = 10 * 1 + 5 * 10 * 2 + 6 * 10 + 2 * 2;
    EXPECT_EQ(img.connectionSize, conn);
    AdrNum start = t.VerbAdr;
    addToAddress(start, static_cast<std::uint64_t>(conn), 2);
    Bytes jump{0xE9};
    putOrdered(jump, start, 2, t.Adr, false);
    EXPECT_EQ(hex(Bytes(img.bytes.begin(), img.bytes.begin() + 3)), hex(jump));
    // An absolute call names the routine itself: EING's routine 0200h.
    EXPECT_EQ(hex(Bytes(img.bytes.begin() + conn, img.bytes.begin() + conn + 3)), hexOf("e8 00 02"));
}

TEST_F(CodeImageLayout, SampleTimesOutOfRangeAreCorrected)
{
    translateOk("EIDA;1\nENDE;0\nEIDA;1\nENDE;70000\nEIDA;1\nENDE;65535.5\nSTOP\n");
    TZielSystType t = relTarget();
    t.TimeINC = 1;
    use(t, 3);
    const CodeImage img = build();
    const auto tape = img.bytes.begin() + img.connectionSize - 6;
    // 0 s -> 1 s -> 1 x TimeINC; 70000 >= 65536 -> 65530 / TimeINC; 65535.5 rounds to 65536, which
    // takes the largest word.
    EXPECT_EQ(hex(Bytes(tape, tape + 6)), hexOf("01 00  fa ff  ff ff"));
    EXPECT_EQ(img.warnings, QStringList({QString::fromUtf8("Falscher Wert f\u00fcr Tastzeit [wird auf 1 gesetzt]"),
                                         QString::fromUtf8("Zu gro\u00dfer Wert f\u00fcr Tastzeit [wird auf max gesetzt]")}));
    EXPECT_EQ(img.Tape[0], 1.0);
    EXPECT_EQ(img.Tape[1], 65530.0);
    EXPECT_EQ(img.Tape[2], 65535.5);
}

TEST_F(CodeImageLayout, TheSymbolAddressListFollowsTheFunctions)
{
    translateOk("EING;A;0.5\nAUSG;KP1;1\nENDE;0.1\nEING;XY;2\nENDE;0.1\nSTOP\n");
    TZielSystType t = relTarget();
    t.Realf = 2;                       // 6-byte reals
    t.AnwRAM = opc({0x01, 0x00});
    use(t, 2);
    const CodeImage img = build();
    ASSERT_EQ(img.symbolAddresses.size(), 3u);
    EXPECT_EQ(addressHex(img.symbolAddresses[0], 2), "0100");
    EXPECT_EQ(addressHex(img.symbolAddresses[1], 2), "0106");
    // Function 2's data follow function 1's 12 + 4 bytes (two cells, two addresses of 2 bytes).
    EXPECT_EQ(addressHex(img.symbolAddresses[2], 2), "0110");
    EXPECT_EQ(img.fills[1].HexSymb, "106");
    EXPECT_EQ(img.fills[1].HexAdr, 0x0106);
}
