#include "mapsheets/numbering.h"

#include <algorithm>
#include <cmath>

#include "geodesy/grid_projection.h"
#include "mapsheets/sheet_presence.h"

namespace korimba {

namespace {

constexpr int kSeries25000 = 0;
constexpr int kSeries50000 = 1;
constexpr int kSeries100000 = 2;

// The national grid: 1:100,000 sheet XXYY has its north-west corner here plus XX and YY times
// the sheet's size.
constexpr double kGridWest = 105.5;   // degrees east
constexpr double kGridNorth = -48.5;  // degrees
constexpr double kCellDegrees = 0.5;  // a 1:100,000 sheet's width and height
constexpr int kCellNumbers = 100;     // XX and YY are two digits

// The TASMAP grid on AMG zone 55.
constexpr int kTasmapZone = 55;
constexpr double kTasmapNorthingBase = 5000000.0;  // metres
constexpr double kTasmapStep = 10000.0;            // metres a unit of EE and of NN
constexpr int kTasmapColumnStep = 2;               // sheets are 20 km wide: EE is even

constexpr const char* kAustralia = "Australia";
constexpr const char* kNewSouthWales = "New South Wales";
constexpr const char* kQueensland = "Queensland";
constexpr const char* kTasmania = "Tasmania";
constexpr const char* kVictoria = "Victoria";
constexpr const char* kWesternAustralia = "Western Australia";

constexpr const char* kRoman[] = {"I", "II", "III", "IV"};
constexpr const char* kCompass[] = {"NE", "SE", "SW", "NW"};

// A form of number: its series and area, and on the national grid where its bits lie in the
// presence mask and how many sheets of it a 1:100,000 cell holds (its parts, numbered from 0 as
// the bits are). The TASMAP form has no parts: its sheets are rows of the TASMAP grid.
struct FormOnGrid {
    SheetForm form;
    int series;
    const char* area;
    PresenceRegion region;
    int firstBit;
    int parts;
};

// Every form in the catalogue's order: series by series, each series' areas alphabetically.
constexpr FormOnGrid kForms[] = {
    {SheetForm::Nsw25k, kSeries25000, kNewSouthWales, PresenceRegion::NewSouthWales, 2, 8},
    {SheetForm::Qld25k, kSeries25000, kQueensland, PresenceRegion::Queensland, 0, 16},
    {SheetForm::Tasmap25k, kSeries25000, kTasmania, PresenceRegion::National, 0, 0},
    {SheetForm::Vic25k, kSeries25000, kVictoria, PresenceRegion::Victoria, 0, 8},
    {SheetForm::Wa25k, kSeries25000, kWesternAustralia, PresenceRegion::WesternAustralia, 0, 16},
    {SheetForm::National50k, kSeries50000, kAustralia, PresenceRegion::National, 1, 4},
    {SheetForm::Nsw50k, kSeries50000, kNewSouthWales, PresenceRegion::NewSouthWales, 0, 2},
    {SheetForm::National100k, kSeries100000, kAustralia, PresenceRegion::National, 0, 1},
};

const FormOnGrid& formOnGrid(SheetForm form) {
    for (const FormOnGrid& f : kForms) {
        if (f.form == form) {
            return f;
        }
    }
    return kForms[0];
}

// The parts of a cell in the order of their numbers as texts: only the Western Australian
// compass points sort otherwise (NE, NW, SE, SW within each quarter).
int partInTextOrder(SheetForm form, int i) {
    if (form != SheetForm::Wa25k) {
        return i;
    }
    constexpr int kCompassTextOrder[] = {0, 3, 1, 2};
    return i / 4 * 4 + kCompassTextOrder[i % 4];
}

struct Box {
    double north, south, east, west;
};

Box cellBox(int xx, int yy) {
    const double west = kGridWest + xx * kCellDegrees;
    const double north = kGridNorth + yy * kCellDegrees;
    return {north, north - kCellDegrees, west + kCellDegrees, west};
}

// Quarter q (1 north-east, 2 south-east, 3 south-west, 4 north-west) of a square.
Box quarter(const Box& b, int q) {
    const double half = (b.north - b.south) / 2;
    const double west = q == 1 || q == 2 ? b.west + half : b.west;
    const double south = q == 1 || q == 4 ? b.south + half : b.south;
    return {south + half, south, west + half, west};
}

// The north (h 0) or south (h 1) half of a box.
Box half(const Box& b, int h) {
    const double middle = b.north - (b.north - b.south) / 2;
    return h == 0 ? Box{b.north, middle, b.east, b.west} : Box{middle, b.south, b.east, b.west};
}

Box partBox(SheetForm form, int xx, int yy, int part) {
    const Box cell = cellBox(xx, yy);
    switch (form) {
        case SheetForm::National50k:
            return quarter(cell, part + 1);
        case SheetForm::Nsw50k:
            return half(cell, part);
        case SheetForm::Nsw25k:
        case SheetForm::Vic25k:
            return half(quarter(cell, part / 2 + 1), part % 2);
        case SheetForm::Qld25k:
        case SheetForm::Wa25k:
            return quarter(quarter(cell, part / 4 + 1), part % 4 + 1);
        case SheetForm::National100k:
        case SheetForm::Tasmap25k:
            break;
    }
    return cell;
}

std::string twoDigits(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string partName(SheetForm form, int xx, int yy, int part) {
    const std::string cell = twoDigits(xx) + twoDigits(yy);
    const char quarterDigit = static_cast<char>('1' + part / 2);
    const char halfLetter = part % 2 == 0 ? 'N' : 'S';
    switch (form) {
        case SheetForm::National50k:
            return cell + static_cast<char>('1' + part);
        case SheetForm::Nsw50k:
            return cell + (part == 0 ? 'N' : 'S');
        case SheetForm::Nsw25k:
            return cell + quarterDigit + halfLetter;
        case SheetForm::Vic25k:
            return cell + '-' + quarterDigit + '-' + halfLetter;
        case SheetForm::Qld25k:
            return cell + '-' + static_cast<char>('1' + part / 4) +
                   static_cast<char>('1' + part % 4);
        case SheetForm::Wa25k:
            return cell + kRoman[part / 4] + ' ' + kCompass[part % 4];
        case SheetForm::National100k:
        case SheetForm::Tasmap25k:
            break;
    }
    return cell;
}

bool partExists(const FormOnGrid& f, int xx, int yy, int part) {
    const SheetPresenceGrid& g = sheetPresenceGrid(f.region);
    const int column = xx - g.firstColumn;
    const int row = yy - g.firstRow;
    if (column < 0 || column >= g.columns || row < 0 || row >= g.rows) {
        return false;
    }
    return (g.cells[column * g.rows + row] >> (f.firstBit + part) & 1) != 0;
}

NumberedSheet gridSheet(const FormOnGrid& f, int xx, int yy, int part) {
    const Box b = partBox(f.form, xx, yy, part);
    NumberedSheet s;
    s.series = f.series;
    s.form = f.form;
    s.name = partName(f.form, xx, yy, part);
    s.area = f.area;
    s.north = b.north;
    s.south = b.south;
    s.east = b.east;
    s.west = b.west;
    s.exists = partExists(f, xx, yy, part);
    return s;
}

NumberedSheet tasmapSheet(const TasmapSheetRow& row) {
    NumberedSheet s;
    s.series = kSeries25000;
    s.form = SheetForm::Tasmap25k;
    s.name = twoDigits(row.ee) + twoDigits(row.nn);
    s.area = kTasmania;
    s.north = row.north;
    s.south = row.south;
    s.east = row.east;
    s.west = row.west;
    s.exists = true;
    return s;
}

const TasmapSheetRow* findTasmapRow(int ee, int nn) {
    const TasmapGrid& g = tasmapGrid();
    const TasmapSheetRow* end = g.rows + g.count;
    const TasmapSheetRow* row = std::lower_bound(
        g.rows, end, ee * kCellNumbers + nn,
        [](const TasmapSheetRow& r, int key) { return r.ee * kCellNumbers + r.nn < key; });
    return row != end && row->ee == ee && row->nn == nn ? row : nullptr;
}

bool boxHolds(double north, double south, double east, double west, double latitude,
              double longitude) {
    return south <= latitude && latitude < north && west <= longitude && longitude < east;
}

// ---- Reading a number

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The 1:100,000 cell of a number's first four digits.
bool readCell(std::string_view text, int& xx, int& yy) {
    if (text.size() < 4 || !std::all_of(text.begin(), text.begin() + 4, isDigit)) {
        return false;
    }
    xx = (text[0] - '0') * 10 + (text[1] - '0');
    yy = (text[2] - '0') * 10 + (text[3] - '0');
    return true;
}

// A quarter digit 1 to 4, as 0 to 3.
bool readQuarter(char c, int& q) {
    q = c - '1';
    return c >= '1' && c <= '4';
}

bool readHalf(char c, int& h) {
    h = c == 'N' ? 0 : 1;
    return c == 'N' || c == 'S';
}

template <std::size_t N>
int indexOf(const char* const (&names)[N], std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The form and part of a number in the 1:25,000 series (not a TASMAP one), or false.
bool readPart25000(std::string_view rest, SheetForm& form, int& part) {
    int q = 0;
    int h = 0;
    int s = 0;
    if (rest.size() == 2 && readQuarter(rest[0], q) && readHalf(rest[1], h)) {
        form = SheetForm::Nsw25k;
        part = 2 * q + h;
        return true;
    }
    if (rest.size() == 4 && rest[0] == '-' && readQuarter(rest[1], q) && rest[2] == '-' &&
        readHalf(rest[3], h)) {
        form = SheetForm::Vic25k;
        part = 2 * q + h;
        return true;
    }
    if (rest.size() == 3 && rest[0] == '-' && readQuarter(rest[1], q) && readQuarter(rest[2], s)) {
        form = SheetForm::Qld25k;
        part = 4 * q + s;
        return true;
    }
    const std::size_t space = rest.find(' ');
    if (space != std::string_view::npos) {
        q = indexOf(kRoman, rest.substr(0, space));
        s = indexOf(kCompass, rest.substr(space + 1));
        if (q >= 0 && s >= 0) {
            form = SheetForm::Wa25k;
            part = 4 * q + s;
            return true;
        }
    }
    return false;
}

bool readPart(int series, std::string_view rest, SheetForm& form, int& part) {
    int q = 0;
    int h = 0;
    switch (series) {
        case kSeries100000:
            form = SheetForm::National100k;
            part = 0;
            return rest.empty();
        case kSeries50000:
            if (rest.size() == 1 && readQuarter(rest[0], q)) {
                form = SheetForm::National50k;
                part = q;
                return true;
            }
            if (rest.size() == 1 && readHalf(rest[0], h)) {
                form = SheetForm::Nsw50k;
                part = h;
                return true;
            }
            return false;
        case kSeries25000:
            return readPart25000(rest, form, part);
        default:
            return false;
    }
}

// ---- The sheets at a position

// The 1:100,000 cells next to the one a position falls in, so that rounding in the division
// loses none: each is then tested against its edges. False when the position is nowhere near
// the grid (or not a number).
bool nearbyCells(double latitude, double longitude, int& xx0, int& yy0) {
    const double x = std::floor((longitude - kGridWest) / kCellDegrees);
    const double y = std::floor((latitude - kGridNorth) / kCellDegrees) + 1;
    if (!(x >= -1 && x <= kCellNumbers && y >= -1 && y <= kCellNumbers)) {
        return false;
    }
    xx0 = static_cast<int>(x) - 1;
    yy0 = static_cast<int>(y) - 1;
    return true;
}

void gridSheetsAt(const FormOnGrid& f, double latitude, double longitude,
                  std::vector<NumberedSheet>& out) {
    int xx0 = 0;
    int yy0 = 0;
    if (!nearbyCells(latitude, longitude, xx0, yy0)) {
        return;
    }
    for (int xx = std::max(xx0, 0); xx <= std::min(xx0 + 2, kCellNumbers - 1); ++xx) {
        for (int yy = std::max(yy0, 0); yy <= std::min(yy0 + 2, kCellNumbers - 1); ++yy) {
            for (int i = 0; i < f.parts; ++i) {
                const int part = partInTextOrder(f.form, i);
                const Box b = partBox(f.form, xx, yy, part);
                if (boxHolds(b.north, b.south, b.east, b.west, latitude, longitude) &&
                    partExists(f, xx, yy, part)) {
                    out.push_back(gridSheet(f, xx, yy, part));
                }
            }
        }
    }
}

// The TASMAP sheets around the grid square of the position on zone 55; the sheets' boxes hold
// their corners, so a position near an edge may lie on two of them.
void tasmapSheetsAt(double latitude, double longitude, std::vector<NumberedSheet>& out) {
    const TasmapGrid& g = tasmapGrid();
    if (!boxHolds(g.north, g.south, g.east, g.west, latitude, longitude)) {
        return;
    }
    const GridProjection amg =
        makeProjection(DatumId::AGD66, kTasmapZone, true, 8, HelmertParams{}, 1);
    const GridPoint p = geoToGrid(amg, latitude, longitude);
    const double e = std::floor(p.easting / (kTasmapColumnStep * kTasmapStep));
    const double n = std::floor((p.northing - kTasmapNorthingBase) / kTasmapStep);
    if (!(e >= 0 && e < kCellNumbers && n >= 0 && n < kCellNumbers)) {
        return;
    }
    const int ee0 = static_cast<int>(e) * kTasmapColumnStep;
    const int nn0 = static_cast<int>(n);
    for (int ee = ee0 - kTasmapColumnStep; ee <= ee0 + kTasmapColumnStep; ee += kTasmapColumnStep) {
        for (int nn = nn0 - 1; nn <= nn0 + 1; ++nn) {
            const TasmapSheetRow* row = findTasmapRow(ee, nn);
            if (row != nullptr &&
                boxHolds(row->north, row->south, row->east, row->west, latitude, longitude)) {
                out.push_back(tasmapSheet(*row));
            }
        }
    }
}

}  // namespace

std::optional<NumberedSheet> numberedSheet(int series, std::string_view number) {
    int xx = 0;
    int yy = 0;
    if (!readCell(number, xx, yy)) {
        return std::nullopt;
    }
    SheetForm form = SheetForm::National100k;
    int part = 0;
    if (readPart(series, number.substr(4), form, part)) {
        return gridSheet(formOnGrid(form), xx, yy, part);
    }
    if (series == kSeries25000 && number.size() == 4) {
        if (const TasmapSheetRow* row = findTasmapRow(xx, yy)) {
            return tasmapSheet(*row);
        }
    }
    return std::nullopt;
}

std::vector<NumberedSheet> numberedSheets(int series) {
    std::vector<NumberedSheet> out;
    for (const FormOnGrid& f : kForms) {
        if (f.series != series) {
            continue;
        }
        if (f.form == SheetForm::Tasmap25k) {
            const TasmapGrid& g = tasmapGrid();
            for (std::size_t i = 0; i < g.count; ++i) {
                out.push_back(tasmapSheet(g.rows[i]));
            }
            continue;
        }
        const SheetPresenceGrid& g = sheetPresenceGrid(f.region);
        for (int column = 0; column < g.columns; ++column) {
            for (int row = 0; row < g.rows; ++row) {
                const int xx = g.firstColumn + column;
                const int yy = g.firstRow + row;
                for (int i = 0; i < f.parts; ++i) {
                    const int part = partInTextOrder(f.form, i);
                    if (partExists(f, xx, yy, part)) {
                        out.push_back(gridSheet(f, xx, yy, part));
                    }
                }
            }
        }
    }
    return out;
}

std::vector<NumberedSheet> numberedSheetsAt(double latitude, double longitude) {
    std::vector<NumberedSheet> out;
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return out;
    }
    for (const FormOnGrid& f : kForms) {
        if (f.form == SheetForm::Tasmap25k) {
            tasmapSheetsAt(latitude, longitude, out);
        } else {
            gridSheetsAt(f, latitude, longitude, out);
        }
    }
    return out;
}

}  // namespace korimba
