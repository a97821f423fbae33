/*
 * Converts the bytes of a page's binding file into records and back, and words the records as a
 * readable list. parseBindingFile chooses the form by the identifier at the start: with it, header
 * and records are read field by field; without it, a long enough input goes to convertOlder, which
 * builds the same kind of records from columns. encodeBindingFile writes the current form only.
 * Reading and writing share no field table, so readRecord and writeRecord have to be changed
 * together. assignmentList takes its channel texts from GetVarString.
 */
#include "zeptor/visualisation/pagebindings.h"

#include "common/cp1252.h"
#include "common/records.h"
#include "controls/xyplot/formatwert.h"

#include <cstring>

namespace zeptor {

namespace {

// String capacities are part of the file layout. Each string takes one byte more for its length,
// so a symbol fills 5 bytes and an element name 64; changing a value shifts every field behind it.
constexpr std::size_t kSymbolCap = 4;
constexpr std::size_t kPageNameCap = 15;
constexpr std::size_t kNameCap = 63;
constexpr std::size_t kRemarkCap = 80;
constexpr std::size_t kIdentCap = 16;

QString str(ddc::RecordReader& r, std::size_t cap)
{
    return ddc::fromCp1252(r.pstr(cap));
}

void putStr(ddc::RecordWriter& w, const QString& s, std::size_t cap)
{
    w.pstr(ddc::toCp1252(s), cap);
}

// Reads 1 + 16 + 1000 bytes, which is kBindingHeaderSize. The reserved bytes are kept so that they
// can be written back as they were.
void readHead(ddc::RecordReader& r, TVarCfgKopf_U& h)
{
    h.IstStartseite = r.boolean();
    h.Seitenname = str(r, kPageNameCap);
    r.bytes(h.Reserve.data(), h.Reserve.size());
}

// The file carries no field tags, so the order and width of these reads are the format. They add
// up to kBindingRecordSize: 191 bytes up to Vorher, 106 for the second channel up to Bemerkung2, 4
// single bytes and 97 reserved ones make 398.
void readRecord(ddc::RecordReader& r, TVarCfgKompo_U& k)
{
    k.Art = r.u8();
    k.Symbol = str(r, kSymbolCap);
    k.Faktor = r.f64();
    k.Offset = r.f64();
    k.Aenderung = r.f64();
    k.ImmerZeichnen = r.boolean();
    k.NiedrigePrio = r.boolean();
    k.EingabeMgl = r.boolean();
    k.Direkt = r.boolean();
    k.LGBitNr = r.u8();
    k.LGNr = r.i16();
    k.KompoName = str(r, kNameCap);
    k.Bemerkung = str(r, kRemarkCap);
    k.Ref = r.u8();
    k.Vorher = r.f64();
    k.Art2 = r.u8();
    k.Symbol2 = str(r, kSymbolCap);
    k.Faktor2 = r.f64();
    k.Offset2 = r.f64();
    k.LGBitNr2 = r.u8();
    k.LgNr2 = r.i16();
    k.Bemerkung2 = str(r, kRemarkCap);
    k.Ref2 = r.u8();
    k.WordDarst = r.boolean();
    k.Bitdarst = r.boolean();
    k.VarBitNr = r.u8();
    r.bytes(k.Reserve.data(), k.Reserve.size());
}

// Has to write the fields in the order and widths of readRecord. One field left out or swapped
// would shift the rest of this record and all records after it.
void writeRecord(ddc::RecordWriter& w, const TVarCfgKompo_U& k)
{
    w.u8(k.Art);
    putStr(w, k.Symbol, kSymbolCap);
    w.f64(k.Faktor);
    w.f64(k.Offset);
    w.f64(k.Aenderung);
    w.boolean(k.ImmerZeichnen);
    w.boolean(k.NiedrigePrio);
    w.boolean(k.EingabeMgl);
    w.boolean(k.Direkt);
    w.u8(k.LGBitNr);
    w.i16(k.LGNr);
    putStr(w, k.KompoName, kNameCap);
    putStr(w, k.Bemerkung, kRemarkCap);
    w.u8(k.Ref);
    w.f64(k.Vorher);
    w.u8(k.Art2);
    putStr(w, k.Symbol2, kSymbolCap);
    w.f64(k.Faktor2);
    w.f64(k.Offset2);
    w.u8(k.LGBitNr2);
    w.i16(k.LgNr2);
    putStr(w, k.Bemerkung2, kRemarkCap);
    w.u8(k.Ref2);
    w.boolean(k.WordDarst);
    w.boolean(k.Bitdarst);
    w.u8(k.VarBitNr);
    w.bytes(k.Reserve.data(), k.Reserve.size());
}

bool hasIdent(const QByteArray& b)
{
    const std::size_t n = std::strlen(kBindingIdent);
    // The size test stands first because it keeps the two reads behind it inside the array. The
    // length byte must be 13 and the 13 characters must match; the three filler bytes up to 17 are
    // not compared.
    return b.size() >= kBindingIdentSize && static_cast<unsigned char>(b[0]) == n &&
           std::memcmp(b.constData() + 1, kBindingIdent, n) == 0;
}

/// The older form: 32 entries column by column.
PageBindings convertOlder(const QByteArray& bytes)
{
    // The reader gets the fixed size, not the real one, so bytes beyond 5587 are ignored. The
    // caller has to make sure that at least that many are there.
    ddc::RecordReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), kOldBindingFileSize);
    PageBindings out;
    out.head.IstStartseite = r.boolean();
    out.head.Seitenname = str(r, kPageNameCap);
    constexpr std::size_t E = kOldBindingEntries;
    std::array<std::uint8_t, E> art{}, immer{}, prio{}, eingabe{}, direkt{}, bit{};
    std::array<QString, E> symbol, name, remark;
    std::array<double, E> faktor{}, offset{}, aenderung{};
    // Each column holds all 32 values before the next one begins, so these loops must keep their
    // order. With the 17 bytes of the head, the columns take 32 for kinds, 160 for symbols, 576
    // for reals, 160 for flags and bits, 2 for the device, 2048 for names and 2592 for remarks:
    // 5587 in all.
    for (auto& v : art) v = r.u8();
    for (auto& v : symbol) v = str(r, kSymbolCap);
    for (auto& v : faktor) v = r.real48();
    for (auto& v : offset) v = r.real48();
    for (auto& v : aenderung) v = r.real48();
    // Flags are kept as raw bytes; a value other than 0 counts as true when the records are built
    // below.
    for (auto& v : immer) v = r.u8();
    for (auto& v : prio) v = r.u8();
    for (auto& v : eingabe) v = r.u8();
    for (auto& v : direkt) v = r.u8();
    for (auto& v : bit) v = r.u8();
    const std::int16_t lg = r.i16();
    for (auto& v : name) v = str(r, kNameCap);
    for (auto& v : remark) v = str(r, kRemarkCap);

