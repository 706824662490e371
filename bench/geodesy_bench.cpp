// Cost of one call of the core conversions.
#include <benchmark/benchmark.h>

#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "geodesy/transverse_mercator.h"

namespace korimba {
namespace {

const TmZone kZone56{6378137.0, 0.006694380035512838, 0.9996, 153.0, 500000.0, 10000000.0};

void BM_TmForward(benchmark::State& state) {
    double lat = -0.59;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tmForward(kZone56, lat, 2.65));
        lat += 1e-12;
    }
}
BENCHMARK(BM_TmForward);

void BM_TmInverse(benchmark::State& state) {
    double northing = 6250000.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tmInverse(kZone56, 334000.0, northing));
        northing += 1e-6;
    }
}
BENCHMARK(BM_TmInverse);

void BM_Agd66ToGda94(benchmark::State& state) {
    double lat = -33.8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(agd66ToGda94(lat, 151.2));
        lat += 1e-12;
    }
}
BENCHMARK(BM_Agd66ToGda94);

void BM_Gda94ToWgs84AtEpoch(benchmark::State& state) {
    double lat = -33.8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gda94ToWgs84(lat, 151.2, 2026.5, kItrf2008));
        lat += 1e-12;
    }
}
BENCHMARK(BM_Gda94ToWgs84AtEpoch);

}  // namespace
}  // namespace korimba

BENCHMARK_MAIN();
