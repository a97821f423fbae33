/*
 * Writes the symbol listing as fixed-column text and reads such text back into cross-reference
 * entries. The writer walks the functions and their entries in the same order in which the image's
 * symbol addresses were collected, so one running index pairs names with addresses. Writer and
 * reader share no format description beyond the header length; a column moved in one must be moved
 * in the other.
 */
#include "zeptor/codegen/reffile.h"

#include "common/cp1252.h"
#include "common/paths.h"
#include "common/textlines.h"

namespace zeptor {

const char* const kRefNotice = "Symbole des Programms mit ihren Adressen in der Steuerung (hexadezimal)";

namespace {

constexpr const char* kCrLf = "\r\n";
const std::string kHyphens(36, '-');

// One line of the listing. Names taken from a target record or a file name may hold control
// characters; they are written as blanks, so that no name breaks a line: a reader takes every line
// that begins with a blank as a symbol entry.
void line(std::string& out, std::string_view s)
{
    for (const char c : s)
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    out.append(kCrLf);
}

// `first` counts from 0. The check is needed because substr throws when it starts beyond the end;
// a short line gives a short or empty field instead.
std::string_view columns(std::string_view l, std::size_t first, std::size_t count)
{
    if (first > l.size())
        return {};
    return l.substr(first, count);
}

} // namespace

std::string refField(std::string_view text)
{
    std::string s(text.substr(0, 15));
    if (s.size() < 6)
        s.insert(0, 6 - s.size(), ' ');
    return s;
}

QByteArray buildListing(const TranslatedProgram& p, const TZielSystType& t, const CodeImage& img, const QString& runFile)
{
    std::string out;
    std::size_t entries = 0;
    for (int f = 1; f <= p.Regfktanz; ++f)
        entries += p.verb(f).CRefadr.size();
    out.reserve(600 + entries * 30);

    QString project = ddc::fileNameOf(runFile);
    // Up to four characters go, starting at the first dot: "TEST.RUN" becomes "TEST", but
    // "A.B.RUN" becomes "AUN".
    if (const qsizetype dot = project.indexOf(QLatin1Char('.')); dot >= 0)
        project.remove(dot, 4);
    line(out, "Projekt: " + ddc::toCp1252(project));
    line(out, "Listor  Version  `96.2 ");
    line(out, kRefNotice);
    line(out, "");
    line(out, "");
    line(out, "Variable         (Offset-) Adresse");
    line(out, kHyphens);

    std::size_t slot = 0;
    for (int f = 1; f <= p.Regfktanz; ++f) {
        // With the seven lines above, the first function's three lines make up the ten of
        // kRefHeaderLines.
        line(out, "");
        line(out, "****** Reglerfunktion Nr. " + std::to_string(f) + " ******");
        line(out, "");
        for (const CRefListType& e : p.verb(f).CRefadr) {
            // An image with fewer addresses than entries yields address zero for the rest rather
            // than a read past the end.
            const AdrNum a = slot < img.symbolAddresses.size() ? imageAddress(img.symbolAddresses[slot], t) : AdrNum{};
            ++slot;
            // Name "X1" and address 9004 give four blanks, X1, nine blanks, two blanks, 9004.
            // parseListing() cuts at these columns, so only names of up to four characters come
            // back whole.
            out += refField(e.Symb);
            out.append(9, ' ');
            out += refField(addressHex(a, t.Adrn));
            line(out, " H ");
        }
    }

    const int r = realSize(t.Realf);
    // A ROM end of 1200h with 4-byte reals is listed as 1204h. A sum beyond the address width
    // wraps, as the carry result is not used. These bounds are not halved for word-addressed
    // targets, unlike the symbol addresses.
    AdrNum romTop = img.romEnd;
    addToAddress(romTop, static_cast<std::uint64_t>(r), t.Adrn);
    AdrNum ramTop = img.ramEnd;
    addToAddress(ramTop, static_cast<std::uint64_t>(r), t.Adrn);
    line(out, "");
    line(out, "");
    line(out, kHyphens);
    line(out, "Statistik:");
    line(out, "Code erzeugt fuer          : " + t.name);
    line(out, "Anzahl der Reglerfunktionen: " + std::to_string(p.Regfktanz));
    line(out, "Adresse des Anwender-ROM   : " + addressHex(t.VerbAdr, t.Adrn) + " - " + addressHex(romTop, t.Adrn) + " H");
    line(out, "Adresse des Anwender-RAM   : " + addressHex(t.AnwRAM, t.Adrn) + " - " + addressHex(ramTop, t.Adrn) + " H");
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

std::vector<CRefListType> parseListing(const QByteArray& text)
{
    const std::vector<std::string_view> lines = textLines(text);
    std::vector<CRefListType> list;
    for (std::size_t i = kRefHeaderLines; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (l.empty() || l.front() != ' ')
            continue;
        CRefListType e;
        // Offsets 2 and 17 are characters 3 and 18, counted from 1.
        std::string_view symb = columns(l, 2, 4);
        while (!symb.empty() && symb.front() == ' ')
            symb.remove_prefix(1);
        e.Symb = std::string(symb);
        std::string hex;
        for (char c : columns(l, 17, 4))
            if (c != ' ')
                hex += c;
        e.HexSymb = hex;
        std::uint16_t v = 0;
        // An empty or malformed field gives 0, while HexSymb keeps the text as read.
        e.HexAdr = HEXtoDez(hex, v) ? v : 0;
        e.Symbadr = kNoCell;
        list.push_back(std::move(e));
    }
    return list;
}

} // namespace zeptor
