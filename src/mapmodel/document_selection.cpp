// The selection operations of SheetDocument: rubber bands, select all, the right-button
// selection before the popup menu, single elements.

#include "mapmodel/document_selection.h"

#include "mapmodel/sheet_document.h"

// ---- selection ------------------------------------------------------------------------

void DocumentSelection::StartBand(int hitKinds, int x, int y, int col, int row, bool inTable,
                                  bool shiftDown, bool ctrlDown) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    // The band state lives in the sheet's TSel, so a band belongs to the sheet on which it was
    // started.
    TSel &sel = m_doc.sheet->sel;
    // Shift extends from the previous anchor, Ctrl adds a band; both together count as
    // neither.
    const bool both = shiftDown && ctrlDown;
    const bool shift = shiftDown && !both;
    const bool ctrl = ctrlDown && !both;
    if (!shift && !ctrl) {
        sel.clear();
    }
    sel.bandX = x;
    sel.bandY = y;
    // Shift keeps the old anchor only if one exists, meaning anchorX is not negative; otherwise
    // the pressed pixel becomes the anchor.
    if (!(shift && sel.anchorX >= 0)) {
        sel.anchorX = x;
        sel.anchorY = y;
    }
    // A cell, a column band and a row band all select cells, and they win over an X or Y value hit
    // at the same time: hitKinds 1 + 2 gives kKindCells.
    const int kind = (hitKinds & (1 | 8 | 16)) ? kKindCells
                     : (hitKinds & 2)          ? kKindX
                     : (hitKinds & 4)          ? kKindY
                                               : kKindNone;
    // A selection holds one kind at a time. When the press hits another kind, the old flags go and
    // the anchor restarts here, even with Shift or Ctrl down.
    if (kind != sel.kind) {
        sel.clear();
        sel.anchorX = sel.bandX = x;
        sel.anchorY = sel.bandY = y;
    }
    // The low byte keeps the raw hits and 0x100 marks a press inside the table. A nonzero bandKind
    // is what UpdateBand and ContextSelect take as a band in progress, so a press that hits
    // nothing outside the table starts none.
    sel.bandKind = (hitKinds & 0xFF) | (inTable ? 0x100 : 0);
    sel.startCol = sel.endCol = col;
    sel.startRow = sel.endRow = row;
}

// Works by marking the overlapped ranges as pending, then removing the marks that a collapsed axis
// does not allow. CommitBand later settles what is left.
bool DocumentSelection::UpdateBand(int c1, int c2, int r1, int r2) {
    if (m_doc.sheet == nullptr || m_doc.sheet->sel.bandKind == 0) {
        return false;
    }
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    TSel &sel = m_doc.sheet->sel;
    bool changed = sel.markBand(c1, c2, r1, r2, X.count, Y.count);
    if (X.collapsed || Y.collapsed) {
        // Only the fixed column (row) of a collapsed axis holds cells.
        for (int r = 0; r < kMaxRows; ++r) {
            for (int c = 0; c < kMaxColumns; ++c) {
                quint16 &f = sel.cellFlags[cellIndex(c, r)];
                // With X collapsed at fixedIndex 3, a pending cell (5, 2) loses its mark while (3,
                // 2) keeps it. If both axes are collapsed, a single cell can remain.
                if ((f & kSelPending) &&
                    ((X.collapsed && c != X.fixedIndex) || (Y.collapsed && r != Y.fixedIndex))) {
                    f &= quint16(~kSelPending);
                }
            }
        }
        // The bounds were made with the marks just removed, so they have to be computed again from
        // the remaining ones.
        sel.computeBounds();
    }
    if (changed) {
        m_doc.notify(kNoticeRepaint);
    }
    return changed;
}

void DocumentSelection::CommitBand() {
    if (m_doc.sheet == nullptr) {
        return;
    }
    m_doc.sheet->sel.computeBounds();
    m_doc.sheet->sel.commit();
    m_doc.notify(kNoticeRepaint);
}

// An invalid element leaves the present selection as it is; it does not clear it.
void DocumentSelection::SelectElement(int col, int row) {
    if (m_doc.sheet == nullptr || !m_doc.elementValid(col, row)) {
        return;
    }
    m_doc.sheet->sel.selectSingle(col, row);
    m_doc.notify(kNoticeRepaint);
}

void DocumentSelection::ClearSelection() {
    // A band in progress counts as well as a finished selection. With neither there is nothing to
    // clear, and the views are spared a repaint.
    if (m_doc.sheet != nullptr && (m_doc.sheet->sel.count != 0 || m_doc.sheet->sel.bandKind != 0)) {
        m_doc.sheet->sel.clear();
        m_doc.notify(kNoticeRepaint);
    }
}

