// The readers of the code generator's text files and the code image for an arbitrary target
// record. The first byte selects: 0 listing ".REF", 1 control file ".ko<c>", 2 channel template
// "PELK.PR<c>", 3 "Kanstop.ddt", 4 channel overview ".ko0", 5 and above a target record of 558
// bytes (zero-filled when shorter) for which a fixed translated program is generated; besides
// crashes, what is read must be consistent with what is written back.

#include "common/records.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/codegen/codeimage.h"
#include "zeptor/codegen/reffile.h"
#include "zeptor/codegen/sidefiles.h"
#include "zeptor/translator/translator.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Program {
    QTemporaryDir tmp;
    zeptor::Pelk1glb g;
    zeptor::Translator tr{g};
    Program()
    {
        const QString dir = tmp.path() + QLatin1Char('/');
        QFile f(dir + QStringLiteral("MAIN.DDT"));
        check(f.open(QIODevice::WriteOnly));
        f.write("EING;A;0.5\r\nPVE;L1;1.0\r\nI;2.0;0.25\r\nPSUM;A\r\nLD;3;2\r\n#M;L1\r\nAUSG;KP1;-1.5\r\nNOT\r\n"
                "ENDE;0.1\r\nEIDA;31.5\r\nGP;1;2;0.5;2.0;4.0;1.0;3.0;2.0\r\nENDE;0\r\nSTOP\r\n");
        f.close();
        g.CurrentDir = dir;
        g.Simfile = dir + QStringLiteral("MAIN.DDT");
        g.SIMKey = 'M';
        g.process_flg = zeptor::MS;
        g.CGen_aktiv = 1;
        check(tr.run() == zeptor::TranslationStatus::Succeeded);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zeptor;
    if (size == 0)
        return 0;
    const int mode = data[0];
    const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (mode) {
    case 0:
        for (const CRefListType& e : parseListing(text)) {
            check(e.Symb.size() <= 4 && e.HexSymb.size() <= 4 && e.Symbadr == kNoCell);
            std::uint16_t v = 0;
            check(e.HexAdr == (HEXtoDez(e.HexSymb, v) ? v : 0));
        }
        break;
    case 1:
        for (const ControlBlock& b : readControlFile(text)) {
            check(isControlDateLine(b.dateLine));
            check(!controlValuesChanged(b, b));
        }
        break;
    case 2:
        check(readChannelTemplate(text).size() <= static_cast<std::size_t>(kMaxChannelLabels));
        break;
    case 3:
        for (const std::string& n : readGroupNames(text))
            check(n.size() <= 20);
        break;
    case 4: {
        const auto lines = parseChannelOverview(text);
        const QByteArray out = channelOverviewText(lines);
        check(parseChannelOverview(out) == lines);
        break;
    }
    default: {
        static const std::unique_ptr<Program> p = std::make_unique<Program>();
        ddc::Bytes rec(data + 1, data + size);
        rec.resize(TZielSystType::kSize, 0);
        ddc::RecordReader r(rec);
        const TZielSystType t = TZielSystType::read(r);
        CodeImage img;
        const int slotCount = 1 + mode % 10;
        if (buildCodeImage(p->tr.program(), t, slotCount, img, nullptr)) {
            check(checkTarget(t).isEmpty());
            check(img.bytes.size() >= static_cast<std::size_t>(img.connectionSize));
            check(img.symbolAddresses.size() == 2);
            const QByteArray listing = buildListing(p->tr.program(), t, img, p->g.Simfile);
            check(parseListing(listing).size() == 2);
        }
        break;
    }
    }
    return 0;
}
