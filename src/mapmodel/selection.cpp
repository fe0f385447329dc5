/*
 * Turns element positions into flag bits in three arrays (X values, Y values, cells) and derives
 * bounds, count, kind and the interpolation rectangle from them. Elements first get the pending
 * bit, through markPending or, during a drag, markBand; computeBounds reads those bits and commit
 * turns them into selected bits. The bounds have to come before commit, because commit removes the
 * pending bits they are built from. The start and end fields outlive clear, so a range can grow
 * from an element selected earlier.
 */
#include "mapmodel/selection.h"

#include <algorithm>

void TSel::clear() {
    colFlags.fill(0);
    rowFlags.fill(0);
    cellFlags.fill(0);
    kind = kKindNone;
    bandKind = 0;
    rectValid = 0;
    rectCol1 = rectCol2 = rectRow1 = rectRow2 = -1;
    anchorX = anchorY = -1;
    bandX = bandY = -1;
    col1 = row1 = col2 = row2 = -2;
    count = 0;
}

void TSel::markPending(int col, int row) {
    if (row == -1 && col >= 0 && col < kMaxColumns) {
        colFlags[col] |= kSelPending;
    } else if (col == -1 && row >= 0 && row < kMaxRows) {
        rowFlags[row] |= kSelPending;
    } else if (col >= 0 && row >= 0 && col < kMaxColumns && row < kMaxRows) {
        cellFlags[cellIndex(col, row)] |= kSelPending;
    }
}

void TSel::selectSingle(int col, int row) {
    clear();
    markPending(col, row);
    computeBounds();
    commit();
    // The anchor is read back from the bounds, which hold -1 for a header direction: the X value
    // (3, -1) gives col1 = 3 and row1 = -1, so a following selectRange sees startRow == -1 and
    // extends along the X values.
    startCol = endCol = col1;
    startRow = endRow = row1;
}

void TSel::selectRange(int col, int row) {
    clear();
    // The end stays in the region of the start: a header start keeps its -1, and a cell start
    // turns a header target into index 0. From cell (2, 3) to (-1, 5) the end becomes (0, 5),
    // which marks columns 0..2 in rows 3..5, nine cells.
    endCol = startCol == -1 ? -1 : (col == -1 ? 0 : col);
    endRow = startRow == -1 ? -1 : (row == -1 ? 0 : row);
    const int c1 = std::min(startCol, endCol);
    const int c2 = std::max(startCol, endCol);
    const int r1 = std::min(startRow, endRow);
    const int r2 = std::max(startRow, endRow);
    if (startRow == -1) {
        for (int c = c1; c <= c2; ++c) {
            markPending(c, -1);
        }
    } else if (startCol == -1) {
        for (int r = r1; r <= r2; ++r) {
            markPending(-1, r);
        }
    } else {
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                markPending(c, r);
            }
        }
    }
    computeBounds();
    commit();
}

void TSel::computeBounds() {
    col1 = row1 = col2 = row2 = -2;
    count = 0;
    auto take = [](int &lo, int &hi, int v) {
        if (lo == -2 || v < lo) {
            lo = v;
        }
        if (hi == -2 || v > hi) {
            hi = v;
        }
    };
    for (int c = 0; c < kMaxColumns; ++c) {
        if (colFlags[c] & kSelPending) {
            take(col1, col2, c);
            row1 = row2 = -1;
            ++count;
        }
    }
    for (int r = 0; r < kMaxRows; ++r) {
        if (rowFlags[r] & kSelPending) {
            take(row1, row2, r);
            col1 = col2 = -1;
            ++count;
        }
    }
    for (int r = 0; r < kMaxRows; ++r) {
        for (int c = 0; c < kMaxColumns; ++c) {
            const quint16 f = cellFlags[cellIndex(c, r)];
            if (f & kSelPending) {
                take(col1, col2, c);
                take(row1, row2, r);
            }
            if (f != 0) {
                ++count;
            }
        }
    }
}

