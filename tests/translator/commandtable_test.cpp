/*
 * Pins down the translator's command table and error texts, which are addressed by number.
 * Commands and errors count from 1, and a number outside the range gives empty text. The matching
 * test goes from typed words to numbers, the entry test goes back from numbers to words, and its
 * loop joins both directions. The length limits in the last two tests apply to the texts as a
 * whole, so a new or longer text has to respect them.
 */
#include "zeptor/translator/commandtable.h"

#include "tests/support/testutil.h"

#include <gtest/gtest.h>

using namespace zeptor;

TEST(CommandTable, MatchesByUniquePrefixPositionByPosition)
{
    // Letters narrow the choice until one entry is left, and what follows is then ignored: EIDX
    // and EIDAXYZ both give 1. ADX fails because several entries share AD and none goes on with X.
    // Case does not matter, as psum and #b show.
    const struct {
        const char* term;
        int number;  // 0: error 4
    } cases[] = {
        {"EIDA", 1}, {"EID", 1}, {"EIDX", 1}, {"EIDAXYZ", 1}, {"GRA", 28}, {"B", 12},
        {"psum", 7}, {"AD", 4}, {"ADI", 30}, {"ADIL", 29}, {"ADL", 33}, {"P", 19}, {"I", 20},
        {"D", 21}, {"EA", 26}, {"SP", 44}, {"!", 48}, {"PVEX", 17}, {"PVE", 17}, {"PVN", 23},
        {"#b", 45}, {"#M", 46}, {"#i", 47}, {"ENDE", 49}, {"STOP", 50}, {"STO", 50}, {"DAL", 34},
        {"DA", 5}, {"DAI", 32}, {"DAIL", 31}, {"GP", 22}, {"GZ", 24}, {"LD", 39}, {"AND", 40},
        {"OR", 41}, {"NOT", 42}, {"XOR", 43}, {"ZWSP", 15}, {"RESP", 16}, {"LOFI", 18},
        // Ambiguous or unknown.
        {"PV", 0}, {"S", 0}, {"GR", 0}, {"", 0}, {"#", 0}, {"E", 0}, {"Q", 0}, {"ADX", 0},
        {"PS", 0}, {"N", 0}, {"SN", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchCommand(c.term), c.number) << '"' << c.term << '"';
}

TEST(CommandTable, EntriesKeepTheirBlanksAndNumbers)
{
    EXPECT_EQ(commandEntry(1), "EIDA");
    // The blank belongs to the entry: it lets the complete word AD match command 4 although ADI,
    // ADIL and ADL begin with the same letters. bareCommandWord drops it.
    EXPECT_EQ(commandEntry(4), "AD ");
    EXPECT_EQ(commandEntry(17), "PVE ");
    EXPECT_EQ(commandEntry(19), "P  ");
    EXPECT_EQ(commandEntry(22), "GP  ");
    EXPECT_EQ(commandEntry(33), "ADL");
    EXPECT_EQ(commandEntry(44), "SP ");
    EXPECT_EQ(commandEntry(45), "#B");
    EXPECT_EQ(commandEntry(48), "! ");
    EXPECT_EQ(commandEntry(50), "STOP");
    EXPECT_EQ(commandEntry(0), "");
    EXPECT_EQ(commandEntry(51), "");
    // The array counts from 0, so CCmd[16] is command 17, and its length 4 includes the blank of
    // "PVE ".
    EXPECT_EQ(CCmd[16].len, 4);
    EXPECT_EQ(CCmd[32].len, 3);
    // Bytes beyond the length are zero.
    EXPECT_EQ(CCmd[44].text[2], '\0');
    EXPECT_EQ(CCmd[44].text[3], '\0');
    EXPECT_EQ(bareCommandWord(4), "AD");
    EXPECT_EQ(bareCommandWord(48), "!");
    EXPECT_EQ(bareCommandWord(29), "ADIL");
    EXPECT_EQ(bareCommandWord(17), "PVE");
    // Every command number matches its own bare word.
    for (int n = 1; n <= kCommandCount; ++n)
        EXPECT_EQ(matchCommand(bareCommandWord(n).toStdString()), n) << n;
}

TEST(CommandTable, DescriptionsAsShownOnThePalette)
{
    EXPECT_EQ(commandDescription(1), " Eingabe direkt");
    EXPECT_EQ(commandDescription(16), " Rueckspeichern");
    EXPECT_EQ(commandDescription(34), " Analogausgabe 32_Bit");
    EXPECT_EQ(commandDescription(36), QStringLiteral(" Statische Nichtlinearit\u00e4t lesen"));
    EXPECT_EQ(commandDescription(40), QStringLiteral(" Logische UND - Verkn\u00fcpfung"));
    EXPECT_EQ(commandDescription(45), QStringLiteral(" Bedingte \u00dcbersetzung"));
    EXPECT_EQ(commandDescription(47), QStringLiteral(" INCLUDE-Datei einf\u00fcgen "));
    EXPECT_EQ(commandDescription(48), " Kommentar ");
    EXPECT_EQ(commandDescription(49), QStringLiteral(" Ende der Eingabe f\u00fcr"));
    // The leading blank and the limit of 39 characters hold for each description, including those
    // not spelled out above.
    for (int n = 1; n <= kCommandCount; ++n) {
        EXPECT_TRUE(commandDescription(n).startsWith(' ')) << n;
        EXPECT_LE(commandDescription(n).size(), 39) << n;
    }
}

TEST(CommandTable, ErrorTextsExactly)
{
    // The array takes its size from kTransErrCount, so a surplus text does not compile and a
    // missing one leaves a null entry that fails the comparison. Error n stands at index n - 1.
    const char16_t* texts[kTransErrCount] = {
        u"1:kein freier Speicher vorhanden",
        u"2:Schl\u00fcsselwort ist reserviert!",
        u"3:Symbol erwartet",
        u"4:Schl\u00fcsselwort  erwartet",
        u"5:Fehler in der Syntax",
        u"6:Konstante erwartet",
        u"7:Fehler in INTEGER-Konstante",
        u"8:Fehler in REAL-Konstante",
        u"9:falsche Hexaadresse",
        u"10:undefiniertes Quellenende",
        u"11:doppelt definiertes Symbol",
        u"12:unendlicher Kommentar",
        u"13:Symbol beginnt mit einem Buchstaben!",
        u"14:Tabellen\u00fcberlauf",
        u"15:zu viele Regleraufgaben",
        u"16:Wert darf nicht Null sein!",
        u"17:nicht oder doppelt definierte Marke",
        u"18:Markentabellen\u00fcberlauf",
        u"19:; erwartet",
        u"20:0,1,2 erwartet",
        u"21:1..16 erwartet",
        u"22:Datei zu lang oder !; an Includeende",
        u"23:Marke ohne Referenz ",
        u"24:Include-Datei fehlt",
        u"25:Zahl zu gro\u00df (Betrag > 31.999 !!)",
        u"26:#B;END erwartet !",
        u"27:#B;zu viele Symb. f. bed. \u00dcbersetzung",
        u"28:#B;Kommando erwartet ",
        u"29:ENDE oder STOP erwartet",
    };
    for (int n = 1; n <= kTransErrCount; ++n) {
        EXPECT_EQ(transErrText(n), QString::fromUtf16(texts[n - 1])) << n;
        EXPECT_LE(transErrBytes(n).size(), 40u) << n;
        // The number is part of the text itself and has to agree with its position; inserting a
        // message in the middle means renumbering those after it.
        EXPECT_TRUE(transErrText(n).startsWith(QString::number(n) + ':')) << n;
    }
    EXPECT_EQ(transErrBytes(27).size(), 40u);
    EXPECT_EQ(transErrText(0), QString());
    EXPECT_EQ(transErrText(30), QString());
}
