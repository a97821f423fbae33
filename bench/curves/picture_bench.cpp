// Reading a full picture (16 curves x 1200 samples) and writing it back.
#include "common/picturefile.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>
#include <vector>

namespace {

struct FullPicture {
    QStringList names;
    std::vector<std::int32_t> values = std::vector<std::int32_t>(1200 * 16);
    QByteArray text;

    FullPicture()
    {
        for (int i = 1; i <= 16; ++i)
            names << QStringLiteral("K%1").arg(i);
        std::mt19937 rng(1);
        std::uniform_int_distribution<std::int32_t> v(-9999999, 9999999); // up to 9999.999
        for (auto& x : values)
            x = v(rng);
        text = ddc::formatPictureMilli(names, 1200, values.data());
    }
};

const FullPicture& picture()
{
    static const FullPicture p;
    return p;
}

void BM_ReadFullPicture(benchmark::State& state)
{
    const FullPicture& p = picture();
    std::vector<std::int32_t> out(1200 * 16);
    for (auto _ : state) {
        const ddc::PictureNames header = ddc::parsePictureNames(p.text);
        ddc::PictureBlockRequest q;
        q.columnCount = header.columnCount;
        for (int c = 0; c < q.columnCount; ++c)
            q.target[static_cast<std::size_t>(c)] = c;
        const ddc::PictureBlock b = ddc::readPictureBlock(p.text, q, out.data());
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.text.size());
}
BENCHMARK(BM_ReadFullPicture);

void BM_WriteFullPicture(benchmark::State& state)
{
    const FullPicture& p = picture();
    for (auto _ : state) {
        QByteArray t = ddc::formatPictureMilli(p.names, 1200, p.values.data());
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * p.text.size());
}
BENCHMARK(BM_WriteFullPicture);

} // namespace