void TSel::commit() {
    // Selected bits already present stay, so a commit adds to the old selection unless clear ran
    // first. Old corner bits go, since the rectangle is searched anew below: 2 becomes 1, 5
    // becomes 1, 4 becomes 0.
    auto settle = [](quint16 &f) {
        if (f & kSelPending) {
            f |= kSelSelected;
        }
        f &= static_cast<quint16>(~(kSelPending | kSelCorner));
    };
    std::for_each(colFlags.begin(), colFlags.end(), settle);
    std::for_each(rowFlags.begin(), rowFlags.end(), settle);
    std::for_each(cellFlags.begin(), cellFlags.end(), settle);

    int nx = 0, ny = 0, nc = 0;
    int xa = -1, xb = -1, ya = -1, yb = -1;
    for (int c = 0; c < kMaxColumns; ++c) {
        if (colFlags[c] & kSelSelected) {
            ++nx;
            if (xa < 0) {
                xa = c;
            }
            xb = c;
        }
    }
    for (int r = 0; r < kMaxRows; ++r) {
        if (rowFlags[r] & kSelSelected) {
            ++ny;
            if (ya < 0) {
                ya = r;
            }
            yb = r;
        }
    }
    int ca = -1, cb = -1, ra = -1, rb = -1;
    for (int r = 0; r < kMaxRows; ++r) {
        for (int c = 0; c < kMaxColumns; ++c) {
            if (cellFlags[cellIndex(c, r)] & kSelSelected) {
                ++nc;
                ca = ca < 0 ? c : std::min(ca, c);
                cb = std::max(cb, c);
                ra = ra < 0 ? r : ra;
                rb = r;
            }
        }
    }
    count = nx + ny + nc;
    kind = nc ? kKindCells : nx ? kKindX : ny ? kKindY : kKindNone;
    bandKind = 0;

    rectValid = 0;
    rectCol1 = rectCol2 = rectRow1 = rectRow2 = -1;
    if (nc && !nx && !ny) {
        const int w = cb - ca + 1;
        const int h = rb - ra + 1;
        // The bounding box is solid when it holds as many selected cells as its area. Columns 2..4
        // in row 1 give 3 = 3 * 1 and qualify; a 2 by 2 block is solid too but fails the size
        // test.
        if (nc == w * h && (w > 2 || h > 2)) {
            rectValid = 1;
            rectCol1 = ca;
            rectCol2 = cb;
            rectRow1 = ra;
            rectRow2 = rb;
            cellFlags[cellIndex(ca, ra)] |= kSelCorner;
            cellFlags[cellIndex(cb, ra)] |= kSelCorner;
            cellFlags[cellIndex(ca, rb)] |= kSelCorner;
            cellFlags[cellIndex(cb, rb)] |= kSelCorner;
        }
    } else if (nx && !ny && !nc) {
        if (nx == xb - xa + 1 && nx > 2) {
            rectValid = 1;
            rectCol1 = xa;
            rectCol2 = xb;
            colFlags[xa] |= kSelCorner;
            colFlags[xb] |= kSelCorner;
        }
    } else if (ny && !nx && !nc) {
        if (ny == yb - ya + 1 && ny > 2) {
            rectValid = 1;
            rectRow1 = ya;
            rectRow2 = yb;
            rowFlags[ya] |= kSelCorner;
            rowFlags[yb] |= kSelCorner;
        }
    }
}

void TSel::rebuild() {
    // Going through pending again renews the bounds, which commit alone leaves untouched.
    // Assigning the word instead of or-ing also drops stale corner bits: 5 becomes 2, then 1 after
    // the commit.
    auto again = [](quint16 &f) {
        if (f & kSelSelected) {
            f = kSelPending;
        } else {
            f = 0;
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        std::for_each(colFlags.begin(), colFlags.end(), again);
        std::for_each(rowFlags.begin(), rowFlags.end(), again);
        std::for_each(cellFlags.begin(), cellFlags.end(), again);
        commitPending();
    }
}

bool TSel::markBand(int c1, int c2, int r1, int r2, int colCount, int rowCount) {
    if (c1 > c2) {
        std::swap(c1, c2);
    }
    if (r1 > r2) {
        std::swap(r1, r2);
    }
    const int kinds = bandKind & 0xFF;
    colCount = std::clamp(colCount, 0, kMaxColumns);
    rowCount = std::clamp(rowCount, 0, kMaxRows);
    auto inCols = [&](int c) { return c >= c1 && c <= c2; };
    auto inRows = [&](int r) { return r >= r1 && r <= r2; };
    bool changed = false;
    // Selected bits are left alone, so the committed selection survives while the band moves.
    auto set = [&](quint16 &f, bool pending) {
        const quint16 before = f;
        f = pending ? quint16(f | kSelPending) : quint16(f & ~kSelPending);
        changed |= f != before;
    };
    for (int c = 0; c < kMaxColumns; ++c) {
        set(colFlags[c], (kinds & kKindX) && inCols(c));
    }
    for (int r = 0; r < kMaxRows; ++r) {
        set(rowFlags[r], (kinds & kKindY) && inRows(r));
    }
    for (int r = 0; r < kMaxRows; ++r) {
        for (int c = 0; c < kMaxColumns; ++c) {
            const bool cell = (kinds & kKindCells) && inCols(c) && inRows(r);
            // Whole columns ignore the band's row range, and whole rows its column range. With
            // bandKind 0x108, c1 = 4, c2 = 2 and rowCount 10, kinds is 8 and the swapped range is
            // 2..4, so 30 cells become pending.
            const bool column = (kinds & 8) && inCols(c) && r < rowCount;
            const bool row = (kinds & 16) && inRows(r) && c < colCount;
            set(cellFlags[cellIndex(c, r)], cell || column || row);
        }
    }
    computeBounds();
    return changed;
}
