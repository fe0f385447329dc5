#pragma once
// TSel: the selection of one sheet, kept as per-element flag words.
//
// Elements are addressed by (column, row): (c, r) with c, r >= 0 is a cell, (c, -1) the X
// value of column c, (-1, r) the Y value of row r. The widget turns mouse positions into
// elements and marks them pending while a rubber band is dragged (bandKind, anchor and
// band pixels are its bookkeeping); everything else (single element, range, bounds,
// commit with the interpolation rectangle) is done here.

#include <QtGlobal>

#include <array>

constexpr int kMaxColumns = 50; // X values per sheet
constexpr int kMaxRows = 30;    // Y values per sheet
constexpr int kRowStride = 50;  // cell index = column + kRowStride * row
constexpr int kCellCount = kRowStride * kMaxRows;

inline int cellIndex(int col, int row) {
    return col + kRowStride * row;
}

// Flag bits of an element.
constexpr quint16 kSelSelected = 1;
constexpr quint16 kSelPending = 2;
constexpr quint16 kSelCorner = 4; // corner of the interpolation rectangle

// Selection kinds (also the change flags of Change: 1 X values, 2 Y values, 4 cells are
// a different numbering, see tab_model.h).
constexpr int kKindNone = 0;
constexpr int kKindCells = 1;
constexpr int kKindX = 2;
constexpr int kKindY = 4;

// bandKind bit of a rubber band started in the 2D graph.
constexpr int kBandInGraph = 0x200;

class TSel {
public:
    int bandKind = 0; // 0 none, 1 cells, 2 X, 4 Y, 8 columns, 16 rows; +0x100 started in table
    int kind = kKindNone;
    std::array<quint16, kMaxColumns> colFlags{};
    std::array<quint16, kMaxRows> rowFlags{};
    std::array<quint16, kCellCount> cellFlags{};
    int rectValid = 0;
    int rectCol1 = -1;
    int rectCol2 = -1;
    int rectRow1 = -1;
    int rectRow2 = -1;
    int anchorX = -1;
    int anchorY = -1;
    int bandX = -1;
    int bandY = -1;
    int col1 = -2;
    int row1 = -2;
    int col2 = -2;
    int row2 = -2;
    int startCol = 0;
    int startRow = 0;
    int endCol = 0;
    int endRow = 0;
    int count = 0;

    // All flags 0, no kind, no band, no rectangle, anchor -1, bounds -2, count 0. The
    // keyboard anchor (start/end) is kept.
    void clear();
    // Clear, then select the one element (c, r) and make it the keyboard anchor.
    void selectSingle(int col, int row);
    // Clear, then select the range from (startCol, startRow) to (col, row): X values when
    // the start is in the X value row, Y values when it is in the Y value column, else the
    // rectangle of cells.
    void selectRange(int col, int row);
    // Bounds (col1..col2, row1..row2) and count from the pending elements.
    void computeBounds();
    // Pending becomes selected; recount; find the interpolation rectangle (a solid run or
    // rectangle spanning more than 2 columns or rows) and mark its corners.
    void commit();
    // Bounds and commit of the elements marked pending so far.
    void commitPending() {
        computeBounds();
        commit();
    }
    // Every selected element becomes pending again and is committed (used after the
    // flags were moved by a row or column deletion).
    void rebuild();

    bool isEmpty() const { return count == 0; }
    bool cellSelected(int col, int row) const {
        return (cellFlags[cellIndex(col, row)] & kSelSelected) != 0;
    }
    bool colSelected(int col) const { return (colFlags[col] & kSelSelected) != 0; }
    bool rowSelected(int row) const { return (rowFlags[row] & kSelSelected) != 0; }

    // Rubber band in element terms (the widget turns the band's pixel rectangle into the
    // index ranges it overlaps): the elements of bandKind (1 cells, 2 X values, 4 Y values,
    // 8 whole columns, 16 whole rows; 0x100 ignored) inside c1..c2 / r1..r2 become pending,
    // all others lose the pending bit; whole columns and rows cover rowCount / colCount
    // cells. Recomputes the bounds; returns whether any flag changed.
    bool markBand(int c1, int c2, int r1, int r2, int colCount, int rowCount);

    // Marks an element pending; (c, -1) an X value, (-1, r) a Y value, else a cell.
    void markPending(int col, int row);
};
