#include "conversion/crs_codes.h"

#include <charconv>

#include "text/ascii_case.h"

namespace korimba {

namespace {

constexpr std::string_view kEpsgPrefix = "EPSG:";

// A run of codes that number one datum's systems alike: a geographic system (one code, no zone),
// one grid without zones, or grids whose codes count up with the zone from firstZone to lastZone.
struct CodeRun {
    DatumId datum;
    CoordType type;
    int firstCode;
    int firstZone;  // 0 for a system without zones
    int lastZone;
    const char* name;  // the whole name, or its part before the zone number
};

constexpr CoordType kGrid = CoordType::EastingNorthing;
constexpr CoordType kGeographic = CoordType::DecimalDegrees;

// The EPSG dataset's codes and names, in the order of crsCodes(). GDA94's MGA zones 46, 47 and 59
// were added to the dataset later than 48 to 58, with codes of their own; AGD84's AMG zones 48, 57
// and 58 and AGD66's zone 48 are deprecated there.
constexpr CodeRun kRuns[] = {
    {DatumId::AGD66, kGeographic, 4202, 0, 0, "AGD66"},
    {DatumId::AGD66, kGrid, 20249, 49, 58, "AGD66 / AMG zone "},
    {DatumId::AGD84, kGeographic, 4203, 0, 0, "AGD84"},
    {DatumId::AGD84, kGrid, 20349, 49, 56, "AGD84 / AMG zone "},
    {DatumId::GDA94, kGeographic, 4283, 0, 0, "GDA94"},
    {DatumId::GDA94, kGrid, 6736, 46, 47, "GDA94 / MGA zone "},
    {DatumId::GDA94, kGrid, 28348, 48, 58, "GDA94 / MGA zone "},
    {DatumId::GDA94, kGrid, 6738, 59, 59, "GDA94 / MGA zone "},
    {DatumId::GDA2020, kGeographic, 7844, 0, 0, "GDA2020"},
    {DatumId::GDA2020, kGrid, 7846, 46, 59, "GDA2020 / MGA zone "},
    {DatumId::NZGD49, kGeographic, 4272, 0, 0, "NZGD49"},
    {DatumId::NZGD49, kGrid, 27200, 0, 0, "NZGD49 / New Zealand Map Grid"},
    {DatumId::NZGD2000, kGeographic, 4167, 0, 0, "NZGD2000"},
    {DatumId::NZGD2000, kGrid, 2193, 0, 0, "NZGD2000 / New Zealand Transverse Mercator 2000"},
    {DatumId::WGS84, kGeographic, 4326, 0, 0, "WGS 84"},
};

int zoneCount(const CodeRun& run) {
    return run.firstZone == 0 ? 1 : run.lastZone - run.firstZone + 1;
}

// The system of the run's k-th code (from 0).
CrsCode systemOf(const CodeRun& run, int k) {
    CrsCode c;
    c.code = run.firstCode + k;
    c.datum = run.datum;
    c.type = run.type;
    c.name = run.name;
    if (run.firstZone != 0) {
        c.zone = run.firstZone + k;
        c.name += std::to_string(c.zone);
    }
    return c;
}

}  // namespace

std::vector<CrsCode> crsCodes() {
    std::vector<CrsCode> codes;
    for (const CodeRun& run : kRuns) {
        for (int k = 0; k < zoneCount(run); ++k) {
            codes.push_back(systemOf(run, k));
        }
    }
    return codes;
}

std::optional<CrsCode> crsByCode(int code) {
    for (const CodeRun& run : kRuns) {
        if (code >= run.firstCode && code < run.firstCode + zoneCount(run)) {
            return systemOf(run, code - run.firstCode);
        }
    }
    return std::nullopt;
}

std::optional<CrsCode> crsOf(DatumId datum, CoordType type, int zone, Hemisphere hemisphere) {
    const bool grid = type == CoordType::EastingNorthing;
    // The Integrated Survey Grid lies on AGD66.
    if (datum == DatumId::ISG && !grid) {
        datum = DatumId::AGD66;
    }
    for (const CodeRun& run : kRuns) {
        if (run.datum != datum || (run.type == kGrid) != grid) {
            continue;
        }
        if (run.firstZone == 0) {
            return systemOf(run, 0);
        }
        // The AMG and MGA grids have the false northing of the southern hemisphere.
        if (hemisphere == Hemisphere::Southern && zone >= run.firstZone && zone <= run.lastZone) {
            return systemOf(run, zone - run.firstZone);
        }
    }
    return std::nullopt;
}

std::string crsCodeText(int code) {
    return std::string(kEpsgPrefix) + std::to_string(code);
}

bool namesEpsgCode(std::string_view text) {
    return startsWithIgnoringAsciiCase(text, kEpsgPrefix);
}

std::optional<int> readEpsgCode(std::string_view text) {
    if (!namesEpsgCode(text)) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(kEpsgPrefix.size());
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    int code = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || code <= 0) {
        return std::nullopt;
    }
    return code;
}

}  // namespace korimba
