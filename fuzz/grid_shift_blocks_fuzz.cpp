// The grid shifts of a file conversion made ahead a block at a time (PROJ's array form, served
// by the block shifter) against the same file converted point by point (the one-point form):
// the two outputs must be byte-identical. PROJ works on small NTv2 files written at start-up by
// the tests' grid writer, a parent grid with a nested sub-grid, under the three names the
// program looks for. The array form is also compared with the one-point form directly.
//
// Input: byte 0 picks the datum pair (among the four datums the grids join) and byte 1 the
// output type (bit 0: eastings and northings, else decimal degrees); then four bytes a point,
// two for the latitude and two for the longitude over a region larger than the grids. A point
// whose first byte is 0xFF repeats the one before, 0xFE is an empty line and 0xFD a line without
// numbers, so that the block holds requests the shifter did not make ahead.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fileconv/file_conversion.h"
#include "fuzz_check.h"
#include "grids/proj_grid_shift.h"
#include "support/ntv2_writer.h"

namespace {

using namespace korimba;

// The lines of the first block, which the conversion makes point by point while it learns the
// route's shift from the first data line; the block shifter serves from the second block on.
constexpr int kFirstBlockLines = 4096;

std::string folder;
std::unique_ptr<ProjGridShifter> shifter;

// The one-point form only: every shift of the block goes to PROJ as it comes.
class PointByPoint : public GridShifter {
  public:
    explicit PointByPoint(GridShifter& s) : s_(s) {}
    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override {
        return s_.applyAgdGridShift(latitude, longitude, out, from, to, gridUsed);
    }
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override {
        return s_.applyGda2020GridShift(latitude, longitude, out, from, to, gridUsed);
    }

  private:
    GridShifter& s_;
};

class Host : public FileConversionHost {
  public:
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates&) override {
        return InvalidLineAnswer::ContinueAndKeepChecking;
    }
    void tell(const std::string&) override {}
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string convert(const std::string& input, const std::string& output,
                    const FileConversion& conversion, GridShifter& through) {
    FileConversionSetup setup;
    setup.inputPath = input;
    setup.delimiter = DelimiterKind::Comma;
    setup.fieldCount = 3;
    setup.xField = FieldChoice::number(0);
    setup.yField = FieldChoice::number(1);
    setup.decimalPlaces = 15;
    setup.initialised = true;
    Host host;
    FileConversionServices services;
    services.shifter = &through;
    const FileConversionOutcome outcome = convertFile(setup, conversion, output, host, services);
    FUZZ_CHECK(outcome.completed());
    return readAll(output);
}

constexpr DatumId kDatums[] = {DatumId::AGD66, DatumId::AGD84, DatumId::GDA94, DatumId::GDA2020};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder in the temporary folder (TMPDIR, else /tmp), not in /dev/shm, since the conversion
    // writes any output named under /dev/ in place, as a device.
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/fuzz-grid-shift-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        std::abort();
    }
    folder = made;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    using namespace korimba::testing;
    // Shifts of a few seconds that vary from node to node, so that interpolation matters.
    const auto values = [](int r, int c) {
        return std::array<float, 4>{4.0f + 0.37f * r - 0.11f * c, -3.5f + 0.05f * r * c, 0.1f,
                                    0.2f};
    };
    TestGridFile grid;
    grid.subGrids.push_back(subGridDegrees("AUS", "NONE", -44, -10, 112, 154, 1, 1, values));
    grid.subGrids.push_back(subGridDegrees("SYD", "AUS", -34, -33, 150, 151, 0.25, 0.25, values));
    for (const char* name : {kAgd66GridFile, kAgd84GridFile, kGda2020GridFile}) {
        writeBytes(folder + "/" + name, ntv2Bytes(grid));
    }
    shifter = std::make_unique<ProjGridShifter>(GridFolders{folder + "/"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const DatumId from = kDatums[(data[0] & 3)];
    const DatumId to = kDatums[((data[0] >> 2) & 3)];
    const bool gridOutput = (data[1] & 1) != 0;

    std::vector<std::string> lines;
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    double latitude = -35.0;
    double longitude = 149.0;
    for (std::size_t i = 2; i + 4 <= size; i += 4) {
        const std::uint8_t* p = data + i;
        if (p[0] == 0xFE) {
            lines.emplace_back();
            continue;
        }
        if (p[0] == 0xFD) {
            lines.emplace_back("east,north,x");
            continue;
        }
        if (p[0] != 0xFF) {
            latitude = -46.0 + (p[0] << 8 | p[1]) * (40.0 / 65535.0);
            longitude = 108.0 + (p[2] << 8 | p[3]) * (50.0 / 65535.0);
        }
        char line[96];
        std::snprintf(line, sizeof line, "%.12f,%.12f,p%zu", longitude, latitude, i);
        lines.emplace_back(line);
        latitudes.push_back(latitude);
        longitudes.push_back(longitude);
    }
    if (latitudes.empty()) {
        return 0;
    }

    // The array form against the one-point form, for both shifts.
    for (const bool agd : {true, false}) {
        const DatumId a =
            agd ? (from == DatumId::AGD84 ? DatumId::AGD84 : DatumId::AGD66) : DatumId::GDA2020;
        const bool forward = (data[0] & 16) != 0;
        const DatumId f = forward ? a : DatumId::GDA94;
        const DatumId t = forward ? DatumId::GDA94 : a;
        std::vector<double> lat = latitudes;
        std::vector<double> lon = longitudes;
        std::vector<unsigned char> shifted(lat.size(), 2);
        shifter->applyGridShifts(agd, f, t, lat.data(), lon.data(), shifted.data(), lat.size());
        for (std::size_t i = 0; i < lat.size(); ++i) {
            GeoPoint out;
            int used = 0;
            const bool ok =
                agd ? shifter->applyAgdGridShift(latitudes[i], longitudes[i], out, f, t, used)
                    : shifter->applyGda2020GridShift(latitudes[i], longitudes[i], out, f, t, used);
            FUZZ_CHECK(shifted[i] == (ok ? 1 : 0));
            const GeoPoint expected = ok ? out : GeoPoint{latitudes[i], longitudes[i]};
            FUZZ_CHECK(std::memcmp(&lat[i], &expected.latitude, sizeof(double)) == 0);
            FUZZ_CHECK(std::memcmp(&lon[i], &expected.longitude, sizeof(double)) == 0);
        }
    }

    // The file: its first data line, the rest of the first block empty, then the points.
    std::string text = lines.front() + "\n" + std::string(kFirstBlockLines - 1, '\n');
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    const std::string input = folder + "/points.csv";
    std::ofstream(input, std::ios::binary | std::ios::trunc) << text;

    FileConversion conversion;
    conversion.inputType = CoordType::DecimalDegrees;
    conversion.outputType = gridOutput ? CoordType::EastingNorthing : CoordType::DecimalDegrees;
    conversion.settings.inputDatum = from;
    conversion.settings.outputDatum = to;
    conversion.settings.zone = 55;
    conversion.settings.allowGridShift = true;
    PointByPoint pointByPoint(*shifter);
    const std::string inBlocks = convert(input, folder + "/blocks.csv", conversion, *shifter);
    const std::string pointwise =
        convert(input, folder + "/points_out.csv", conversion, pointByPoint);
    FUZZ_CHECK(inBlocks == pointwise);
    return 0;
}