    for (std::size_t p = 0; p < E; ++p) {
        TVarCfgKompo_U k;
        k.Art = art[p];
        k.Symbol = symbol[p];
        k.Faktor = faktor[p];
        k.Offset = offset[p];
        k.Aenderung = aenderung[p];
        k.ImmerZeichnen = immer[p] != 0;
        k.NiedrigePrio = prio[p] != 0;
        k.EingabeMgl = eingabe[p] != 0;
        k.Direkt = direkt[p] != 0;
        k.LGBitNr = bit[p];
        k.LGNr = lg;
        k.KompoName = name[p];
        k.Bemerkung = remark[p];
        k.WordDarst = false;
        k.Bitdarst = false;
        // Differs from the 0 that a new record starts with, so it has to be set here.
        k.VarBitNr = 1;
        const bool twoChannels = name[p].contains(QLatin1String("Minitrend_")) ||
                                 name[p].contains(QLatin1String("Operatingpoint_")) ||
                                 name[p].contains(QLatin1String("XYPlotter_"));
        // The next entry is used up as the second channel and gets no record of its own: if entry
        // 4 is named "Minitrend_1", its record takes entries 4 and 5, and the loop goes on with 6.
        // Name, threshold and flags come from the first entry. The last entry has no successor, so
        // its second channel keeps the default "not bound".
        if (twoChannels && p + 1 < E) {
            ++p;
            k.Art2 = art[p];
            k.Symbol2 = symbol[p];
            k.Faktor2 = faktor[p];
            k.Offset2 = offset[p];
            k.LGBitNr2 = bit[p];
            k.LgNr2 = lg;
            k.Bemerkung2 = remark[p];
        }
        out.records.push_back(std::move(k));
    }
    return out;
}

} // namespace

BindingFileRead parseBindingFile(const QByteArray& bytes)
{
    BindingFileRead out;
    if (hasIdent(bytes)) {
        // Once the identifier is found, the older form is not tried any more, whatever the length.
        // Fewer than 1034 bytes cannot hold the header.
        if (bytes.size() < kBindingIdentSize + kBindingHeaderSize) {
            out.form = BindingFileForm::Unreadable;
            return out;
        }
        ddc::RecordReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        r.seek(kBindingIdentSize);
        readHead(r, out.bindings.head);
        out.form = BindingFileForm::Current;
        while (!r.atEnd()) {
            // An incomplete rest is tested for before reading, so that no half-filled record is
            // kept. With 1930 bytes, 896 follow the header: two records are read, the last 100
            // bytes are dropped and the form becomes CutShort. A file that ends right after the
            // header is Current with no records.
            if (r.remaining() < static_cast<std::size_t>(kBindingRecordSize)) {
                out.form = BindingFileForm::CutShort;
                break;
            }
            TVarCfgKompo_U k;
            readRecord(r, k);
            out.bindings.records.push_back(std::move(k));
        }
        return out;
    }
    // Empty input ends here as well and counts as Unreadable. Missing is never a result of this
    // function; it is only the starting value of the structure.
    if (bytes.size() < kOldBindingFileSize) {
        out.form = BindingFileForm::Unreadable;
        return out;
    }
    out.form = BindingFileForm::Older;
    out.bindings = convertOlder(bytes);
    return out;
}

