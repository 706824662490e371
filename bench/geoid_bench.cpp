// Geoid height lookups on a full-size (280 MB) synthetic AUSGeoid2020 grid, written to a
// temporary folder for the run and removed after it. KORIMBA_SKIP_FULL_SIZE_GEOID=1 skips it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "full_size_geoid.h"
#include "grids/geoid.h"

namespace korimba {
namespace {

std::string folder;  // with a trailing separator

// Positions spread over the box of the mainland and Tasmania, a new one each call.
struct Positions {
    std::uint32_t state = 12345;
    GeoPoint next() {
        state = state * 1664525u + 1013904223u;
        const double u = (state >> 8) / 16777216.0;
        state = state * 1664525u + 1013904223u;
        const double v = (state >> 8) / 16777216.0;
        return {-44.0 + 34.0 * u, 113.0 + 41.0 * v};
    }
};

// One height conversion of the main window: GDA94 ellipsoidal to GDA2020 AHD, the grid opened
// for the lookup and released after it (keepLoaded false, reload true).
void BM_MainWindowHeightCorrection(benchmark::State& state) {
    GeoidGrids grids(GridFolders{folder}, nullptr);
    const HeightSettings settings{true, false};
    Positions positions;
    for (auto _ : state) {
        const GeoPoint p = positions.next();
        benchmark::DoNotOptimize(grids.heightCorrection(settings, false, true, p, p, DatumId::GDA94,
                                                        HeightType::EllipsoidalHeight,
                                                        DatumId::GDA2020, HeightType::AhdHeight));
    }
}
BENCHMARK(BM_MainWindowHeightCorrection)->Unit(benchmark::kMillisecond);

// One lookup on a grid kept in memory (keepLoaded true, loaded once before the loop).
void BM_KeptGridLookup(benchmark::State& state) {
    GeoidGrids grids(GridFolders{folder}, nullptr);
    double n = 0.0;
    grids.geoidSeparation2020(true, true, false, -30.0, 140.0, n);
    Positions positions;
    for (auto _ : state) {
        const GeoPoint p = positions.next();
        grids.geoidSeparation2020(true, false, false, p.latitude, p.longitude, n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_KeptGridLookup);

// One lookup on a kept grid that reads its nodes from the file on demand.
void BM_KeptOnDemandLookup(benchmark::State& state) {
    GeoidGrids grids(GridFolders{folder}, nullptr);
    grids.setOnDemandLookupLimit(std::numeric_limits<long>::max());
    double n = 0.0;
    grids.geoidSeparation2020(true, true, false, -30.0, 140.0, n);
    Positions positions;
    for (auto _ : state) {
        const GeoPoint p = positions.next();
        grids.geoidSeparation2020(true, false, false, p.latitude, p.longitude, n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_KeptOnDemandLookup);

// Reading the whole file into memory, as a kept grid does once.
void BM_WholeLoad(benchmark::State& state) {
    for (auto _ : state) {
        Outcome<NTv2GridPtr> grid = loadNTv2Grid(folder + kAusGeoid2020File);
        benchmark::DoNotOptimize(grid ? grid->get() : nullptr);
    }
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korimba

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* skip = std::getenv("KORIMBA_SKIP_FULL_SIZE_GEOID"); skip && *skip == '1') {
        std::puts("geoid_bench: skipped (KORIMBA_SKIP_FULL_SIZE_GEOID=1)");
        return 0;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korimba-geoid-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("geoid_bench: mkdtemp");
        return 1;
    }
    korimba::folder = pattern + "/";
    int status = 0;
    if (!korimba::bench::writeFullSizeGeoid(korimba::folder + korimba::kAusGeoid2020File)) {
        std::fprintf(stderr, "geoid_bench: cannot write the grid in %s\n", pattern.c_str());
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}
