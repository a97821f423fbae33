// Code image and cross-reference listing of the largest legal program: ten controller functions,
// each a file of 400 lines (the run file and nine nested includes) whose parameter stream fills
// about 90 % of its 32767 bytes - symbols, references to symbols of the first function, forward
// branches and working values (I9.DDT, the deepest include, is function 1). The target has 4-byte addresses and relative calls, so every call
// and every address goes through the address arithmetic. Also reading such a listing back.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/codegen/codeimage.h"
#include "zeptor/codegen/reffile.h"
#include "zeptor/translator/translator.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kFunctions = 10;
constexpr int kLines = 400;

std::string code(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = digits[n % 36];
        n /= 36;
    }
    return s;
}

void writeProgram(const QString& dir)
{
    // The deepest include is read first: it holds controller function 1 and B000.
    int sym = 0;
    for (int f = kFunctions - 1; f >= 0; --f) {
        std::string text;
        for (int l = 1; l <= kLines; ++l) {
            std::string line;
            if (l == 1 && f + 1 < kFunctions) {
                line = "#I;I" + std::to_string(f + 1) + ".DDT";
            } else if (l == kLines) {
                line = f == 0 ? "ENDE;0.1 STOP" : "ENDE;0.1";
            } else {
                // 75 parameter bytes per line: two new symbols, a branch over a working value
                // and a reference.
                const std::string b = code(sym++), c = code(sym++);
                line = "GRWM;1;-1;B" + b + " GRWM;1;-1;C" + c + " PVE;L" + b + ";0.5 I;0.5;0.25 PSUM;B" +
                       (l % 2 ? b : "000") + " #M;L" + b;
            }
            if (line.size() > 80)
                throw std::logic_error("line longer than 80 characters: " + line);
            text += line + "\r\n";
        }
        QFile out(dir + (f == 0 ? QStringLiteral("MAIN.DDT") : QStringLiteral("I%1.DDT").arg(f)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            throw std::runtime_error("cannot write the benchmark program");
    }
}

zeptor::TZielSystType target()
{
    zeptor::TZielSystType t;
    t.name = "BENCH_32";
    t.JMPCoden = 1;
    t.JMPCode[0] = 0xE9;
    t.CallCoden = 1;
    t.CallCode[0] = 0xE8;
    t.RetCoden = 1;
    t.RetCode[0] = 0xC3;
    t.AdrArt = 0;
    t.Adrn = 4;
    t.Adr = {259, 258, 257, 256};
    t.Integern = 2;
    t.Integerf = {257, 256};
    t.Pointern = 4;
    t.Pointerf = {259, 258, 257, 256};
    t.ModulAdrn = 4;
    t.ModulAdrf = {259, 258, 257, 256};
    t.Realf = 1;
    t.NUARN = 2;
    t.TimeINC = 1000;
    t.VerbAdr = {0x00, 0x01, 0x00, 0x00};
    t.AnwRAM = {0x00, 0x08, 0x00, 0x00};
    for (std::size_t k = 0; k < t.ModulAdr.size(); ++k)
        t.ModulAdr[k] = {0x00, 0x00, static_cast<std::uint8_t>(k + 1), 0x00};
    return t;
}

struct Program {
    QTemporaryDir tmp;
    zeptor::Pelk1glb g;
    zeptor::Translator tr{g};
    Program()
    {
        const QString dir = tmp.path() + QLatin1Char('/');
        writeProgram(dir);
        g.CurrentDir = dir;
        g.Simfile = dir + QStringLiteral("MAIN.DDT");
        g.SIMKey = 'M';
        g.process_flg = zeptor::MS;
        g.CGen_aktiv = 1;
        if (tr.run() != zeptor::TranslationStatus::Succeeded || tr.program().Regfktanz != kFunctions)
            throw std::runtime_error("translation failed: " + tr.error().message().toStdString());
    }
};

void BM_ImageAndListingOfTheLargestProgram(benchmark::State& state)
{
    Program p;
    const zeptor::TZielSystType t = target();
    std::size_t stream = 0, symbols = 0;
    for (int f = 1; f <= kFunctions; ++f) {
        stream += p.tr.program().verb(f).STO1adr.size();
        symbols += p.tr.program().verb(f).CRefadr.size();
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        zeptor::CodeImage img;
        QString error;
        if (!zeptor::buildCodeImage(p.tr.program(), t, kFunctions, img, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        const QByteArray listing = zeptor::buildListing(p.tr.program(), t, img, p.g.Simfile);
        bytes = img.bytes.size() + static_cast<std::size_t>(listing.size());
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["image+listing bytes"] = static_cast<double>(bytes);
    state.counters["parameter bytes"] = static_cast<double>(stream);
    state.counters["symbols"] = static_cast<double>(symbols);
}
BENCHMARK(BM_ImageAndListingOfTheLargestProgram)->Unit(benchmark::kMillisecond);

void BM_ReadListingOfTheLargestProgram(benchmark::State& state)
{
    Program p;
    const zeptor::TZielSystType t = target();
    zeptor::CodeImage img;
    if (!zeptor::buildCodeImage(p.tr.program(), t, kFunctions, img, nullptr))
        throw std::runtime_error("image failed");
    const QByteArray listing = zeptor::buildListing(p.tr.program(), t, img, p.g.Simfile);
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto list = zeptor::parseListing(listing);
        entries = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadListingOfTheLargestProgram)->Unit(benchmark::kMillisecond);

} // namespace
