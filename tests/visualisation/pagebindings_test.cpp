// The binding file of a page: golden bytes laid out by hand from the record offsets, round trips,
// the older form with its two-channel entries, damaged files, the channel texts and the
// assignment list.

#include "tests/support/testutil.h"
#include "zeptor/visualisation/pagebindings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeptor;

namespace {

/// Writes hex bytes into b at offset off.
void put(QByteArray& b, int off, const char* hex)
{
    const QByteArray bytes = ddc::test::unhex(hex);
    ASSERT_LE(off + bytes.size(), b.size());
    b.replace(off, bytes.size(), bytes);
}

constexpr int kRec = 17 + 1017;   // the first record

const char* const kIdent = "0d 44 44 43 20 75 73 2a 2d 44 61 74 65 69";   // 13 "DDC us*-Datei"
const char* const kOne = "00 00 00 00 00 00 f0 3f";
const char* const kTenth = "9a 99 99 99 99 99 b9 3f";

/// A page "Pumpe" marked as start page with one new record bound to the element "pbx_Temp".
QByteArray defaultRecordFile()
{
    QByteArray b(kRec + 398, '\0');
    put(b, 0, kIdent);
    put(b, 17, "01 05 50 75 6d 70 65");                 // start page, "Pumpe"
    put(b, kRec + 1, "04 2d 2d 2d 2d");                 // Symbol "----"
    put(b, kRec + 6, kOne);                             // Faktor 1
    put(b, kRec + 22, kTenth);                          // Aenderung 0.1
    put(b, kRec + 30, "01 00 01 00");                   // ImmerZeichnen, NiedrigePrio, EingabeMgl, Direkt
    put(b, kRec + 37, "08 70 62 78 5f 54 65 6d 70");    // KompoName "pbx_Temp"
    put(b, kRec + 192, "04 2d 2d 2d 2d");               // Symbol2 "----"
    put(b, kRec + 197, kOne);                           // Faktor2 1
    return b;
}

TEST(BindingFile, NewRecordGoldenBytes)
{
    PageBindings p;
    p.head.IstStartseite = true;
    p.head.Seitenname = "Pumpe";
    TVarCfgKompo_U k;
    k.KompoName = "pbx_Temp";
    p.records.push_back(k);
    const QByteArray golden = defaultRecordFile();
    EXPECT_EQ(encodeBindingFile(p), golden);
    const BindingFileRead r = parseBindingFile(golden);
    EXPECT_EQ(r.form, BindingFileForm::Current);
    ASSERT_EQ(r.bindings.records.size(), 1u);
    EXPECT_EQ(encodeBindingFile(r.bindings), golden);
    EXPECT_TRUE(r.bindings.head.IstStartseite);
    EXPECT_EQ(r.bindings.head.Seitenname, "Pumpe");
}

/// Every field of the header and of one record set to a value of its own.
QByteArray everyFieldFile()
{
    QByteArray b(kRec + 398, '\0');
    put(b, 0, kIdent);
    put(b, 17, "00 0f 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35");   // 15 characters
    put(b, 17 + 17, "01");                              // header reserve byte 0
    put(b, 17 + 1016, "02");                            // header reserve byte 999
    put(b, kRec + 0, "01 04 54 45 4d 50");              // Art 1, "TEMP"
    put(b, kRec + 6, "00 00 00 00 00 00 04 40");        // Faktor 2.5
    put(b, kRec + 14, "00 00 00 00 00 00 f0 bf");       // Offset -1
    put(b, kRec + 22, "00 00 00 00 00 00 e0 3f");       // Aenderung 0.5
    put(b, kRec + 30, "00 01 00 01 07 c4 09");          // flags, LGBitNr 7, LGNr 2500
    put(b, kRec + 37, "0b 4d 69 6e 69 74 72 65 6e 64 5f 31");   // "Minitrend_1"
    put(b, kRec + 101, "07 56 6f 72 6c 61 75 66");      // "Vorlauf"
    put(b, kRec + 182, "03 00 00 00 00 00 00 28 40");   // Ref 3, Vorher 12
    put(b, kRec + 191, "03 04 44 52 43 4b");            // Art2 3, "DRCK"
    put(b, kRec + 197, "00 00 00 00 00 00 08 c0");      // Faktor2 -3
    put(b, kRec + 205, "00 00 00 00 00 00 d0 3f");      // Offset2 0.25
    put(b, kRec + 213, "0f ff ff");                     // LGBitNr2 15, LgNr2 -1
    put(b, kRec + 216, "08 52 fc 63 6b 6c 61 75 66");   // "Rücklauf" in Windows-1252
    put(b, kRec + 297, "11 01 01 09 aa");               // Ref2 17, WordDarst, Bitdarst, VarBitNr 9, reserve 0
    put(b, kRec + 397, "55");                           // reserve byte 96
    return b;
}

TEST(BindingFile, EveryFieldGoldenBytes)
{
    const QByteArray golden = everyFieldFile();
    const BindingFileRead r = parseBindingFile(golden);
    ASSERT_EQ(r.form, BindingFileForm::Current);
    ASSERT_EQ(r.bindings.records.size(), 1u);
    const TVarCfgKopf_U& h = r.bindings.head;
    EXPECT_FALSE(h.IstStartseite);
    EXPECT_EQ(h.Seitenname, "123456789012345");
    EXPECT_EQ(h.Reserve[0], 1);
    EXPECT_EQ(h.Reserve[999], 2);
    const TVarCfgKompo_U& k = r.bindings.records[0];
    EXPECT_EQ(k.Art, 1);
    EXPECT_EQ(k.Symbol, "TEMP");
    EXPECT_EQ(k.Faktor, 2.5);
    EXPECT_EQ(k.Offset, -1.0);
    EXPECT_EQ(k.Aenderung, 0.5);
    EXPECT_FALSE(k.ImmerZeichnen);
    EXPECT_TRUE(k.NiedrigePrio);
    EXPECT_FALSE(k.EingabeMgl);
    EXPECT_TRUE(k.Direkt);
    EXPECT_EQ(k.LGBitNr, 7);
    EXPECT_EQ(k.LGNr, 2500);
    EXPECT_EQ(k.KompoName, "Minitrend_1");
    EXPECT_EQ(k.Bemerkung, "Vorlauf");
    EXPECT_EQ(k.Ref, 3);
    EXPECT_EQ(k.Vorher, 12.0);
    EXPECT_EQ(k.Art2, 3);
    EXPECT_EQ(k.Symbol2, "DRCK");
    EXPECT_EQ(k.Faktor2, -3.0);
    EXPECT_EQ(k.Offset2, 0.25);
    EXPECT_EQ(k.LGBitNr2, 15);
    EXPECT_EQ(k.LgNr2, -1);
    EXPECT_EQ(k.Bemerkung2, QStringLiteral("R\u00fccklauf"));
    EXPECT_EQ(k.Ref2, 17);
    EXPECT_TRUE(k.WordDarst);
    EXPECT_TRUE(k.Bitdarst);
    EXPECT_EQ(k.VarBitNr, 9);
    EXPECT_EQ(k.Reserve[0], 0xAA);
    EXPECT_EQ(k.Reserve[96], 0x55);
    EXPECT_EQ(encodeBindingFile(r.bindings), golden);

    // Fields out of range are kept as they are (the page checks them before use).
    QByteArray odd = golden;
    put(odd, kRec + 0, "07");        // kind 7
    put(odd, kRec + 34, "10 c5 09"); // bit 16, device 2501
    const BindingFileRead o = parseBindingFile(odd);
    EXPECT_EQ(o.bindings.records[0].Art, 7);
    EXPECT_EQ(o.bindings.records[0].LGBitNr, 16);
    EXPECT_EQ(o.bindings.records[0].LGNr, 2501);
    EXPECT_EQ(encodeBindingFile(o.bindings), odd);
}

/// The older form: page "Alt" (start page), one logical device 12 for the page; entry 1 a mini
/// trend whose second channel is entry 2, entry 3 an LED bit, entry 32 a plotter with no entry
/// behind it.
QByteArray olderFile()
{
    QByteArray b(5587, '\0');
    put(b, 0, "01 03 41 6c 74");
    put(b, 17 + 0, "01 02 03");                         // Art of entries 1, 2, 3
    put(b, 17 + 31, "01");                              // Art of entry 32
    put(b, 49 + 0, "01 4e");                            // Symbol 1 "N"
    put(b, 49 + 5, "04 2d 2d 2d 2d");                   // Symbol 2 "----"
    put(b, 49 + 31 * 5, "01 4d");                       // Symbol 32 "M"
    put(b, 209 + 0, "82 00 00 00 00 20");               // Faktor 1 = 2.5 (48-bit real)
    put(b, 209 + 6, "81 00 00 00 00 00");               // Faktor 2 = 1
    put(b, 401 + 0, "82 00 00 00 00 c0");               // Offset 1 = -3
    put(b, 593 + 0, "7d cd cc cc cc 4c");               // Aenderung 1 = 0.1
    put(b, 785 + 0, "00");                              // ImmerZeichnen 1
    put(b, 817 + 0, "01");                              // NiedrigePrio 1
    put(b, 849 + 0, "01");                              // EingabeMgl 1
    put(b, 881 + 0, "01");                              // Direkt 1
    put(b, 913 + 0, "04 05 02");                        // LGBitNr 1, 2, 3
    put(b, 945, "0c 00");                               // LGNr 12
    put(b, 947 + 0, "0b 4d 69 6e 69 74 72 65 6e 64 5f 41");   // "Minitrend_A"
    put(b, 947 + 2 * 64, "03 4c 65 64");                // "Led"
    put(b, 947 + 31 * 64, "0b 58 59 50 6c 6f 74 74 65 72 5f 5a");   // "XYPlotter_Z"
    put(b, 2995 + 0, "04 65 69 6e 73");                 // Bemerkung 1 "eins"
    put(b, 2995 + 81, "04 7a 77 65 69");                // Bemerkung 2 "zwei"
    return b;
}

TEST(BindingFile, OlderFormIsConverted)
{
    const BindingFileRead r = parseBindingFile(olderFile());
    ASSERT_EQ(r.form, BindingFileForm::Older);
    EXPECT_TRUE(r.bindings.head.IstStartseite);
    EXPECT_EQ(r.bindings.head.Seitenname, "Alt");
    ASSERT_EQ(r.bindings.records.size(), 31u);   // 32 entries, one taken as a second channel

    const TVarCfgKompo_U& t = r.bindings.records[0];
    EXPECT_EQ(t.Art, 1);
    EXPECT_EQ(t.Symbol, "N");
    EXPECT_EQ(t.Faktor, 2.5);
    EXPECT_EQ(t.Offset, -3.0);
    EXPECT_EQ(t.Aenderung, std::ldexp(1.0 + 0x4CCCCCCCCDp-39, -4));   // the 48-bit real nearest to 0.1
    EXPECT_FALSE(t.ImmerZeichnen);
    EXPECT_TRUE(t.NiedrigePrio);
    EXPECT_TRUE(t.EingabeMgl);
    EXPECT_TRUE(t.Direkt);
    EXPECT_EQ(t.LGBitNr, 4);
    EXPECT_EQ(t.LGNr, 12);
    EXPECT_EQ(t.KompoName, "Minitrend_A");
    EXPECT_EQ(t.Bemerkung, "eins");
    EXPECT_FALSE(t.WordDarst);
    EXPECT_FALSE(t.Bitdarst);
    EXPECT_EQ(t.VarBitNr, 1);
    EXPECT_EQ(t.Art2, 2);
    EXPECT_EQ(t.Symbol2, "----");
    EXPECT_EQ(t.Faktor2, 1.0);
    EXPECT_EQ(t.Offset2, 0.0);
    EXPECT_EQ(t.LGBitNr2, 5);
    EXPECT_EQ(t.LgNr2, 12);
    EXPECT_EQ(t.Bemerkung2, "zwei");

    const TVarCfgKompo_U& led = r.bindings.records[1];   // entry 3
    EXPECT_EQ(led.Art, 3);
    EXPECT_EQ(led.KompoName, "Led");
    EXPECT_EQ(led.LGBitNr, 2);
    EXPECT_EQ(led.LGNr, 12);
    EXPECT_EQ(led.Art2, 0);
    EXPECT_EQ(led.Symbol2, "----");

    const TVarCfgKompo_U& xy = r.bindings.records[30];   // entry 32: no entry behind it
    EXPECT_EQ(xy.KompoName, "XYPlotter_Z");
    EXPECT_EQ(xy.Symbol, "M");
    EXPECT_EQ(xy.Art2, 0);

    // Written again, it takes the current form.
    const QByteArray now = encodeBindingFile(r.bindings);
    ASSERT_EQ(now.size(), kRec + 31 * 398);
    EXPECT_EQ(now.left(14), ddc::test::unhex(kIdent));
    EXPECT_EQ(now.mid(kRec + 191, 6), ddc::test::unhex("02 04 2d 2d 2d 2d"));   // Art2, Symbol2 of record 1
    EXPECT_EQ(now.mid(kRec + 300, 1), ddc::test::unhex("01"));                  // VarBitNr
}

TEST(BindingFile, FormsAndDamage)
{
    const QByteArray head = defaultRecordFile().left(kRec);
    const QByteArray one = defaultRecordFile();
    QByteArray wrongLength = one;
    wrongLength[0] = 12;
    struct Case {
        const char* what;
        QByteArray bytes;
        BindingFileForm form;
        std::size_t records;
    } cases[] = {
        {"empty file", QByteArray(), BindingFileForm::Unreadable, 0},
        {"identifier only", head.left(17), BindingFileForm::Unreadable, 0},
        {"header cut", head.left(kRec - 1), BindingFileForm::Unreadable, 0},
        {"no records", head, BindingFileForm::Current, 0},
        {"one record", one, BindingFileForm::Current, 1},
        {"second record cut", one + one.mid(kRec, 397), BindingFileForm::CutShort, 1},
        {"a byte of a record", one + QByteArray(1, '\1'), BindingFileForm::CutShort, 1},
        {"older form one byte short", olderFile().left(5586), BindingFileForm::Unreadable, 0},
        {"identifier of another length", wrongLength, BindingFileForm::Unreadable, 0},
        {"older form", olderFile(), BindingFileForm::Older, 31},
        {"older form and more", olderFile() + "xy", BindingFileForm::Older, 31},
    };
    for (const Case& c : cases) {
        const BindingFileRead r = parseBindingFile(c.bytes);
        EXPECT_EQ(r.form, c.form) << c.what;
        EXPECT_EQ(r.bindings.records.size(), c.records) << c.what;
    }
}

TEST(BindingFile, ChannelTexts)
{
    TVarCfgKompo_U k;
    k.Symbol = "TEMP";
    k.Symbol2 = "DRCK";
    k.LGNr = 12;
    k.LgNr2 = 40;
    k.LGBitNr = 3;
    k.LGBitNr2 = 15;
    struct Case {
        std::uint8_t art;
        const char* ch1;
        const char* ch2;
    } cases[] = {
        {0, "nicht belegt", "nicht belegt"},
        {1, "TEMP", "DRCK"},
        {2, "Logisches Gerät Nummer 12", "Logisches Gerät Nummer 40"},
        {3, "Logisches Gerät Nummer 12 Bit 3", "Logisches Gerät Nummer 40 Bit 15"},
        {4, "Taktanzeige", "Taktanzeige"},
        {5, "", ""},
    };
    for (const Case& c : cases) {
        k.Art = k.Art2 = c.art;
        EXPECT_EQ(GetVarString(k, false), QString::fromUtf8(c.ch1)) << int(c.art);
        EXPECT_EQ(GetVarString(k, true), QString::fromUtf8(c.ch2)) << int(c.art);
    }
}

TEST(BindingFile, AssignmentList)
{
    PageBindings p;
    p.head.Seitenname = "Kessel";
    TVarCfgKompo_U a;
    a.KompoName = "pbx_Temp";
    a.Art = 1;
    a.Symbol = "TEMP";
    a.Faktor = 2.5;
    a.Offset = -1;
    a.Bemerkung = "Vorlauf";
    a.ImmerZeichnen = false;
    a.Aenderung = 0.25;
    a.NiedrigePrio = true;
    a.EingabeMgl = false;
    a.WordDarst = true;
    TVarCfgKompo_U b;
    b.KompoName = "Plotter";
    b.Art2 = 3;
    b.LgNr2 = 7;
    b.LGBitNr2 = 2;
    b.Faktor2 = 1234.5;
    b.Offset2 = 0.000003;
    b.Bemerkung2 = "Bit";
    p.records = {a, b};
    const QString dashes(80, u'-');
    const QStringList expected = {
        "Projekt     : /p/anlage.", "Seitennummer: 3", "Seitenname  : Kessel", "", dashes,
        dashes, "", "Name     : pbx_Temp",
        "Variable 1 : TEMP", "  Faktor   : 2.500", "  Offset   : -1.000", "  Bemerkung: Vorlauf",
        "Variable 2 : Keine Variable zugewiesen.",
        QString::fromUtf8("Zeichnen : Nur wenn Änderung größer ist als 0.250."),
        QString::fromUtf8("Priorität: niedrig (0.5 s)"), QString::fromUtf8("Eingabe  : Nicht möglich."),
        "Darstellung 0 .. 65535", "",
        dashes, "", "Name     : Plotter",
        "Variable : Keine Variable zugewiesen.",
        QString::fromUtf8("Variable 2 : Logisches Gerät Nummer 7 Bit 2"), "  Faktor   : 1234", "  Offset   : 0.000003",
        "  Bemerkung: Bit",
        "Zeichnen : Immer.", QString::fromUtf8("Priorität: hoch (50 ms)"), QString::fromUtf8("Eingabe  : Möglich."),
        "Darstellung -32.000 .. +32.000", "",
    };
    EXPECT_EQ(assignmentList("/p/anlage.", 3, p), expected);
}

} // namespace
