// Real48 conversions per second, one core.
#include "common/real48.h"

#include <benchmark/benchmark.h>

#include <vector>

// The samples are 0.371 i - 757.76, from -757.76 to 761.485, so both signs occur. The line crosses
// zero between i = 2042 (-0.178) and i = 2043 (0.193), so no sample is exactly zero.
static std::vector<double> values()
{
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i)
        v.push_back((i - 2048) * 0.37 + 1e-3 * i);
    return v;
}

static void BM_Real48Encode(benchmark::State& state)
{
    const auto v = values();
    std::uint8_t out[6];
    for (auto _ : state) {
        for (double d : v) {
            ddc::encodeReal48(d, out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}
BENCHMARK(BM_Real48Encode);

static void BM_Real48Decode(benchmark::State& state)
{
    const auto v = values();
    std::vector<ddc::Real48Bytes> enc;
    // Encoded ahead of the timed loop, so that only decoding is measured.
    for (double d : v)
        enc.push_back(ddc::encodeReal48(d));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& b : enc)
            sum += ddc::decodeReal48(b.data());
        // The sum uses every decoded value; without it the compiler could drop the decoding.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(enc.size()));
}
BENCHMARK(BM_Real48Decode);