QByteArray encodeBindingFile(const PageBindings& b)
{
    // The size follows from the record count: three records need 17 + 1017 + 3 * 398 = 2228 bytes.
    ddc::RecordWriter w(kBindingIdentSize + kBindingHeaderSize + b.records.size() * kBindingRecordSize);
    w.pstr(kBindingIdent, kIdentCap);
    w.boolean(b.head.IstStartseite);
    putStr(w, b.head.Seitenname, kPageNameCap);
    w.bytes(b.head.Reserve.data(), b.head.Reserve.size());
    for (const TVarCfgKompo_U& k : b.records)
        writeRecord(w, k);
    const ddc::Bytes& d = w.data();
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
}

// Both channels share one wording; channel2 only selects which set of fields is read. The bit
// number matters for kind 3 alone, so a value left in it for another kind does not show.
QString GetVarString(const TVarCfgKompo_U& r, bool channel2)
{
    const std::uint8_t art = channel2 ? r.Art2 : r.Art;
    const int lg = channel2 ? r.LgNr2 : r.LGNr;
    const int bit = channel2 ? r.LGBitNr2 : r.LGBitNr;
    switch (art) {
    case 0: return QStringLiteral("nicht belegt");
    case 1: return channel2 ? r.Symbol2 : r.Symbol;
    case 2: return QStringLiteral("Logisches Ger\u00e4t Nummer ") + QString::number(lg);
    case 3: return QStringLiteral("Logisches Ger\u00e4t Nummer ") + QString::number(lg) + QStringLiteral(" Bit ") + QString::number(bit);
    case 4: return QStringLiteral("Taktanzeige");
    default: return QString();
    }
}

QStringList assignmentList(const QString& project, int page, const PageBindings& b)
{
    const QString dashes(80, QLatin1Char('-'));
    QStringList out;
    // The head ends with a dashed line and each record begins with one, so two of them stand
    // before the first element.
    out << QStringLiteral("Projekt     : ") + project << QStringLiteral("Seitennummer: ") + QString::number(page)
        << QStringLiteral("Seitenname  : ") + b.head.Seitenname << QString() << dashes;
    for (const TVarCfgKompo_U& k : b.records) {
        out << dashes << QString() << QStringLiteral("Name     : ") + k.KompoName;
        // An unbound channel gives one line, a bound one four. A kind outside 0..4 counts as
        // bound: its variable text stays empty, but factor, offset and remark are still listed.
        auto channel = [&](bool second, const QString& unbound) {
            if ((second ? k.Art2 : k.Art) == 0) {
                out << unbound;
                return;
            }
            out << (second ? QStringLiteral("Variable 2 : ") : QStringLiteral("Variable 1 : ")) + GetVarString(k, second)
                << QStringLiteral("  Faktor   : ") + xyplot::FormatWert(second ? k.Faktor2 : k.Faktor)
                << QStringLiteral("  Offset   : ") + xyplot::FormatWert(second ? k.Offset2 : k.Offset)
                << QStringLiteral("  Bemerkung: ") + (second ? k.Bemerkung2 : k.Bemerkung);
        };
        channel(false, QStringLiteral("Variable : Keine Variable zugewiesen."));
        channel(true, QStringLiteral("Variable 2 : Keine Variable zugewiesen."));
        // The threshold is listed only when it has an effect, that is when the element is not
        // drawn every time.
        out << (k.ImmerZeichnen ? QStringLiteral("Zeichnen : Immer.")
                                : QStringLiteral("Zeichnen : Nur wenn \u00c4nderung gr\u00f6\u00dfer ist als ") +
                                      xyplot::FormatWert(k.Aenderung) + QStringLiteral("."))
            << (k.NiedrigePrio ? QStringLiteral("Priorit\u00e4t: niedrig (0.5 s)") : QStringLiteral("Priorit\u00e4t: hoch (50 ms)"))
            << (k.EingabeMgl ? QStringLiteral("Eingabe  : M\u00f6glich.") : QStringLiteral("Eingabe  : Nicht m\u00f6glich."))
            << (k.WordDarst ? QStringLiteral("Darstellung 0 .. 65535") : QStringLiteral("Darstellung -32.000 .. +32.000"))
            << QString();
    }
    return out;
}

} // namespace zeptor
