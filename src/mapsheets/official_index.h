#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "mapsheets/map_sheet_catalogue.h"
#include "text/outcome.h"

// An official sheet index supplied by the user in place of the built-in table: a CSV file named
// mapsheets.csv with the columns series,name,area,north,south,east,west (a header row of those
// names may come first). Fields holding a comma are put in double quotes, as in
// "1:25,000"; a quote inside such a field is doubled. Edges are decimal degrees on AGD66 with a
// point as the decimal separator.

namespace korimba {

constexpr const char* kOfficialIndexFileName = "mapsheets.csv";
constexpr const char* kOfficialIndexHeader = "series,name,area,north,south,east,west";

// The longest line an index may hold (a row is a hundred or so characters) and the most lines it
// may hold (the built-in table has 19,580 rows); reading stops at a line beyond either, with a
// message naming it, so that no file can cost more than these.
constexpr std::size_t kMaxOfficialIndexLineLength = 64 * 1024;
constexpr std::int64_t kMaxOfficialIndexLines = 1'000'000;

// The good rows of an index, and a fault for each line not taken, in the order of the lines,
// each told as "<source>, line <n>: <what is wrong>". Every row is checked; a bad one is skipped,
// with a BadField fault (a field that does not read) or an OutOfRange one (edges off the globe or
// in the wrong order) whose subject is the column at fault ("series", "north", ...), or the
// source when the row as a whole is (its count of fields, an unclosed quote). A line longer than
// kMaxOfficialIndexLineLength (LineTooLong), or one after kMaxOfficialIndexLines (OutOfRange),
// has the source as its subject and ends the reading (the rows before it are kept).
struct OfficialIndexReading {
    std::vector<MapSheetRecord> rows;
    std::vector<Fault> faults;
};
OfficialIndexReading readOfficialIndex(std::istream& in, const std::string& source);

// Where an index is looked for, in order: the user's settings folder (the platform's
// userSettingsFolder), then the program's folder; each is given with a trailing separator, and an
// empty one is left out.
std::vector<std::string> officialIndexPaths(const std::string& userFolder,
                                            const std::string& programFolder);

struct CatalogueLoad {
    bool built = false;     // false only when memory ran out
    std::string indexPath;  // the index used, or "" for the built-in table
    // What the user is to be told, in order: the faults of the index's bad rows, an index that
    // cannot be read (UnreadableFile; the next path is then tried) and an index without a good
    // row (DamagedFile), each with the index's path as its subject.
    std::vector<Fault> faults;
};

// The catalogue from the first of paths that exists, or from the built-in table when none does,
// or when the one found holds no good row.
CatalogueLoad loadMapSheetCatalogue(MapSheetCatalogue& catalogue,
                                    const std::vector<std::string>& paths);

// The CSV text of one row, with quotes where a field needs them, without a line end; each edge
// is the shortest text that reads back as the same double.
std::string officialIndexLine(const MapSheetRecord& row);

}  // namespace korimba
