/*
 * Reads a map sheet index from CSV text and decides whether it or the built-in numbering fills the
 * catalogue. Each line is read with a length limit, split into fields and checked; a good one
 * becomes a record and a bad one a fault naming the source and line, so one bad row does not cost
 * the others. The loader goes through the candidate paths in order, and the first file it can open
 * settles the matter. The same column order serves for writing a record back as a line.
 */
#include "mapsheets/official_index.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "text/ascii_case.h"
#include "text/number_text.h"
#include "text/tokens.h"

namespace korimba {

namespace {

// Series, name, area, then the north, south, east and west edges; checkRow indexes fields 0 to 6
// once this count is confirmed.
constexpr std::size_t kColumnCount = 7;
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// After TooLong the rest of the line is still in the stream, so the next read would start in the
// middle of it; the caller stops there.
enum class LineRead { Line, End, TooLong };

// The next line of in without its "\n", read at most maxLength characters at a time so that a
// file without line ends (or /dev/zero) costs no more than one such line.
LineRead readLine(std::istream& in, std::string& line, std::size_t maxLength) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    // Reading straight from the buffer bypasses the stream's state, so the state is tested here
    // and eofbit is set by hand below. That makes the call after an unterminated last line return
    // End.
    if (buffer == nullptr || !in.good()) {
        return LineRead::End;
    }
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without "\n" still counts, while a file that ends in "\n" yields no
            // extra empty line.
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') {
            return LineRead::Line;
        }
        // Tested before appending, so a line of exactly maxLength characters passes and one more
        // is too long. A "\r" before the line end counts towards the length.
        if (line.size() == maxLength) {
            return LineRead::TooLong;
        }
        line += static_cast<char>(c);
    }
}

// The shortest text that reads back as the same double, in fixed notation ("146.5", "-0.125").
std::string shortestText(double value) {
    // A finite double in fixed notation needs fewer than 340 characters, even with a long run of
    // zeros after the point. to_chars writes no terminating null, hence the string is made from
    // the pointer range.
    char buffer[400];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : formatG15(value);
}

// Blanks are spaces and tabs only; a text of nothing else gives an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    const std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// Case and blanks around the fields are ignored, but the columns must stand in the header's order.
bool isHeader(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        joined += (i ? "," : "") + asciiLowercase(trimmed(fields[i]));
    }
    return joined == kOfficialIndexHeader;
}

// A row's fault, its message the reason alone, or ok for a good row (then written into record).
// The subject is the column at fault, or the source when the row as a whole is.
Status checkRow(const std::vector<std::string>& fields, const std::string& source,
                MapSheetRecord& record) {
    const auto bad = [](FaultKind kind, const std::string& subject, const std::string& reason) {
        return Fault{kind, subject, reason};
    };
    // An unquoted "1:25,000" splits at its comma and makes eight fields, so it is refused here;
    // the series has to be quoted or written "1:25000".
    if (fields.size() != kColumnCount) {
        return bad(FaultKind::BadField, source,
                   "expected 7 fields (" + std::string(kOfficialIndexHeader) + "), found " +
                       std::to_string(fields.size()));
    }
    const std::string series = trimmed(fields[0]);
    record.series = mapSeriesIndex(series);
    if (record.series < 0) {
        return bad(FaultKind::BadField, "series",
                   "unknown series \"" + series + "\" (use 1:25,000, 1:50,000 or 1:100,000)");
    }
    record.name = trimmed(fields[1]);
    if (record.name.empty()) {
        return bad(FaultKind::BadField, "name", "the sheet name is empty");
    }
    record.area = trimmed(fields[2]);
    if (record.area.empty()) {
        return bad(FaultKind::BadField, "area", "the area is empty");
    }
    static const char* const kEdgeNames[] = {"north", "south", "east", "west"};
    // In the same order as kEdgeNames and as columns 3 to 6, so one index picks the field, its
    // name and its target.
    double* const edges[] = {&record.north, &record.south, &record.east, &record.west};
    for (int i = 0; i < 4; ++i) {
        if (!parseDecimal(fields[3 + i], *edges[i])) {
            return bad(FaultKind::BadField, kEdgeNames[i],
                       std::string("the ") + kEdgeNames[i] + " edge \"" + trimmed(fields[3 + i]) +
                           "\" is not a number");
        }
    }
    // Testing the outer edges is enough: with the order test below, south < north <= 90 and south
    // >= -90 bound both latitudes. Longitudes work the same way.
    if (record.north > kMaxLatitude || record.south < -kMaxLatitude) {
        return bad(FaultKind::OutOfRange, record.north > kMaxLatitude ? "north" : "south",
                   "a latitude lies outside -90 to 90");
    }
    if (record.east > kMaxLongitude || record.west < -kMaxLongitude) {
        return bad(FaultKind::OutOfRange, record.east > kMaxLongitude ? "east" : "west",
                   "a longitude lies outside -180 to 180");
    }
    // Written as a negated "less than" so that a NaN edge, which slips through the range tests
    // above, is refused here.
    if (!(record.south < record.north)) {
        return bad(FaultKind::OutOfRange, "south", "the south edge is not below the north edge");
    }
    // This also refuses a sheet across the 180 degree meridian, such as west 179.5 and east
    // -179.5.
    if (!(record.west < record.east)) {
        return bad(FaultKind::OutOfRange, "west", "the west edge is not west of the east edge");
    }
    return {};
}

