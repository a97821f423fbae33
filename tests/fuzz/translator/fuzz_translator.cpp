// The translator on arbitrary sources. The input is split at zero bytes into the run file
// "MAIN.DDT" and the files "A.DDT", "sub/B.DDT" and "C.DDT" that it may include. A first byte
// below 16 selects the mode (bit 0: for the controller, bit 1: value limiting, bit 2: cancel
// after a number of steps given by bit 3). Besides crashes, a translation that succeeds must
// leave tables that the code generator and the engine can walk.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Turns one input into a small source tree, translates it and checks the outcome. The entry point
// takes an optional mode byte, cuts the rest into files with put, and runs the translator either
// in one go or step by step with a cancel. On success checkProgram walks the tables of every
// function; otherwise the error flag must be set and no function may remain. The directory is
// shared by all inputs, so each run must overwrite or remove all four files.
void put(const QString& path, const char* data, std::size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data, static_cast<qint64>(size));
}

// Unlike assert, abort still fires when NDEBUG is defined.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every table of every function is consistent with its lengths and its references.
void checkProgram(const zeptor::TranslatedProgram& p)
{
    using namespace zeptor;
    // Functions are numbered from 1, so the count itself is a valid index.
    check(p.Regfktanz <= maxRegfkt);
    for (int n = 1; n <= p.Regfktanz; ++n) {
        const VerbRecType& v = p.verb(n);
        check(v.runTablesAllocated && v.symbolTablesAllocated);
        check(static_cast<int>(v.STO1adr.size()) == v.STO1Len && v.STO1Len <= kMaxTableBytes);
        check(static_cast<int>(v.ASTO0adr.size()) == v.ASTO1Len && v.ASTO1adr.size() == v.ASTO0adr.size());
        check(static_cast<int>(v.ASO1adr.size()) == v.ASO1Len && v.ASO0adr.size() == v.ASO1adr.size());
        check(static_cast<int>(v.Reihe1adr.size()) == v.Reihe1Len && v.Reihe1Len >= 2);
        check(v.CRefLen == static_cast<int>(v.CRefadr.size()) * CRefListLength);
        check(v.ASTO1Len == static_cast<int>(v.CRefadr.size()) * reallength);
        // The opcode list ends with 49, and two bytes plus a multiple of four gives lengths such
        // as 2, 6 or 10.
        check(v.opcode(v.opcodeCount() - 1) == 49 && (v.Reihe1Len - 2) % 4 == 0);
        int pve = 0;
        for (int i = 0; i < v.opcodeCount(); ++i) {
            const int w = v.opcode(i);
            check(w >= 1 && (w <= 44 || w == 49));
            pve += w == 17;
        }
        // A cross reference must point to a cell of its own function, while an address parameter
        // below may also name a cell of a lower-numbered one.
        for (const CRefListType& e : v.CRefadr)
            check(cellFunction(e.Symbadr) == n && p.cell(e.Symbadr) != nullptr && !e.Symb.empty() && e.Symb.size() <= 4);
        // Parameter records vary in size, so each one read gives the step to the next. A record
        // that cannot be read before the end aborts.
        std::size_t pos = 0;
        paramRecType e;
        while (pos < v.STO1adr.size()) {
            check(readParam(v.STO1adr, pos, e));
            if (e.typ == ADRS)
                check(p.cell(e.P) != nullptr && cellFunction(e.P) <= n && p.findCell(e.P) != nullptr);
            pos += static_cast<std::size_t>(e.size);
        }
        // One mark belongs to each opcode 17 counted above; with three of them, neunr must lie
        // between 2 and 4.
        for (int i = 0; i < pve; ++i) {
            const marke1_type_rec& m = v.marke1adr[static_cast<std::size_t>(i)];
            check(m.STO_anz >= 0 && m.STO_anz <= v.STO1Len);
            check(m.reihe_anz >= 0 && m.reihe_anz < v.Reihe1Len);
            check(m.ASO_anz >= 0 && m.ASO_anz <= v.ASO1Len && m.neunr >= 2 && m.neunr <= pve + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    // QFile creates no directories, so the subdirectory must exist before the third file is
    // written.
    static const bool made = QDir().mkpath(base + QStringLiteral("sub"));
    (void)made;

    int mode = 0;
    // A mode of 6 means simulation with value limiting and a cancel after one step; 13 means
    // controller and a cancel after three.
    if (size > 0 && data[0] < 16) {
        mode = data[0];
        ++data;
        --size;
    }
    static const char* names[] = {"MAIN.DDT", "A.DDT", "sub/B.DDT", "C.DDT"};
    const char* p = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    int part = 0;
    // The end test comes first so that p[size] is never read. Bytes "x", zero, "y" give MAIN.DDT
    // "x" and A.DDT "y"; zeros in the fourth part stay in its text.
    for (std::size_t i = 0; i <= size && part < 4; ++i) {
        if (i == size || (p[i] == '\0' && part < 3)) {
            put(base + QString::fromLatin1(names[part]), p + start, i - start);
            ++part;
            start = i + 1;
        }
    }
    // Files left by an earlier input could otherwise still be included, and a finding would not
    // replay alone.
    for (; part < 4; ++part)
        QFile::remove(base + QString::fromLatin1(names[part]));

    zeptor::Pelk1glb g;
    g.CurrentDir = base;
    g.Simfile = base + QStringLiteral("MAIN.DDT");
    g.SIMKey = (mode & 1) ? 'M' : 'S';
    g.process_flg = (mode & 1) ? zeptor::MS : zeptor::SIM;
    g.CGen_aktiv = 1;
    g.aktwbegr = (mode & 2) != 0;
    zeptor::Translator tr(g);
    zeptor::TranslationStatus st;
    if (mode & 4) {
        int steps = (mode & 8) ? 3 : 1;
        if (tr.begin())
            while (tr.step())
                if (--steps == 0)
                    tr.cancel();
        st = tr.status();
    } else {
        st = tr.run();
    }
    if (st == zeptor::TranslationStatus::Succeeded) {
        check(!g.TransErrFlg && g.pass == 3);
        checkProgram(tr.program());
    } else {
        check(g.TransErrFlg && tr.program().Regfktanz == 0);
        check(st != zeptor::TranslationStatus::Failed || (tr.error().number >= 0 && tr.error().number <= 29));
        if (st == zeptor::TranslationStatus::Failed && tr.error().number > 0)
            check(tr.error().line >= 1 && tr.error().column >= 1 && !tr.error().text.isEmpty());
    }
    return 0;
}
