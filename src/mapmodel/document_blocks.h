#pragma once
// DocumentBlocks: interpolation over the interpolation rectangle and the extend / copy
// drags of a selected block of a SheetDocument.

#include "mapmodel/sheet.h"

#include <QtGlobal>

#include <array>

// A rectangle of elements (-1 for a header dimension, -2 none).
struct CellRect {
    int col1 = -2;
    int row1 = -2;
    int col2 = -2;
    int row2 = -2;
};

// Block drag modes.
constexpr int kDragNone = 0;
constexpr int kDragExtend = 1;
constexpr int kDragCopy = 2;

class SheetDocument;

class DocumentBlocks {
public:
    explicit DocumentBlocks(SheetDocument &doc) : m_doc(doc) {}

    // Interpolated values of the interpolation rectangle: cells at their cell index, an
    // X run at its column, a Y run at its row. False without a valid rectangle.
    bool interpolationValues(std::array<qint32, kCellCount> &out) const;
    void Interpolate();
    // Drag target for a block drag of `mode` moved by (dc, dr) whole cells from the
    // selection: extend moves the far corner, copy moves the block and keeps it inside.
    CellRect DragTarget(int mode, int dc, int dr) const;
    // Applies an extend or copy drag of the selection onto `target`; `scratch` receives
    // the source values.
    void ApplyBlockDrag(int mode, const CellRect &target, std::array<qint32, kCellCount> &scratch);

private:
    SheetDocument &m_doc;
};
