// Interpolation over the interpolation rectangle and the extend / copy drags of a
// selected block.

#include "mapmodel/document_blocks.h"
#include "mapmodel/number_text.h"
#include "mapmodel/sheet_document.h"

#include <algorithm>
#include <limits>

namespace {

// Computes new values from those already in a sheet, either by interpolating between end or corner
// values or by extending or copying a selected block, and writes them back. Interpolate takes its
// numbers from interpolationValues, which changes nothing itself; DragTarget likewise only works
// out a rectangle, in the form ApplyBlockDrag takes as its target. Both writers check that the
// axis or the data is editable before they open a change group, then write, report the changed
// kind and ask for a repaint. A row of -1 means the X header and a column of -1 the Y header
// throughout.
qint32 clamp32(qint64 v) {
    return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// Linear run between two end values by index, rounded half away from zero.
qint32 runValue(qint32 first, qint32 last, int i, int i1, int i2) {
    // Needs i1 and i2 to differ; interpolationValues rejects shorter runs before calling. From 10
    // at index 2 to 20 at index 5, index 3 gives g = 1/3 and 13.33, stored as 13.
    const double g = double(i - i1) / double(i2 - i1);
    return roundHalfAway(first + g * (double(last) - double(first)));
}

// Linear extrapolation of a 1-D run s[lo..hi] to position i (inside: the value itself).
qint64 extend1D(const std::function<qint64(int)> &s, int lo, int hi, int i) {
    // A single source value has no step to continue, so it is repeated; s(lo + 1) would read
    // outside the run.
    if (lo == hi) {
        return s(lo);
    }
    if (i < lo) {
        // Continues the first step backwards. With 10 and 14 at indices 2 and 3, index 0 gives 10
        // + (-2) * 4 = 2. The 64-bit result may leave the 32-bit range, so the caller clamps it.
        return s(lo) + qint64(i - lo) * (s(lo + 1) - s(lo));
    }
    if (i > hi) {
        return s(hi) + qint64(i - hi) * (s(hi) - s(hi - 1));
    }
    return s(i);
}

} // namespace

bool DocumentBlocks::interpolationValues(std::array<qint32, kCellCount> &out) const {
    if (m_doc.sheet == nullptr || !m_doc.sheet->sel.rectValid) {
        return false;
    }
    const CSheet &s = *m_doc.sheet;
    const TSel &sel = s.sel;
    const int c1 = sel.rectCol1, c2 = sel.rectCol2, r1 = sel.rectRow1, r2 = sel.rectRow2;
    if (r1 == -1) {
        // At least two columns are required, because runValue divides by c2 - c1.
        if (c1 < 0 || c2 <= c1 || c2 >= s.axisX.count) {
            return false;
        }
        for (int i = c1; i <= c2; ++i) {
            // Only the elements of the run are written; the rest of out keeps what the caller put
            // there.
            out[i] = runValue(s.axisX.values[c1], s.axisX.values[c2], i, c1, c2);
        }
        return true;
    }
    if (c1 == -1) {
        if (r1 < 0 || r2 <= r1 || r2 >= s.axisY.count) {
            return false;
        }
        for (int j = r1; j <= r2; ++j) {
            out[j] = runValue(s.axisY.values[r1], s.axisY.values[r2], j, r1, r2);
        }
        return true;
    }
    // Unlike the header runs, a rectangle one column or one row wide is accepted, since fraction
    // copes with equal ends.
    if (c1 < 0 || r1 < 0 || c2 >= s.axisX.count || r2 >= s.axisY.count) {
        return false;
    }
    const double tl = s.cell(c1, r1), tr = s.cell(c2, r1);
    const double bl = s.cell(c1, r2), br = s.cell(c2, r2);
    auto position = [](const CAxe &a, int i) {
        // On a proportional axis the distance is measured in axis values instead of indices. With
        // X values 0, 10 and 100 the middle column gets the weight 0.1, otherwise 0.5.
        return a.proportional ? double(a.values[i]) : double(i);
    };
    auto fraction = [&](const CAxe &a, int i, int i1, int i2) {
        const double x1 = position(a, i1), x2 = position(a, i2);
        // Equal positions would divide by zero. In a rectangle one column wide the left and right
        // corners are the same cells, so the weight 0.5 does not alter the result.
        return x2 == x1 ? 0.5 : (position(a, i) - x1) / (x2 - x1);
    };
    for (int j = r1; j <= r2; ++j) {
        const double h = fraction(s.axisY, j, r1, r2);
        for (int i = c1; i <= c2; ++i) {
            const double g = fraction(s.axisX, i, c1, c2);
            // Bilinear mix: h blends top and bottom on each side, then g blends the two sides.
            // Corners 0 and 10 above 20 and 30 give 15 in the middle, where g = h = 0.5.
            const double m = g * (h * br + (1 - h) * tr) + (1 - g) * (h * bl + (1 - h) * tl);
            out[cellIndex(i, j)] = roundHalfAway(m);
        }
    }
    return true;
}

void DocumentBlocks::Interpolate() {
    // Two selected elements have nothing between them to fill, so at least three are needed.
    if (m_doc.sheet == nullptr || m_doc.sheet->sel.count <= 2 || !m_doc.sheet->sel.rectValid) {
        return;
    }
    CSheet &s = *m_doc.sheet;
    const TSel &sel = s.sel;
    const bool xRun = sel.rectRow1 == -1;
    const bool yRun = sel.rectCol1 == -1;
    const CAxe &axis = xRun ? s.axisX : (yRun ? s.axisY : s.data);
    if (!axis.editable) {
        return;
    }
    // All values are computed before the group opens, so a rejected rectangle returns with the
    // sheet untouched and no group left open.
    std::array<qint32, kCellCount> values{};
    if (!interpolationValues(values)) {
        return;
    }
    m_doc.Change(0, SheetDocument::groupOpen);
    if (xRun) {
        for (int i = sel.rectCol1; i <= sel.rectCol2; ++i) {
            s.axisX.values[i] = values[i];
        }
        m_doc.Change(kChangeX, 0);
    } else if (yRun) {
        for (int j = sel.rectRow1; j <= sel.rectRow2; ++j) {
            s.axisY.values[j] = values[j];
        }
        m_doc.Change(kChangeY, 0);
    } else {
        for (int j = sel.rectRow1; j <= sel.rectRow2; ++j) {
            for (int i = sel.rectCol1; i <= sel.rectCol2; ++i) {
                s.cell(i, j) = values[cellIndex(i, j)];
            }
        }
        m_doc.Change(kChangeCells, 0);
    }
    m_doc.notify(kNoticeRepaint | kNoticeGeometry);
}

CellRect DocumentBlocks::DragTarget(int mode, int dc, int dr) const {
    if (m_doc.sheet == nullptr) {
        return CellRect{};
    }
    const TSel &sel = m_doc.sheet->sel;
    auto span = [&](int lo, int hi, int d, int count, bool collapsed, int &outLo, int &outHi) {
        // A header dimension (-1), an empty selection (-2) and a collapsed axis keep their span,
        // so the drag has no effect in that direction.
        if (lo < 0 || collapsed) {
            outLo = lo;
            outHi = hi;
            return;
        }
        if (mode == kDragExtend) {
            // The low end stays as the anchor and the high end moves; min and max let the drag
            // turn round past the anchor. Span 3..5 moved by -4 puts far at 1 and gives 1..3.
            const int far = hi + d;
            outLo = std::clamp(std::min(lo, far), 0, count - 1);
            outHi = std::clamp(std::max(lo, far), 0, count - 1);
        } else {
            const int width = hi - lo;
            int start = lo + d;
            // The whole block is pushed back inside instead of being cut. With 10 columns, span
            // 6..8 moved by 5 would start at 11, is held at 7 and gives 7..9. The lower limit
            // comes last, so start cannot end up negative.
            start = std::min(start, count - 1 - width);
            start = std::max(start, 0);
            outLo = start;
            outHi = std::min(start + width, count - 1);
        }
    };
    CellRect t;
    span(sel.col1, sel.col2, dc, m_doc.sheet->axisX.count, m_doc.sheet->axisX.collapsed != 0,
         t.col1, t.col2);
    span(sel.row1, sel.row2, dr, m_doc.sheet->axisY.count, m_doc.sheet->axisY.collapsed != 0,
         t.row1, t.row2);
    return t;
}

void DocumentBlocks::ApplyBlockDrag(int mode, const CellRect &target,
                                    std::array<qint32, kCellCount> &scratch) {
    if (m_doc.sheet == nullptr || (mode != kDragExtend && mode != kDragCopy)) {
        return;
    }
    CSheet &s = *m_doc.sheet;
    TSel &sel = s.sel;
    const int kind = sel.kind;
    const CAxe &axis = kind == kKindX ? s.axisX : (kind == kKindY ? s.axisY : s.data);
    if (kind == kKindNone || !axis.editable) {
        return;
    }
    // Saved before sel.clear(), because the loops below still need the source span.
    const int c1 = sel.col1, c2 = sel.col2, r1 = sel.row1, r2 = sel.row2;
    const CellRect t = target;
    if (kind == kKindX && (c1 < 0 || t.col1 < 0 || t.col2 >= s.axisX.count)) {
        return;
    }
    if (kind == kKindY && (r1 < 0 || t.row1 < 0 || t.row2 >= s.axisY.count)) {
        return;
    }
    if (kind == kKindCells && (c1 < 0 || r1 < 0 || t.col1 < 0 || t.row1 < 0 ||
                               t.col2 >= s.axisX.count || t.row2 >= s.axisY.count)) {
        return;
    }
    // Scratch copy of the source values of this kind.
    std::copy(axis.values.begin(), axis.values.end(), scratch.begin());
    // Reads go through the copy because target and source may overlap: copying a block one column
    // to the right in place would read cells it had just overwritten.
    const std::array<qint32, kCellCount> &sv = scratch;
    sel.clear();
    m_doc.Change(0, SheetDocument::groupOpen);
    int flag = kChangeCells;
    if (kind == kKindX || kind == kKindY) {
        const bool isX = kind == kKindX;
        CAxe &a = isX ? s.axisX : s.axisY;
        const int lo = isX ? c1 : r1;
        const int hi = isX ? c2 : r2;
        const int tlo = isX ? t.col1 : t.row1;
        const int thi = isX ? t.col2 : t.row2;
        auto src = [&](int i) { return qint64(sv[i]); };
        for (int i = tlo; i <= thi; ++i) {
            // Extending writes source elements back unchanged, since extend1D returns the value
            // itself inside lo..hi. Copying pairs the first target element with the first source
            // element: i = tlo reads sv[lo].
            a.values[i] =
                mode == kDragExtend ? clamp32(extend1D(src, lo, hi, i)) : sv[i - tlo + lo];
            sel.markPending(isX ? i : -1, isX ? -1 : i);
        }
        flag = isX ? kChangeX : kChangeY;
    } else {
        auto at = [&](int c, int r) { return qint64(sv[cellIndex(c, r)]); };
        for (int j = t.row1; j <= t.row2; ++j) {
            for (int i = t.col1; i <= t.col2; ++i) {
                qint64 v = 0;
                if (mode == kDragCopy) {
                    v = at(i - t.col1 + c1, j - t.row1 + r1);
                } else {
                    // Nearest source cell plus the first or last step of its row and
                    // column outside the source.
                    const int cc = std::clamp(i, c1, c2);
                    const int rr = std::clamp(j, r1, r2);
                    v = at(cc, rr);
                    // A source one column wide has no step, so its value is repeated. With 10 and
                    // 14 in columns 2 and 3, column 5 starts from 14 and adds 2 * 4, giving 22.
                    if (c2 > c1 && i < c1) {
                        v += qint64(i - c1) * (at(c1 + 1, rr) - at(c1, rr));
                    } else if (c2 > c1 && i > c2) {
                        v += qint64(i - c2) * (at(c2, rr) - at(c2 - 1, rr));
                    }
                    // The row step is added on top of the column step, so a cell diagonally
                    // outside the source receives both.
                    if (r2 > r1 && j < r1) {
                        v += qint64(j - r1) * (at(cc, r1 + 1) - at(cc, r1));
                    } else if (r2 > r1 && j > r2) {
                        v += qint64(j - r2) * (at(cc, r2) - at(cc, r2 - 1));
                    }
                }
                // The sum is kept in 64 bits up to here and saturates at the 32-bit limits instead
                // of wrapping.
                s.cell(i, j) = clamp32(v);
                sel.markPending(i, j);
            }
        }
    }
    m_doc.Change(flag, 0);
    sel.commitPending();
    // Must follow commitPending, so that the anchor is taken from the newly written block and not
    // from the old selection.
    sel.startCol = sel.endCol = sel.col1;
    sel.startRow = sel.endRow = sel.row1;
    m_doc.notify(kNoticeRepaint | kNoticeGeometry);
}
