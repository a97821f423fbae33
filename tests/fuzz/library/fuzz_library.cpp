// The library reader and the parameter-set reader. The first byte selects: even, the rest is a
// library "MAIN.LIB" (read with a fixed set file for it); odd, the rest is the set file "MAIN.pms"
// of a fixed library. A library may name "SUB.LIB", which names "MAIN.LIB" back.
// Besides crashes: the reader and the merge must count the same placeholders, every place must
// hold a parameter of a set in range, every page must lay out, and a set that loaded must read
// back to the same values after it is saved.

#include "common/dialogs.h"
#include "zeptor/library/libwindow.h"
#include "zeptor/library/pmsfile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts with the line of the broken invariant, so a finding says which one it broke.
void checkAt(bool ok, int line)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_library: invariant at line %d broken\n", line);
        std::abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

class Silent : public ddc::DialogSeam {
public:
    int message(const ddc::Message& m) override { return ddc::firstButton(m.buttons); }
    QString openFile(const ddc::FileRequest&) override { return {}; }
    QString saveFile(const ddc::FileRequest&) override { return {}; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const ddc::InputRequest&) override { return std::nullopt; }
};

const QByteArray kFixedLibrary = "{MAIN}\r\n!; {#2} Titel\r\n%B{0,B,1,1}X %I{0,I,1,2} %R{2,R,1,3}\r\n%r{0.5,r,1,4}\r\n%E1{0,E,2,1}\r\n"
                                 "%E2{0,E,2,1}\r\n%K{0,K,2,2}\r\n%N{0,I,x,1}\r\n";
const QByteArray kFixedPms = "!; [ DDC-Pms V2.0 ]\r\nMAIN\r\n  \r\n7\r\n1.5\r\n2,5\r\n";

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir tmp;
    static Silent silent;
    ddc::setDialogs(&silent);
    if (size < 1)
        return 0;
    const QString dir = tmp.path() + QLatin1Char('/');
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool pmsMode = data[0] & 1;
    write(dir + "MAIN.LIB", pmsMode ? kFixedLibrary : rest);
    write(dir + "SUB.LIB", "{SUB}\r\n%S{0,E,2,1}\r\n!;{MAIN.LIB;}\r\n");
    write(dir + "MAIN.pms", pmsMode ? rest : kFixedPms);
    QFile::remove(dir + "MAIN.pm~");

    zeptor::Pelk1glb g;
    g.CurrentDir = dir;
    g.Simfile = dir + "MAIN.DDT";
    zeptor::LibraryWindow w(g);
    w.FormCreate();
    bool whole = true;
    try {
        w.ReadLib(dir + "MAIN.LIB");
    } catch (const zeptor::LibraryError&) {
        whole = false;
    }
    for (int p = 1; p <= zeptor::maxside; ++p)
        for (int k = 1; k <= zeptor::maxplace; ++k)
            if (const zeptor::TParameter* q = w.places[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)]) {
                check(q->sideNr == p && q->placeNr == k);
                bool owned = false;
                for (const auto& s : w.FileList)
                    owned = owned || q->owner == s.get();
                check(owned);
            }
    check(w.tempside >= 0 && w.tempside <= zeptor::maxside);
    if (whole)
        for (const auto& s : w.FileList) {
            int n = -1;
            zeptor::mergeLibrary(s->libraryBytes, {}, &n);
            check(n == s->count());
        }
    if (!w.FileList.empty())
        w.FileList[0]->pmsname = "MAIN.pms";
    w.LoadAllPms();
    for (int p = 1; p <= zeptor::maxside; ++p)
        w.ShowPage(p, 0.75, 600);

    for (const auto& s : w.FileList) {
        if (!s->hasValues || zeptor::isNewPmsName(s->pmsname))
            continue;
        std::vector<QString> before;
        for (const auto& p : s->params)
            before.push_back(p->wert);
        check(w.filesave(*s));
        check(w.ReadPms(*s).kind == zeptor::PmsReadResult::Ok);
        for (std::size_t i = 0; i < before.size(); ++i)
            check(s->params[i]->wert == before[i]);
    }
    if (whole)
        w.Verbinden(false);
    return 0;
}
