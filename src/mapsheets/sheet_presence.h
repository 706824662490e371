#pragma once

#include <cstddef>
#include <cstdint>

// What the national map numbering cannot know, written by scripts/generate-mapsheets from the
// coast and state borders: which sheets exist, and the edges of the TASMAP 1:25,000 sheets, which
// lie on the AMG zone 55 grid rather than on the graticule. The numbering itself is in
// mapsheets/numbering.h.

namespace korimba {

// The regions of the presence mask, each a grid of 1:100,000 cells XXYY.
enum class PresenceRegion {
    National,          // bit 0 the 1:100,000 sheet XXYY, bit q its 1:50,000 quarter XXYYq
    NewSouthWales,     // bits 0 and 1 the 1:50,000 halves XXYYN and XXYYS; bit 2 + 2 (q - 1) + h
                       // the 1:25,000 half XXYYqN (h 0) or XXYYqS (h 1)
    Victoria,          // bit 2 (q - 1) + h: the 1:25,000 half XXYY-q-N (h 0) or XXYY-q-S (h 1)
    Queensland,        // bit 4 (q - 1) + s - 1: the 1:25,000 sheet XXYY-qs
    WesternAustralia,  // bit 4 (q - 1) + s - 1: the 1:25,000 sheet s (1 NE, 2 SE, 3 SW, 4 NW) of
                       // quarter q (I to IV), XXYYII SW
};

// The cells of a region from XX firstColumn and YY firstRow, columns by rows of them, XX outer:
// cell (XX, YY) is cells[(XX - firstColumn) * rows + (YY - firstRow)], one bit a sheet.
struct SheetPresenceGrid {
    int firstColumn;
    int firstRow;
    int columns;
    int rows;
    const std::uint16_t* cells;
};

// A TASMAP sheet EENN: its edges in degrees on AGD66, the bounding box of its corners on the
// zone 55 grid (eastings EE x 10 km to +20 km, northings 5000 km + NN x 10 km to +10 km).
struct TasmapSheetRow {
    int ee;
    int nn;
    double north;
    double south;
    double east;
    double west;
};

// The TASMAP sheets in the order of their numbers, and the box that holds them all.
struct TasmapGrid {
    const TasmapSheetRow* rows;
    std::size_t count;
    double north;
    double south;
    double east;
    double west;
};

const SheetPresenceGrid& sheetPresenceGrid(PresenceRegion region);
const TasmapGrid& tasmapGrid();

}  // namespace korimba
