#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The national map numbering of the Australian topographic series: a sheet's name, area and edges
// from its number, and the sheets at a position, found from the numbers themselves. Edges are
// degrees on AGD66, north and east the larger values.
//
// A 1:100,000 sheet XXYY is half a degree square with its west edge at 105.5 + XX / 2 degrees
// east and its north edge at -48.5 + YY / 2 degrees. Its quarters are numbered 1 north-east,
// 2 south-east, 3 south-west, 4 north-west. The 1:50,000 series has the national quarters XXYYq
// and the New South Wales halves XXYYN and XXYYS; the 1:25,000 series has the New South Wales
// halves of a quarter XXYYqN, the Victorian XXYY-q-N, the Queensland quarters of a quarter
// XXYY-qs, the Western Australian XXYYII SW (the quarter in Roman numerals, its own quarter as a
// compass point), and Tasmania's TASMAP sheets EENN on the AMG zone 55 grid. Which sheets exist
// (those on land) and the TASMAP sheets' edges come from mapsheets/sheet_presence.h.

namespace korimba {

enum class SheetForm {
    National100k,  // 1:100,000 "XXYY", Australia
    National50k,   // 1:50,000 "XXYYq", Australia
    Nsw50k,        // 1:50,000 "XXYYN" and "XXYYS", New South Wales
    Nsw25k,        // 1:25,000 "XXYYqN", New South Wales
    Vic25k,        // 1:25,000 "XXYY-q-N", Victoria
    Qld25k,        // 1:25,000 "XXYY-qs", Queensland
    Wa25k,         // 1:25,000 "XXYYII SW", Western Australia
    Tasmap25k,     // 1:25,000 "EENN", Tasmania
};

struct NumberedSheet {
    int series = 0;  // index into kMapSeriesNames
    SheetForm form = SheetForm::National100k;
    std::string name;       // the number, as in "90294N"
    const char* area = "";  // "Australia" for the national sheets, else the state
    double north = 0.0;     // degrees on AGD66
    double south = 0.0;
    double east = 0.0;
    double west = 0.0;
    bool exists = false;  // the sheet is one of the built-in catalogue's (it lies on land)
};

// The sheet a number names in a series (index into kMapSeriesNames), whether or not it exists;
// nothing when the text is no number of that series, or a TASMAP number off the grid of sheets
// the generator wrote (their edges come from there).
std::optional<NumberedSheet> numberedSheet(int series, std::string_view number);

// Every existing sheet of a series in the built-in catalogue's order: area by area ("Australia",
// then the states alphabetically), each area's sheets by their numbers as texts.
std::vector<NumberedSheet> numberedSheets(int series);

// The existing sheets that hold a position (degrees on AGD66; south <= latitude < north and
// west <= longitude < east), series by series in the order of numberedSheets.
std::vector<NumberedSheet> numberedSheetsAt(double latitude, double longitude);

}  // namespace korimba
