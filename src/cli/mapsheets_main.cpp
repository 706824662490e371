// korimba-mapsheets: the topographic map sheet catalogue from the command line: list it, find the
// sheets under a position or by name, and turn a six-digit grid reference on a sheet into an
// easting and northing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/mapsheets_options.h"
#include "korimba_version.h"
#include "mapsheets/map_sheet_catalogue.h"
#include "mapsheets/official_index.h"
#include "mapsheets/sheet_lookup.h"
#include "platform/checked_output.h"
#include "platform/program_folder.h"
#include "settings/settings.h"
#include "text/number_text.h"
#include "text/outcome.h"

namespace {

using namespace korimba;

// Exit statuses: 1 says no (nothing found, a reference refused), 2 that the question was wrong,
// 3 that the answer could not be written.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsageError = 2;
constexpr int kWriteFailed = 3;

// The text of --help: the synopsis and the option list from the option table, around the
// commands.
std::string usage() {
    const cli::OptionTable& table = cli::mapsheetsOptionTable();
    return cli::synopsisText(table) + "\n" +
           "Commands:\n"
           "  list                   the catalogue as CSV: series,name,area,north,south,east,west\n"
           "  at LATITUDE LONGITUDE  the sheets holding the position (decimal degrees), one a\n"
           "                         line: series, name, area, north, south, east, west\n"
           "  find TEXT              the sheets whose name holds TEXT, ignoring case\n"
           "  gridref DIGITS         \"EASTING NORTHING ZONE\" of a six-digit grid reference\n"
           "\n" +
           cli::optionListText(table) + "\n" +
           cli::wrapWords(
               "Sheet edges are degrees on AGD66. The catalogue is the built-in one, "
               "or an official index: --index FILE, else mapsheets.csv in "
               "~/.config/Fernhollow/ or beside the program.",
               0, 0, 80) +
           cli::wrapWords(
               "Exit status: 0 answered, 1 nothing found or the reference refused, 2 "
               "a usage error, 3 the answer could not be written.",
               0, 0, 80);
}

using Arguments = cli::MapsheetsArguments;

int usageError(const std::string& text) {
    std::fprintf(stderr,
                 "korimba-mapsheets: %s\nTry 'korimba-mapsheets --help' for more information.\n",
                 text.c_str());
    return kUsageError;
}

// The series named by --series, every series without it, or -2 for an unknown name.
int seriesOption(const Arguments& a) {
    if (!a.series) {
        return -1;
    }
    const int s = mapSeriesIndex(*a.series);
    return s < 0 ? -2 : s;
}

// One sheet a line, its columns in the order of list's: series, name, area, north, south, east,
// west, tab-separated.
int printSheets(CheckedOutput& out, const std::vector<MapSheetRecord>& rows) {
    for (const MapSheetRecord& row : rows) {
        if (!out.line(sheetLine(row))) {
            return kWriteFailed;
        }
    }
    return rows.empty() ? kNotFound : kFound;
}

int list(CheckedOutput& out, const MapSheetCatalogue& c, int wanted) {
    if (!out.line(kOfficialIndexHeader)) {
        return kWriteFailed;
    }
    for (const MapSheetRecord& row : catalogueRows(c, wanted)) {
        if (!out.line(officialIndexLine(row))) {
            return kWriteFailed;
        }
    }
    return kFound;
}

int at(CheckedOutput& out, const MapSheetCatalogue& c, const Arguments& a) {
    double latitude = 0.0;
    double longitude = 0.0;
    if (a.positional.size() != 2) {
        return usageError("at needs a latitude and a longitude");
    }
    if (!parseDecimal(a.positional[0], latitude) || !parseDecimal(a.positional[1], longitude)) {
        return usageError("the latitude and longitude must be decimal degrees");
    }
    return printSheets(out, sheetsHolding(c, latitude, longitude));
}

int find(CheckedOutput& out, const MapSheetCatalogue& c, const Arguments& a, int wanted) {
    if (a.positional.size() != 1) {
        return usageError("find needs one text to look for");
    }
    return printSheets(out, sheetsNameHolding(c, a.positional[0], wanted));
}

int gridref(CheckedOutput& out, MapSheetCatalogue& c, const Arguments& a, int wanted) {
    if (wanted < 0 || !a.sheet || !a.datum || a.positional.size() != 1) {
        return usageError("gridref needs --series, --sheet, --datum and the six digits");
    }
    const std::optional<DatumId> datum = gridRefDatum(*a.datum);
    if (!datum) {
        return usageError("unknown datum " + *a.datum +
                          " (use AGD66, AGD84, GDA94, GDA2020 or WGS84)");
    }
    const std::vector<int> matches = sheetsNamed(c, wanted, *a.sheet, a.area);
    const MapSeries& series = c.series[wanted];
    if (matches.empty()) {
        std::fprintf(stderr, "korimba-mapsheets: no %s sheet is named %s\n", series.name.c_str(),
                     a.sheet->c_str());
        return kNotFound;
    }
    if (matches.size() > 1) {
        return usageError("several " + series.name + " sheets are named " + *a.sheet +
                          "; name the area with --area");
    }

    const Outcome<GridRefPosition> r =
        readGridRefOnSheet(std::move(c), wanted, matches[0], *datum, a.positional[0]);
    if (r) {
        return out.line(formatG15(r->easting) + " " + formatG15(r->northing) + " " +
                        std::to_string(r->zone))
                   ? kFound
                   : kWriteFailed;
    }
    std::fprintf(stderr, "korimba-mapsheets: %s\n", r.fault().message.c_str());
    return kNotFound;
}

}  // namespace

