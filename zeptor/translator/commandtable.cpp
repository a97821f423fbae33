/*
 * Recognises a command by the first characters of a term and returns its number from 1 to 50, or 0
 * if none fits. That number also selects the table entry, the bare word and the description, so
 * the command and description tables must keep the same order. Translator messages have a
 * numbering of their own. Texts are stored as Windows-1252 bytes and converted when a QString is
 * asked for.
 */
#include "zeptor/translator/commandtable.h"

#include "common/cp1252.h"

#include <bit>

namespace zeptor {

namespace {

// Takes at most four characters, the size of the text field. Blanks count towards the length: "OR
// " has length 4, "#B" has 2, and its unused bytes stay zero.
constexpr CmdEntry E(std::string_view s)
{
    CmdEntry e{static_cast<std::uint8_t>(s.size()), {0, 0, 0, 0}};
    for (std::size_t i = 0; i < s.size(); ++i)
        e.text[i] = s[i];
    return e;
}

// Windows-1252 bytes; the literals are split where a hexadecimal escape is followed by a letter
// that could continue it.
constexpr std::array<std::string_view, kCommandCount> kDtxt = {
    " Eingabe direkt",
    " Eingabe indirekt",
    " Ausgabe indirekt",
    " Analogeingabe",
    " Analogausgabe",
    " Positive Erstsummation",
    " Positive Summation",
    " Negative Erstsummation",
    " Negative Summation",
    " Multiplikation eines Signals",
    " Grenzwertmeldung",
    " Begrenzung",
    " Mathematische Funktion",
    " Fehlerausgabe",
    " Zwischenspeichern",
    " Rueckspeichern",
    " Programmverzweigung",
    " Logisches Filter",
    " P-Glied",
    " I-Glied",
    " D-Glied",
    " Universelles Uebertragungsglied G(p)",
    " N-Punkt-Glied",
    " Universelles Uebertragungsglied G(z)",
    " Quadratwurzel",
    " Ein-/Ausgabeansteuerung",
    " Division eines Signals",
    " Grafikansteuerung",
    " Analogeingabe indirekt 32-Bit",
    " Analogeingabe indirekt",
    " Analogausgabe indirekt 32-Bit",
    " Analogausgabe indirekt",
    " Analogeingabe 32-Bit",
    " Analogausgabe 32_Bit",
    " Zeitgeber",
    " Statische Nichtlinearit\xE4t lesen",
    " Statische Nichtlinearit\xE4t schreiben",
    " Interface LGBAD -> Daten/Adressfeld",
    " Bin\xE4reingabe",
    " Logische UND - Verkn\xFCpfung",
    " Logische ODER - Verkn\xFCpfung",
    " Negation",
    " Exklusiv - ODER",
    " Bin\xE4rausgabe",
    " Bedingte \xDC" "bersetzung",
    " Marke setzen",
    " INCLUDE-Datei einf\xFCgen ",
    " Kommentar ",
    " Ende der Eingabe f\xFCr",
    " Stop der Eingabe",
};

// Each text carries its own number, which must equal its index plus 1: "5:" stands at index 4.
// Inserting a message means renumbering those behind it.
constexpr std::array<std::string_view, kTransErrCount> kTransErrTxt = {
    "1:kein freier Speicher vorhanden",
    "2:Schl\xFCsselwort ist reserviert!",
    "3:Symbol erwartet",
    "4:Schl\xFCsselwort  erwartet",
    "5:Fehler in der Syntax",
    "6:Konstante erwartet",
    "7:Fehler in INTEGER-Konstante",
    "8:Fehler in REAL-Konstante",
    "9:falsche Hexaadresse",
    "10:undefiniertes Quellenende",
    "11:doppelt definiertes Symbol",
    "12:unendlicher Kommentar",
    "13:Symbol beginnt mit einem Buchstaben!",
    "14:Tabellen\xFC" "berlauf",
    "15:zu viele Regleraufgaben",
    "16:Wert darf nicht Null sein!",
    "17:nicht oder doppelt definierte Marke",
    "18:Markentabellen\xFC" "berlauf",
    "19:; erwartet",
    "20:0,1,2 erwartet",
    "21:1..16 erwartet",
    "22:Datei zu lang oder !; an Includeende",
    "23:Marke ohne Referenz ",
    "24:Include-Datei fehlt",
    "25:Zahl zu gro\xDF (Betrag > 31.999 !!)",
    "26:#B;END erwartet !",
    "27:#B;zu viele Symb. f. bed. \xDC" "bersetzung",
    "28:#B;Kommando erwartet ",
    "29:ENDE oder STOP erwartet",
};

} // namespace

// The position fixes the command number: EIDA is 1, STOP is 50. Trailing blanks matter, since they
// match the blank that matchCommand appends to a short term and so tell "AD " from "ADL".
const std::array<CmdEntry, kCommandCount> CCmd = {
    E("EIDA"), E("EING"), E("AUSG"), E("AD "),  E("DA "),  E("PSU1"), E("PSUM"), E("NSU1"), E("NSUM"), E("MUSI"),
    E("GRWM"), E("BEGR"), E("MFKT"), E("FEHA"), E("ZWSP"), E("RESP"), E("PVE "), E("LOFI"), E("P  "),  E("I  "),
    E("D  "),  E("GP  "), E("PVN "), E("GZ  "), E("WURZ"), E("EA  "), E("DISI"), E("GRAF"), E("ADIL"), E("ADI "),
    E("DAIL"), E("DAI "), E("ADL"),  E("DAL"),  E("ZGEB"), E("SNLL"), E("SNLS"), E("INTF"), E("LD  "), E("AND "),
    E("OR  "), E("NOT "), E("XOR "), E("SP "),  E("#B"),   E("#M"),   E("#I"),   E("! "),   E("ENDE"), E("STOP"),
};

std::string_view commandEntry(int n)
{
    if (n < 1 || n > kCommandCount)
        return {};
    return CCmd[static_cast<std::size_t>(n - 1)].view();
}

QString bareCommandWord(int n)
{
    std::string_view e = commandEntry(n);
    const std::size_t b = e.find(' ');
    // Cuts at the first blank: 41, "OR  ", gives "OR", while "EIDA" has none and stays whole. A
    // number out of range gives an empty string.
    return QString::fromLatin1(e.substr(0, b == std::string_view::npos ? e.size() : b));
}

QString commandDescription(int n)
{
    if (n < 1 || n > kCommandCount)
        return {};
    // The leading blank of the table text is kept, so 1 gives " Eingabe direkt".
    return ddc::fromCp1252(kDtxt[static_cast<std::size_t>(n - 1)]);
}

std::string_view transErrBytes(int n)
{
    if (n < 1 || n > kTransErrCount)
        return {};
    return kTransErrTxt[static_cast<std::size_t>(n - 1)];
}

QString transErrText(int n)
{
    return ddc::fromCp1252(transErrBytes(n));
}

namespace {

// For each position p (0..3) and byte c: the commands whose entry holds c at p. A position
// beyond an entry's length holds a zero byte that matches nothing.
struct MatchMasks {
    // Bit i stands for command i + 1; the 50 commands fit into 64 bits.
    std::uint64_t at[4][256] = {};
    MatchMasks()
    {
        for (int i = 0; i < kCommandCount; ++i) {
            const CmdEntry& e = CCmd[static_cast<std::size_t>(i)];
            for (std::size_t p = 0; p < e.len; ++p)
                at[p][static_cast<unsigned char>(e.text[p])] |= 1ULL << i;
        }
    }
};

} // namespace

int matchCommand(std::string_view term)
{
    // Built once, on the first call, from CCmd.
    static const MatchMasks masks;
    // Candidates as a bit set over the 50 entries, kept in table order.
    std::uint64_t cand = (1ULL << kCommandCount) - 1;
    for (std::size_t p = 0; p < 4; ++p) {
        // The term with one appended blank, in upper case; beyond it nothing matches.
        unsigned c;
        if (p < term.size()) {
            c = static_cast<unsigned char>(term[p]);
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
        } else if (p == term.size()) {
            // The blank lets a complete short word win over longer ones: "P" leaves PSU1, PSUM,
            // PVE, P and PVN, and the blank then leaves P alone, number 19. An empty term fails
            // here, as no entry starts with a blank.
            c = ' ';
        } else {
            return 0;
        }
        cand &= masks.at[p][c];
        // Must come before the single-bit test, which zero would also pass; countr_zero of 0 is
        // 64, so the result would be 65.
        if (cand == 0)
            return 0;
        // One bit left decides at once, and the rest of the term is not compared: "W" and "WXYZ"
        // both give 25, WURZ.
        if ((cand & (cand - 1)) == 0)
            return std::countr_zero(cand) + 1;
    }
    // Reached if several entries agree in all four characters, which takes a duplicate in the
    // table.
    return 0;
}

} // namespace zeptor
