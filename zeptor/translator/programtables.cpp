/*
 * Converts one controller function's tables between their in-memory form and two byte layouts: the
 * packed parameter stream and the image of a temporary file. Cell handles are resolved here to
 * bytes inside the symbol cells, and the value accessors and symbol searches build on that.
 * SaveVerbList encodes a descriptor with encodeTempFile and writes it to disk; decodeTempFile
 * checks such bytes and reads them back, so the two must agree on block order and lengths.
 * ReleaseSIMTabROM deletes the files and then empties the program.
 */
#include "zeptor/translator/programtables.h"

#include "common/fileio.h"
#include "common/real48.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

namespace zeptor {

// ---- Parameter stream -----------------------------------------------------------------------

double paramRecType::number() const
{
    switch (typ) {
    case REA: return R;
    case INTG: return I;
    case DISP: return D;
    // The mask is read as a signed word, so 0xFFFF gives -1.0 and not 65535.0.
    case MASK: return static_cast<std::int16_t>(M);
    // An ADRS entry ends up here: it holds a handle, whose value has to be fetched through
    // cellValue.
    default: return 0.0;
    }
}

// On failure out keeps its former content. To walk a stream, advance pos by out.size after each
// success; an INTG entry at byte 10 needs a stream of at least 13 bytes and is followed by the
// entry at 13.
bool readParam(const Bytes& stream, std::size_t pos, paramRecType& out)
{
    if (pos >= stream.size())
        return false;
    const std::uint8_t typ = stream[pos];
    const int size = paramEntrySize(typ);
    if (size == 0 || pos + static_cast<std::size_t>(size) > stream.size())
        return false;
    const std::uint8_t* v = stream.data() + pos + 1;
    // Resetting first clears the members of other types that an earlier decode into the same
    // record may have left.
    out = paramRecType{};
    out.typ = static_cast<TypeSet>(typ);
    out.size = size;
    switch (typ) {
    case ADRS: out.P = ddc::getU32(v); break;
    case INTG: out.I = static_cast<std::int16_t>(ddc::getU16(v)); break;
    case DISP: out.D = static_cast<std::int16_t>(ddc::getU16(v)); break;
    case MASK: out.M = ddc::getU16(v); break;
    case REA: out.R = ddc::decodeReal48(v); break;
    default: break;
    }
    return true;
}

void putParamAdrs(std::uint8_t* at, CellHandle h)
{
    at[0] = ADRS;
    ddc::putU32(at + 1, h);
}

// The caller provides 3 writable bytes and passes a type whose value is 16 bits wide. The cast
// keeps the bit pattern, so -2 is stored as 0xFFFE and readParam turns it back into -2.
void putParamInt(std::uint8_t* at, TypeSet typ, std::int16_t v)
{
    at[0] = typ;
    ddc::putU16(at + 1, static_cast<std::uint16_t>(v));
}

void putParamReal(std::uint8_t* at, const ddc::Real48Bytes& r)
{
    at[0] = REA;
    // The six bytes are copied as they are, so the constant goes through no second rounding.
    std::memcpy(at + 1, r.data(), 6);
}

double real48At(const Bytes& table, std::size_t offset)
{
    if (offset + 6 > table.size())
        return 0.0;
    return ddc::decodeReal48(table.data() + offset);
}

void setReal48At(Bytes& table, std::size_t offset, double v)
{
    // A write that does not fit is dropped without a sign to the caller, unlike setCellValue,
    // which returns false.
    if (offset + 6 > table.size())
        return;
    ddc::encodeReal48(v, table.data() + offset);
}

// ---- Cross-reference list -------------------------------------------------------------------

void CRefListType::write(ddc::RecordWriter& w) const
{
    w.pstr(Symb, 4);
    w.u32(Symbadr);
    w.pstr(HexSymb, 4);
    w.u16(HexAdr);
}

std::uint16_t VerbRecType::opcode(int i) const
{
    const std::size_t p = static_cast<std::size_t>(i) * 2;
    // The sign needs its own test: for i = -1 the sum p + 2 wraps round to 0 and would pass the
    // size comparison. The result 0 is no command number, so it marks a position outside the
    // sequence.
    if (i < 0 || p + 2 > Reihe1adr.size())
        return 0;
    return ddc::getU16(Reihe1adr.data() + p);
}

// ---- Program --------------------------------------------------------------------------------

std::uint8_t* TranslatedProgram::cell(CellHandle h)
{
    return const_cast<std::uint8_t*>(static_cast<const TranslatedProgram*>(this)->cell(h));
}

// Handle 0x0002000C means function 2, offset 12, and needs at least 18 bytes of symbol cells
// there. kNoCell carries function number 0 and so yields nullptr. The pointer refers into the
// table's own storage and must not be kept once that table is resized, replaced or cleared.
const std::uint8_t* TranslatedProgram::cell(CellHandle h) const
{
    const int fn = cellFunction(h);
    if (fn < 1 || fn > maxRegfkt)
        return nullptr;
    const Bytes& t = VerbList[static_cast<std::size_t>(fn - 1)].ASTO0adr;
    const std::size_t off = static_cast<std::size_t>(cellOffset(h));
    if (off + reallength > t.size())
        return nullptr;
    return t.data() + off;
}

double TranslatedProgram::cellValue(CellHandle h) const
{
    const std::uint8_t* c = cell(h);
    return c ? ddc::decodeReal48(c) : 0.0;
}

bool TranslatedProgram::setCellValue(CellHandle h, double v)
{
    std::uint8_t* c = cell(h);
    if (!c)
        return false;
    ddc::encodeReal48(v, c);
    return true;
}

namespace {

// The name is cut to four characters and upper-cased, while symb is taken to be upper case
// already: "pumpe" matches "PUMP", but "pum" does not because the lengths differ. Letters outside
// a to z, such as umlauts, are compared byte for byte.
bool sameSymbol(const std::string& symb, std::string_view name)
{
    const std::size_t n = std::min<std::size_t>(name.size(), 4);
    if (symb.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
        if (symb[i] != c)
            return false;
    }
    return true;
}

} // namespace

// Functions beyond Regfktanz are not searched, even if their lists are filled. When nothing is
// found, *function stays unchanged. The result points into the list's vector and becomes invalid
// when that list reallocates.
const CRefListType* TranslatedProgram::findSymbol(std::string_view name, int* function) const
{
    for (int n = 1; n <= Regfktanz && n <= maxRegfkt; ++n)
        for (const CRefListType& e : verb(n).CRefadr)
            if (sameSymbol(e.Symb, name)) {
                if (function)
                    *function = n;
                return &e;
            }
    return nullptr;
}

CRefListType* TranslatedProgram::findSymbol(std::string_view name, int* function)
{
    return const_cast<CRefListType*>(static_cast<const TranslatedProgram*>(this)->findSymbol(name, function));
}

// Handles are compared as plain numbers without checking that the cell exists, so kNoCell finds
// the first entry whose Symbadr was not set.
const CRefListType* TranslatedProgram::findCell(CellHandle h, int* function) const
{
    for (int n = 1; n <= Regfktanz && n <= maxRegfkt; ++n)
        for (const CRefListType& e : verb(n).CRefadr)
            if (e.Symbadr == h) {
                if (function)
                    *function = n;
                return &e;
            }
    return nullptr;
}

void TranslatedProgram::clear()
{
    *this = TranslatedProgram{};
}

QString tempFilePath(const QString& dir, int n)
{
    return dir + QStringLiteral("rfkt") + QString::number(n) + QStringLiteral(".tmp");
}

Bytes encodeTempFile(const VerbRecType& v)
{
    // A negative length counts as 0 for the layout, yet the header below stores it unchanged, and
    // decodeTempFile then rejects the image.
    const std::size_t aso = static_cast<std::size_t>(std::max<std::int16_t>(v.ASO1Len, 0));
    const std::size_t asto = static_cast<std::size_t>(std::max<std::int16_t>(v.ASTO1Len, 0));
    const std::size_t reihe = static_cast<std::size_t>(std::max<std::int16_t>(v.Reihe1Len, 0));
    // With ASO1Len 12, Reihe1Len 8 and ASTO1Len 6 the image has 8 + 24 + 8 + 6 + 8000 = 8046
    // bytes. Zero filling supplies whatever the blocks leave out.
    Bytes out(8 + 2 * aso + reihe + asto + kMarke1TableBytes, 0);
    std::uint8_t* p = out.data();
    ddc::putU16(p, static_cast<std::uint16_t>(v.ASO1Len));
    ddc::putU16(p + 2, static_cast<std::uint16_t>(v.ASO1Len));
    ddc::putU16(p + 4, static_cast<std::uint16_t>(v.ASTO1Len));
    ddc::putU16(p + 6, static_cast<std::uint16_t>(v.Reihe1Len));
    p += 8;
    // Each block at its length: what a table lacks stays zero.
    auto block = [&p](const Bytes& b, std::size_t len) {
        const std::size_t have = std::min(len, b.size());
        if (have > 0)
            std::memcpy(p, b.data(), have);
        p += len;
    };
    // The opcode sequence comes before the saved symbol values, although their lengths stand in
    // the opposite order in the header. decodeTempFile reads in this same order.
    block(v.ASO1adr, aso);
    block(v.ASO0adr, aso);
    block(v.Reihe1adr, reihe);
    block(v.ASTO1adr, asto);
    // Entries past maxmarke are left out and missing ones stay zero, which keeps the branch table
    // at its fixed size.
    const std::size_t marks = std::min<std::size_t>(v.marke1adr.size(), maxmarke);
    for (std::size_t i = 0; i < marks; ++i, p += kMarke1Bytes) {
        const marke1_type_rec& m = v.marke1adr[i];
        ddc::putU32(p, static_cast<std::uint32_t>(m.reihe_anz));
        ddc::putU32(p + 4, static_cast<std::uint32_t>(m.STO_anz));
        ddc::putU32(p + 8, static_cast<std::uint32_t>(m.ASO_anz));
        ddc::putU32(p + 12, static_cast<std::uint32_t>(m.neunr));
    }
    return out;
}

// The checks all come before the first assignment, so a rejected image leaves v as it was.
bool decodeTempFile(const Bytes& data, VerbRecType& v)
{
    if (data.size() < 8)
        return false;
    const std::int16_t aso = static_cast<std::int16_t>(ddc::getU16(data.data()));
    const std::int16_t aso2 = static_cast<std::int16_t>(ddc::getU16(data.data() + 2));
    const std::int16_t asto = static_cast<std::int16_t>(ddc::getU16(data.data() + 4));
    const std::int16_t reihe = static_cast<std::int16_t>(ddc::getU16(data.data() + 6));
    // Working values and symbol cells must be whole 48-bit reals, hence multiples of 6, and
    // opcodes whole 16-bit words.
    if (aso < 0 || aso != aso2 || asto < 0 || reihe < 0 || aso % reallength || asto % reallength || reihe % 2)
        return false;
    if (data.size() != 8 + 2 * static_cast<std::size_t>(aso) + static_cast<std::size_t>(reihe) +
                           static_cast<std::size_t>(asto) + kMarke1TableBytes)
        return false;
    // ASTO1Len also describes the symbol cells already in memory, so a differing length would no
    // longer fit ASTO0adr.
    if (v.symbolTablesAllocated && asto != v.ASTO1Len)
        return false;
    ddc::RecordReader r(data);
    r.skip(8);
    v.ASO1Len = aso;
    v.ASTO1Len = asto;
    v.Reihe1Len = reihe;
    v.ASO1adr = r.bytes(static_cast<std::size_t>(aso));
    v.ASO0adr = r.bytes(static_cast<std::size_t>(aso));
    v.Reihe1adr = r.bytes(static_cast<std::size_t>(reihe));
    v.ASTO1adr = r.bytes(static_cast<std::size_t>(asto));
    v.marke1adr.assign(maxmarke, marke1_type_rec{});
    for (marke1_type_rec& m : v.marke1adr) {
        m.reihe_anz = r.i32();
        m.STO_anz = r.i32();
        m.ASO_anz = r.i32();
        m.neunr = r.i32();
    }
    // The parameter stream, symbol cells, cross-reference list and their flag are not part of the
    // image and stay untouched.
    v.runTablesAllocated = true;
    return true;
}

bool TranslatedProgram::SaveVerbList(int n, const QString& dir, QString* error)
{
    const QString path = tempFilePath(dir, n);
    const Bytes data = encodeTempFile(verb(n));
    const QByteArray native = QFile::encodeName(path);
    // The file of an earlier translation is written over in place: creating a file anew costs the
    // file system far more than the write. Anything but a plain file of its own (a link, a
    // folder, a file with further names) is replaced by a new file instead.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    struct stat st = {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        ::unlink(native.constData());
        // O_EXCL makes the open fail if the name still exists, for instance when a folder could
        // not be unlinked.
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // st may still hold the size of the replaced file; zero keeps the shortening step below
        // from running on the new one.
        st.st_size = 0;
    }
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < data.size() && err == 0) {
            // A write may take fewer bytes than asked, so the loop continues at done. An
            // interrupted call is repeated, and a result of 0 becomes EIO so that the loop ends.
            const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                err = w < 0 ? errno : EIO;
            else
                done += static_cast<std::size_t>(w);
        }
        // A longer old file loses its rest (never cut to nothing, which would make the file
        // system write it out at once).
        if (err == 0 && st.st_size > static_cast<off_t>(data.size()) && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0)
            err = errno;
        // An error from close is reported when the writes succeeded; an earlier error keeps
        // precedence.
        if (::close(fd) != 0 && err == 0 && errno != EINTR)
            err = errno;
    }
    if (err != 0) {
        if (error)
            *error = QStringLiteral("Die tempor\u00e4re Datei %1 kann nicht geschrieben werden (%2).")
                         .arg(path, QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    return true;
}

void removeTempFiles(const QString& dir, int from)
{
    // Starting at 4 covers functions 4 to 10; a start below 1 is raised to 1, and one above 10
    // does nothing.
    for (int n = std::max(from, 1); n <= maxRegfkt; ++n)
        ::unlink(QFile::encodeName(tempFilePath(dir, n)).constData());
}

void TranslatedProgram::ReleaseSIMTabROM(const QString& dir)
{
    // Every descriptor, not only 1..Regfktanz: a translation that failed part-way may have tables
    // and files of functions beyond the count it had reached.
    removeTempFiles(dir, 1);
    // Pointers obtained earlier from cell, findSymbol or findCell are invalid after this.
    clear();
}

} // namespace zeptor
