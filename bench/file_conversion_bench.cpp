// Whole files of a million 4-field lines through the file conversion engine, one core: lines per
// second (items_per_second) with formulas only, with a height field through a full-size
// geoid grid, and with an NTv2 grid shift made in blocks through PROJ's array transformation
// (and point by point, for comparison). The input files and grids are written to a temporary
// folder on first use and removed at exit.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "fileconv/file_conversion.h"
#include "full_size_geoid.h"
#include "full_size_shift_grid.h"
#include "grids/geoid.h"
#include "grids/proj_grid_shift.h"

namespace korimba {
namespace {

constexpr int kLines = 1000000;

class Workspace {
  public:
    Workspace() {
        char name[] = "/tmp/korimba-file-bench-XXXXXX";
        const char* made = ::mkdtemp(name);
        folder_ = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~Workspace() {
        if (folder_ != "/tmp/") {
            std::filesystem::remove_all(folder_);
        }
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& folder() const { return folder_; }
    std::string file(const char* name) const { return folder_ + name; }

    // "id,easting,northing,code" in zone 56, or "id,easting,northing,height".
    std::string points(bool heights) {
        const std::string path = file(heights ? "heights.csv" : "points.csv");
        if (!std::filesystem::exists(path)) {
            std::FILE* f = std::fopen(path.c_str(), "w");
            std::mt19937_64 random(7);
            std::uniform_real_distribution<double> e(250000.0, 750000.0);
            std::uniform_real_distribution<double> n(6000000.0, 6700000.0);
            std::uniform_real_distribution<double> h(0.0, 2000.0);
            for (int i = 0; i < kLines; ++i) {
                const double easting = e(random);
                const double northing = n(random);
                if (heights) {
                    std::fprintf(f, "%d,%.3f,%.3f,%.3f\n", i, easting, northing, h(random));
                } else {
                    std::fprintf(f, "%d,%.3f,%.3f,P%d\n", i, easting, northing, i);
                }
            }
            std::fclose(f);
        }
        return path;
    }
    void geoid() {
        if (!std::filesystem::exists(file(kAusGeoid2020File))) {
            bench::writeFullSizeGeoid(file(kAusGeoid2020File));
        }
    }
    void shiftGrid() {
        if (!std::filesystem::exists(file(kAgd66GridFile))) {
            bench::writeFullSizeShiftGrid(file(kAgd66GridFile));
        }
    }

  private:
    std::string folder_;
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

struct BenchHost : FileConversionHost {
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates&) override {
        return InvalidLineAnswer::ContinueAndKeepChecking;
    }
    void tell(const std::string&) override {}
};

// The shifts one point at a time: the array form left to its default.
class OnePointShifter : public GridShifter {
  public:
    explicit OnePointShifter(GridShifter& real) : real_(real) {}
    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override {
        return real_.applyAgdGridShift(latitude, longitude, out, from, to, gridUsed);
    }
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override {
        return real_.applyGda2020GridShift(latitude, longitude, out, from, to, gridUsed);
    }

  private:
    GridShifter& real_;
};

FileConversionSetup setupOf(const std::string& path, bool heights) {
    FileConversionSetup s;
    s.inputPath = path;
    s.fieldCount = 4;
    s.xField = FieldChoice::number(1);
    s.yField = FieldChoice::number(2);
    s.decimalPlaces = 6;  // the dialog's choice for latitudes and longitudes
    s.swapOutputOrder = true;
    if (heights) {
        s.heightField = FieldChoice::number(3);
        s.heightDecimals = 3;
    }
    return s;
}

void convertAll(benchmark::State& state, const FileConversionSetup& setup,
                const FileConversion& conversion, const FileConversionServices& services) {
    const std::string output = workspace().file("out.csv");
    for (auto _ : state) {
        BenchHost host;
        const FileConversionOutcome r = convertFile(setup, conversion, output, host, services);
        if (!r.completed()) {
            state.SkipWithError("the conversion failed");
            return;
        }
        benchmark::DoNotOptimize(r.dataLines);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// GDA94 zone 56 to WGS84 decimal degrees at an epoch: Transverse Mercator and the 14-parameter
// Helmert set.
void BM_FileFormulasOnly(benchmark::State& state) {
    FileConversion c;
    c.settings.inputDatum = DatumId::GDA94;
    c.settings.outputDatum = DatumId::WGS84;
    c.settings.epoch = 2026.5;
    c.inputType = CoordType::EastingNorthing;
    c.outputType = CoordType::DecimalDegrees;
    convertAll(state, setupOf(workspace().points(false), false), c, {});
}
BENCHMARK(BM_FileFormulasOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// GDA2020 zone 56 to decimal degrees with ellipsoidal heights made AHD through a full-size
// AUSGeoid2020-like grid, loaded whole once per file.
void BM_FileHeightField(benchmark::State& state) {
    workspace().geoid();
    GeoidGrids geoid(GridFolders{workspace().folder()}, nullptr);
    FileConversion c;
    c.settings.inputDatum = DatumId::GDA2020;
    c.settings.outputDatum = DatumId::GDA2020;
    c.settings.heights.input = HeightType::EllipsoidalHeight;
    c.settings.heights.output = HeightType::AhdHeight;
    c.inputType = CoordType::EastingNorthing;
    c.outputType = CoordType::DecimalDegrees;
    convertAll(state, setupOf(workspace().points(true), true), c, {nullptr, &geoid});
}
BENCHMARK(BM_FileHeightField)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// AGD66 zone 56 to GDA94 decimal degrees through a full-size NTv2 grid: in blocks (arg 1) or
// point by point (arg 0).
void BM_FileAgd66GridShift(benchmark::State& state) {
    workspace().shiftGrid();
    ProjGridShifter proj(GridFolders{workspace().folder()});
    OnePointShifter onePoint(proj);
    FileConversion c;
    c.settings.inputDatum = DatumId::AGD66;
    c.settings.outputDatum = DatumId::GDA94;
    c.settings.allowGridShift = true;
    c.inputType = CoordType::EastingNorthing;
    c.outputType = CoordType::DecimalDegrees;
    GridShifter* shifter = state.range(0) != 0 ? static_cast<GridShifter*>(&proj) : &onePoint;
    convertAll(state, setupOf(workspace().points(false), false), c, {shifter, nullptr});
}
BENCHMARK(BM_FileAgd66GridShift)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace korimba

BENCHMARK_MAIN();