namespace {

int answer(CheckedOutput& out, int argc, char** argv) {
    const Outcome<Arguments> parsed =
        cli::parseMapsheetsArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        return usageError(parsed.fault().message);
    }
    const Arguments& a = *parsed;
    if (a.help) {
        return out.write(usage()) ? kFound : kWriteFailed;
    }
    if (a.version) {
        return out.text("korimba-mapsheets " KORIMBA_VERSION "\n") ? kFound : kWriteFailed;
    }
    if (a.command != "list" && a.command != "at" && a.command != "find" && a.command != "gridref") {
        return usageError(a.command.empty() ? "no command given" : "unknown command " + a.command);
    }
    // An option the command does not use is refused, not ignored: the sheet, area and datum
    // belong to a grid reference, the series to list, find and gridref.
    const std::pair<const char*, bool> unused[] = {
        {"--series", a.series && a.command == "at"},
        {"--sheet", a.sheet && a.command != "gridref"},
        {"--area", a.area && a.command != "gridref"},
        {"--datum", a.datum && a.command != "gridref"},
    };
    for (const auto& [option, given] : unused) {
        if (given) {
            return usageError(std::string("option ") + option + " is not used by " + a.command);
        }
    }
    const int wanted = seriesOption(a);
    if (wanted == -2) {
        return usageError("unknown series " + *a.series + " (use 1:25,000, 1:50,000 or 1:100,000)");
    }
    if (a.command == "list" && !a.positional.empty()) {
        return usageError("list takes no text");
    }

    const std::vector<std::string> paths =
        a.index ? std::vector<std::string>{*a.index}
                : officialIndexPaths(userSettingsFolder(kSettingsOrganisation), programFolder());
    std::error_code missing;
    if (a.index && !std::filesystem::exists(*a.index, missing)) {
        return usageError("no index file " + *a.index);
    }
    MapSheetCatalogue catalogue;
    const CatalogueLoad load = loadMapSheetCatalogue(catalogue, paths);
    for (const Fault& fault : load.faults) {
        std::fprintf(stderr, "korimba-mapsheets: %s\n", fault.message.c_str());
    }
    if (!load.built) {
        std::fprintf(stderr, "korimba-mapsheets: out of memory\n");
        return kUsageError;
    }

    if (a.command == "list") {
        return list(out, catalogue, wanted);
    }
    if (a.command == "at") {
        return at(out, catalogue, a);
    }
    if (a.command == "find") {
        return find(out, catalogue, a, wanted);
    }
    return gridref(out, catalogue, a, wanted);
}

// The answer's status, or kWriteFailed with a message when any of it could not be written: the
// buffer is flushed here, so that an answer shorter than the buffer is checked too.
int answerChecked(int argc, char** argv) {
    CheckedOutput out;
    const int status = answer(out, argc, argv);
    if (!out.flush()) {
        std::fprintf(stderr, "korimba-mapsheets: cannot write to standard output: %s\n",
                     std::strerror(out.error()));
        return kWriteFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return answerChecked(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("korimba-mapsheets: out of memory\n", stderr);
        return kUsageError;
    }
}
