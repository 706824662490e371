#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "mapsheets/map_sheet_catalogue.h"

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

// Where the user is told of what goes wrong with an index, one message a call.
using MessageSink = std::function<void(const std::string&)>;

// The rows of an index. Every row is checked; a bad one is told through sink as
// "<source>, line <n>: <what is wrong>" and skipped; a line longer than
// kMaxOfficialIndexLineLength, or one after kMaxOfficialIndexLines, is told and ends the reading
// (the rows before it are kept).
std::vector<MapSheetRecord> readOfficialIndex(std::istream& in, const std::string& source,
                                              const MessageSink& sink);

// The per-user settings folder of Korimba, with a trailing separator: $XDG_CONFIG_HOME/Fernhollow/
// or else $HOME/.config/Fernhollow/; "" when neither variable is set.
std::string userSettingsFolder();

// Where an index is looked for, in order: the per-user settings folder, then the program's
// folder (each given with a trailing separator; an empty one is left out).
std::vector<std::string> officialIndexPaths(const std::string& userFolder,
                                            const std::string& programFolder);

struct CatalogueLoad {
    bool built = false;     // false only when memory ran out
    std::string indexPath;  // the index used, or "" for the built-in table
};

// The catalogue from the first of paths that exists, or from the built-in table when none does,
// or when the one found holds no good row. Bad rows, an index that cannot be read (the next path
// is then tried) and an index without a good row are told through sink.
CatalogueLoad loadMapSheetCatalogue(MapSheetCatalogue& catalogue,
                                    const std::vector<std::string>& paths, const MessageSink& sink);

// The CSV text of one row, with quotes where a field needs them, without a line end; each edge
// is the shortest text that reads back as the same double.
std::string officialIndexLine(const MapSheetRecord& row);

}  // namespace korimba
