// An official map sheet index as the user supplies it, then the catalogue built from its rows and
// the grid references on its sheets. Besides the sanitizers' checks: every row read is a sound
// sheet, the rows written as index lines read back as the same rows (the same doubles), the
// catalogue holds every row in its series and area, and a sheet's own middle, turned into an
// easting and northing and back into six digits, is handled on that sheet.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "geodesy/grid_projection.h"
#include "mapsheets/grid_reference.h"
#include "mapsheets/map_sheet_catalogue.h"
#include "mapsheets/official_index.h"

namespace {

using namespace korimba;

bool sameBits(double a, double b) {
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

std::vector<MapSheetRecord> readText(const std::string& text, std::vector<std::string>& told) {
    std::istringstream in(text);
    OfficialIndexReading reading = readOfficialIndex(in, "fuzz");
    for (const Fault& fault : reading.faults) {
        told.push_back(fault.message);
    }
    return std::move(reading.rows);
}

// At most this many sheets are looked up per input, so that a run stays quick.
constexpr std::size_t kSheetsLookedUp = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> told;
    const std::vector<MapSheetRecord> rows = readText(text, told);
    for (const std::string& m : told) {
        FUZZ_CHECK(m.rfind("fuzz, line ", 0) == 0);
    }

    std::string written;
    for (const MapSheetRecord& r : rows) {
        FUZZ_CHECK(r.series >= 0 && r.series < kMapSeriesCount);
        FUZZ_CHECK(!r.name.empty() && !r.area.empty());
        FUZZ_CHECK(std::isfinite(r.north) && std::isfinite(r.south) && std::isfinite(r.east) &&
                   std::isfinite(r.west));
        FUZZ_CHECK(r.south < r.north && r.west < r.east);
        FUZZ_CHECK(r.north <= 90.0 && r.south >= -90.0 && r.east <= 180.0 && r.west >= -180.0);
        written += officialIndexLine(r) + "\n";
    }
    std::vector<std::string> toldAgain;
    const std::vector<MapSheetRecord> back = readText(written, toldAgain);
    FUZZ_CHECK(toldAgain.empty());
    FUZZ_CHECK(back.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(back[i].series == rows[i].series && back[i].name == rows[i].name &&
                   back[i].area == rows[i].area);
        FUZZ_CHECK(sameBits(back[i].north, rows[i].north) &&
                   sameBits(back[i].south, rows[i].south) && sameBits(back[i].east, rows[i].east) &&
                   sameBits(back[i].west, rows[i].west));
    }
    if (rows.empty()) {
        return 0;
    }

    MapSheetCatalogue catalogue;
    FUZZ_CHECK(buildMapSheetCatalogue(catalogue, rows));
    FUZZ_CHECK(catalogue.series.size() == static_cast<std::size_t>(kMapSeriesCount));
    std::size_t sheets = 0;
    for (int s = 0; s < kMapSeriesCount; ++s) {
        const MapSeries& series = catalogue.series[s];
        for (std::size_t i = 0; i < series.sheets.size(); ++i) {
            FUZZ_CHECK(series.sheets[i].area >= 0 &&
                       static_cast<std::size_t>(series.sheets[i].area) < series.areas.size());
            FUZZ_CHECK(series.sheets[i].name.size() <= kMaxSheetNameLength);
        }
        sheets += series.sheets.size();
    }
    FUZZ_CHECK(sheets == rows.size());

    // The grid references of the first sheets of each series, at each sheet's middle.
    for (int s = 0; s < kMapSeriesCount; ++s) {
        const std::size_t n = std::min(catalogue.series[s].sheets.size(), kSheetsLookedUp);
        for (std::size_t i = 0; i < n; ++i) {
            GridRefLookup lookup;
            lookup.catalogue = catalogue;
            lookup.series = s;
            lookup.sheet = static_cast<int>(i);
            lookup.datumName = "GDA94";
            const MapSheet& sheet = lookup.currentSheet();
            const int zone = sheetZone(sheet);
            FUZZ_CHECK(zone >= 1 && zone <= 60);
            const double middleLatitude = sheet.south + (sheet.north - sheet.south) / 2;
            const double middleLongitude = sheet.west + (sheet.east - sheet.west) / 2;
            lookup.projection =
                makeProjection(DatumId::GDA94, zone, middleLatitude < 0.0, 8, HelmertParams{}, 1);
            lookup.zone = zone;
            lookup.positionZone = zone;
            describeCurrentSheet(lookup);
            const GridPoint middle = geoToGrid(lookup.projection, middleLatitude, middleLongitude);
            // Grid references name positive eastings and northings within the zone.
            if (!std::isfinite(middle.easting) || !std::isfinite(middle.northing) ||
                middle.easting < 0.0 || middle.northing < 0.0 || middle.easting > 1e9 ||
                middle.northing > 1e9) {
                continue;
            }
            lookup.easting = middle.easting;
            lookup.northing = middle.northing;
            findSheetsAt(lookup);
            for (const SheetCandidate& c : lookup.candidates) {
                FUZZ_CHECK(c.series >= 0 && c.series < kMapSeriesCount && c.sheet >= 0 &&
                           static_cast<std::size_t>(c.sheet) <
                               catalogue.series[c.series].sheets.size());
            }
            locateSheetInSeries(lookup, s);
            describeCurrentSheet(lookup);
            const std::string digits = gridRefText(middle.easting, middle.northing);
            FUZZ_CHECK(digits.size() == 6);
            const Status read = gridRefToEastNorth(lookup, digits);
            FUZZ_CHECK(read || read.fault().kind != FaultKind::BadField);
            if (read) {
                FUZZ_CHECK(std::isfinite(lookup.easting) && std::isfinite(lookup.northing));
            }
            if (!read && read.fault().kind == FaultKind::OutOfRange) {
                FUZZ_CHECK(!read.fault().message.empty());
            }
            // The input's own first characters as a reference, whatever they hold.
            gridRefToEastNorth(lookup, text.substr(0, 6));
        }
    }
    return 0;
}