void DocumentSelection::SelectAll(int kind) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    TSel &sel = m_doc.sheet->sel;
    sel.clear();
    // Any kind other than kKindX and kKindY is handled as cells. The marks are set as pending
    // first and made final together by commitPending.
    if (kind == kKindX) {
        for (int c = 0; c < X.count; ++c) {
            sel.markPending(c, -1);
        }
    } else if (kind == kKindY) {
        for (int r = 0; r < Y.count; ++r) {
            sel.markPending(-1, r);
        }
    } else {
        for (int r = 0; r < Y.count; ++r) {
            for (int c = 0; c < X.count; ++c) {
                if ((!X.collapsed || c == X.fixedIndex) && (!Y.collapsed || r == Y.fixedIndex)) {
                    sel.markPending(c, r);
                }
            }
        }
    }
    sel.commitPending();
    // Start and end both go to the first corner of the new selection, which is read after the
    // commit.
    sel.startCol = sel.endCol = sel.col1;
    sel.startRow = sel.endRow = sel.row1;
    m_doc.notify(kNoticeRepaint);
}

// The kinds must be equal first, so a sheet with all cells selected still answers false for
// kKindX. For cells, those off the fixed column or row of a collapsed axis are not required,
// matching what SelectAll marks.
bool DocumentSelection::allSelected(int kind) const {
    if (m_doc.sheet == nullptr || m_doc.sheet->sel.kind != kind) {
        return false;
    }
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    const TSel &sel = m_doc.sheet->sel;
    if (kind == kKindX) {
        for (int c = 0; c < X.count; ++c) {
            if (!sel.colSelected(c)) {
                return false;
            }
        }
        return true;
    }
    if (kind == kKindY) {
        for (int r = 0; r < Y.count; ++r) {
            if (!sel.rowSelected(r)) {
                return false;
            }
        }
        return true;
    }
    for (int r = 0; r < Y.count; ++r) {
        for (int c = 0; c < X.count; ++c) {
            if ((!X.collapsed || c == X.fixedIndex) && (!Y.collapsed || r == Y.fixedIndex) &&
                !sel.cellSelected(c, r)) {
                return false;
            }
        }
    }
    return true;
}

void DocumentSelection::ContextSelect(int hitKinds, int col, int row) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    TSel &sel = m_doc.sheet->sel;
    // A band still open is committed first, so that the tests below see its elements as selected.
    if (sel.bandKind != 0) {
        CommitBand();
    }
    // Any negative index is brought to -1 for the validity test, since callers also pass others,
    // such as the -2 used for a band in the graph. Both negative means no element.
    if (hitKinds == 0 || !m_doc.elementValid(col < 0 ? -1 : col, row < 0 ? -1 : row) ||
        (col < 0 && row < 0)) {
        if (sel.count != 0) {
            sel.clear();
            m_doc.notify(kNoticeRepaint);
        }
        return;
    }
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    const bool columnBand = (hitKinds & 8) && col >= 0;
    // When both bands are hit, the column band wins, so exactly one line is selected.
    const bool rowBand = !columnBand && (hitKinds & 16) && row >= 0;
    if (columnBand || rowBand) {
        const int which = columnBand ? 1 : 0;
        const int index = columnBand ? col : row;
        // A complete line is left alone, which keeps a selection of several lines intact for the
        // menu's delete commands.
        if (m_doc.lines().lineFullySelected(which, index)) {
            return;
        }
        sel.clear();
        // The loop runs along the line, so it needs the other axis: a column is filled over Y, a
        // row over X.
        const CAxe &o = columnBand ? Y : X;
        for (int q = 0; q < o.count; ++q) {
            if (!o.collapsed || q == o.fixedIndex) {
                columnBand ? sel.markPending(index, q) : sel.markPending(q, index);
            }
        }
        sel.commitPending();
        sel.startCol = sel.endCol = sel.col1;
        sel.startRow = sel.endRow = sel.row1;
    } else {
        // A negative row means an X value and a negative column a Y value. If the element is
        // already selected, the whole selection stays and nothing is repainted.
        const bool selected = row < 0   ? sel.colSelected(col)
                              : col < 0 ? sel.rowSelected(row)
                                        : sel.cellSelected(col, row);
        if (selected) {
            return;
        }
        sel.selectSingle(col, row);
    }
    m_doc.notify(kNoticeRepaint);
}