// A comma, a quote or a blank at either end calls for quotes, and inner quotes are doubled:
// 1:25,000 is written "1:25,000", and a"b is written "a""b".
std::string quotedIfNeeded(const std::string& field) {
    if (field.find_first_of(",\"") == std::string::npos && trimmed(field) == field) {
        return field;
    }
    std::string out = "\"";
    for (char c : field) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

}  // namespace

OfficialIndexReading readOfficialIndex(std::istream& in, const std::string& source) {
    OfficialIndexReading reading;
    // A line's fault, told with the source and the line's number.
    const auto tell = [&reading, &source](std::int64_t number, const Fault& fault) {
        reading.faults.push_back(
            Fault{fault.kind, fault.subject,
                  source + ", line " + std::to_string(number) + ": " + fault.message});
    };
    std::vector<MapSheetRecord>& rows = reading.rows;
    std::string line;
    std::vector<std::string> fields;
    bool first = true;
    for (std::int64_t number = 1;; ++number) {
        // The end is tested before the line limit, so an index of exactly kMaxOfficialIndexLines
        // lines draws no fault.
        const LineRead read = readLine(in, line, kMaxOfficialIndexLineLength);
        if (read == LineRead::End) {
            break;
        }
        if (number > kMaxOfficialIndexLines) {
            tell(number,
                 Fault{FaultKind::OutOfRange, source,
                       "the index holds more than " + std::to_string(kMaxOfficialIndexLines) +
                           " lines; the rest is not read"});
            break;
        }
        if (read == LineRead::TooLong) {
            tell(number,
                 Fault{FaultKind::LineTooLong, source,
                       "the line is longer than " + std::to_string(kMaxOfficialIndexLineLength) +
                           " characters; the rest of the index is not read"});
            break;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The mark would otherwise stick to the first field and keep the header from being
        // recognised.
        if (number == 1 && line.compare(0, 3, kUtf8ByteOrderMark) == 0) {
            line.erase(0, 3);
        }
        // Blank lines count in the line numbers but leave first set, so the header may follow
        // them.
        if (trimmed(line).empty()) {
            continue;
        }
        // Each line is a whole record, so a quoted field cannot run on to the next line; one left
        // open is a fault of its own line.
        const bool closed = splitCsvRecord(line, fields);
        if (first && closed && isHeader(fields)) {
            first = false;
            continue;
        }
        // Only the first line that is not blank can be the header; the same text further down is
        // checked as a row.
        first = false;
        MapSheetRecord record;
        const Status row = closed
                               ? checkRow(fields, source, record)
                               : Fault{FaultKind::BadField, source, "a quoted field is not closed"};
        if (!row) {
            tell(number, row.fault());
            continue;
        }
        rows.push_back(std::move(record));
    }
    return reading;
}

std::vector<std::string> officialIndexPaths(const std::string& userFolder,
                                            const std::string& programFolder) {
    std::vector<std::string> paths;
    // The user's folder comes first, so its index wins over the program's. The file name is
    // appended as it is, so a folder must end with its separator.
    for (const std::string& folder : {userFolder, programFolder}) {
        if (!folder.empty()) {
            paths.push_back(folder + kOfficialIndexFileName);
        }
    }
    return paths;
}

CatalogueLoad loadMapSheetCatalogue(MapSheetCatalogue& catalogue,
                                    const std::vector<std::string>& paths) {
    CatalogueLoad load;
    for (const std::string& path : paths) {
        std::error_code error;
        // The error_code form does not throw; a path that cannot be examined counts as absent.
        if (!std::filesystem::exists(path, error)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            load.faults.push_back(Fault{FaultKind::UnreadableFile, path,
                                        "Could not read " + path + "; it is left out."});
            // A file that cannot be opened gives way to the next path, unlike one that opens but
            // holds no good row, which ends the search below.
            continue;
        }
        OfficialIndexReading reading = readOfficialIndex(in, path);
        load.faults.insert(load.faults.end(), reading.faults.begin(), reading.faults.end());
        if (reading.rows.empty()) {
            load.faults.push_back(
                Fault{FaultKind::DamagedFile, path,
                      path + " holds no usable map sheet; the built-in table is used instead."});
            break;
        }
        // One good row is enough for the index to replace the built-in sheets entirely; the two
        // are not merged. Faults of the other rows are still returned.
        load.built = buildMapSheetCatalogue(catalogue, reading.rows);
        load.indexPath = path;
        return load;
    }
    // Reached when no path supplied rows; indexPath is then left unset.
    load.built = buildMapSheetCatalogue(catalogue);
    return load;
}

// The series must be a valid index, 0 to 2. A line reads "1:25,000",81281N,New South
// Wales,-34.5,-34.625,146.5,146.25 and has no line end of its own.
std::string officialIndexLine(const MapSheetRecord& row) {
    return quotedIfNeeded(kMapSeriesNames[row.series]) + "," + quotedIfNeeded(row.name) + "," +
           quotedIfNeeded(row.area) + "," + shortestText(row.north) + "," +
           shortestText(row.south) + "," + shortestText(row.east) + "," + shortestText(row.west);
}

}  // namespace korimba
