// Row and column insertion and deletion of SheetDocument. `which` is 0 for rows (the Y axis)
// and 1 for columns (the X axis); the code works on "lines" along that axis and "places"
// along the other one.

#include "mapmodel/document_lines.h"
#include "i18n/language.h"
#include "mapmodel/sheet_document.h"

#include <algorithm>

namespace {

// Inserts and deletes whole rows or columns and tells which of these actions a hit and the
// selection permit. LineAccess maps a line and a place to column and row order, so InsertLine and
// DeleteLine each have one body for both axes. Both shift axis values and cells together, clear
// lastEdited and recompute the fixed indices once the count has changed. DeleteSelectedLines picks
// lines through lineFullySelected or the header flags and calls DeleteLine for each, and the
// functions that permit or count use the same selection without changing it.
struct LineAccess {
    CSheet &s;
    int which;
    CAxe &line() { return which ? s.axisX : s.axisY; }
    CAxe &other() { return which ? s.axisY : s.axisX; }
    // The full capacity of the other axis, not its current count, so values stored beyond the
    // count move along with their line.
    int placeLimit() const { return which ? kMaxRows : kMaxColumns; }
    int cellIndexOf(int lineIndex, int place) const {
        return which ? cellIndex(lineIndex, place) : cellIndex(place, lineIndex);
    }
    qint32 &cell(int lineIndex, int place) { return s.data.values[cellIndexOf(lineIndex, place)]; }
    quint16 &cellFlag(int lineIndex, int place) {
        return s.sel.cellFlags[cellIndexOf(lineIndex, place)];
    }
    quint16 &lineFlag(int lineIndex) {
        return which ? s.sel.colFlags[lineIndex] : s.sel.rowFlags[lineIndex];
    }
};

} // namespace

void DocumentLines::InsertLine(int which, int position) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    LineAccess L{*m_doc.sheet, which ? 1 : 0};
    CAxe &a = L.line();
    if (!a.resizable) {
        return;
    }
    if (a.count >= a.capacity) {
        const char *text = which ? "Column count is on maximum !\nDelete some first..."
                                 : "Row count is on maximum !\nDelete some first...";
        if (m_doc.errorMessage) {
            m_doc.errorMessage(lookupText(kTableMapEditor, QString::fromLatin1(text)),
                               lookupText(kTableDialogs, QStringLiteral("Error")));
        }
        return;
    }
    // A position equal to the count is valid and appends a line at the end.
    if (position < 0 || position > a.count) {
        return;
    }
    m_doc.Change(0, SheetDocument::groupOpen);
    m_doc.sheet->sel.clear();
    for (int i = a.count; i > position; --i) {
        a.values[i] = a.values[i - 1];
        for (int p = 0; p < L.placeLimit(); ++p) {
            L.cell(i, p) = L.cell(i - 1, p);
        }
    }
    ++a.count;
    // A structural change: the whole axis is ordered again rather than treated as an edit
    // of the new value (which would push its neighbours aside).
    a.lastEdited = kNoneEdited;
    m_doc.sheet->axisX.fixedIndex = m_doc.sheet->axisX.fixedIndexFor();
    m_doc.sheet->axisY.fixedIndex = m_doc.sheet->axisY.fixedIndexFor();
    m_doc.notify(kNoticeSheet);
    const int n = a.count;
    const int p = position;
    const int na = p == 0 ? p + 1 : p - 1;
    const int nb = p + 1 >= n ? p - 1 : p + 1;
    // An appended line keeps the value left in its slot if that still exceeds the one before it.
    // After a last value of 50, a leftover 60 stays, while 40 is replaced by 50.
    if (p != n - 1 || !(a.values[p] > a.values[p - 1])) {
        // Summed in 64 bits so that two large values cannot overflow; the division drops the
        // fraction, so 10 and 15 give 12.
        a.values[p] = static_cast<qint32>((qint64(a.values[na]) + a.values[nb]) / 2);
    }
    for (int q = 0; q < L.placeLimit(); ++q) {
        // Cells are averaged in each case, even when the axis value was kept.
        L.cell(p, q) = static_cast<qint32>((qint64(L.cell(na, q)) + L.cell(nb, q)) / 2);
    }
    CAxe &o = L.other();
    for (int q = 0; q < o.count; ++q) {
        // The new line becomes the selection, but across a collapsed axis only its fixed place is
        // marked.
        if (!o.collapsed || q == o.fixedIndex) {
            L.cellFlag(p, q) |= kSelPending;
        }
    }
    TSel &sel = m_doc.sheet->sel;
    sel.commitPending();
    sel.startCol = sel.endCol = sel.col1;
    sel.startRow = sel.endRow = sel.row1;
    m_doc.Change(which ? (kChangeX | kChangeCells) : (kChangeY | kChangeCells),
                 SheetDocument::groupClose);
    m_doc.notify(kNoticeAll);
}

void DocumentLines::DeleteLine(int which, int index) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    LineAccess L{*m_doc.sheet, which ? 1 : 0};
    CAxe &a = L.line();
    if (!a.resizable || a.collapsed || a.count <= a.minCount || index < 0 || index >= a.count) {
        return;
    }
    m_doc.Change(0, SheetDocument::groupOpen);
    // The selection flags move together with the values, so DeleteSelectedLines can go on testing
    // the lines that have shifted down.
    for (int i = index; i < a.count - 1; ++i) {
        a.values[i] = a.values[i + 1];
        L.lineFlag(i) = L.lineFlag(i + 1);
        for (int p = 0; p < L.placeLimit(); ++p) {
            L.cell(i, p) = L.cell(i + 1, p);
            L.cellFlag(i, p) = L.cellFlag(i + 1, p);
        }
    }
    // The vacated line keeps its value (a later insertion at the end may reuse it) but no
    // longer belongs to the selection.
    L.lineFlag(a.count - 1) = 0;
    for (int p = 0; p < L.placeLimit(); ++p) {
        L.cellFlag(a.count - 1, p) = 0;
    }
    --a.count;
    a.lastEdited = kNoneEdited;
    m_doc.sheet->axisX.fixedIndex = m_doc.sheet->axisX.fixedIndexFor();
    m_doc.sheet->axisY.fixedIndex = m_doc.sheet->axisY.fixedIndexFor();
    m_doc.notify(kNoticeSheet);
    // Passes groupOpen, leaving the closing to the caller; DeleteSelectedLines does that once
    // after its loop, so several deletions share one group.
    m_doc.Change(which ? (kChangeX | kChangeCells) : (kChangeY | kChangeCells),
                 SheetDocument::groupOpen);
}

bool DocumentLines::lineFullySelected(int which, int index) const {
    // Needs a sheet; the callers here test for null first.
    const CSheet &s = *m_doc.sheet;
    const CAxe &o = which ? s.axisY : s.axisX;
    auto selected = [&](int place) {
        return which ? s.sel.cellSelected(index, place) : s.sel.cellSelected(place, index);
    };
    // Across a collapsed axis the fixed place alone decides.
    if (o.collapsed) {
        return selected(o.fixedIndex);
    }
    for (int q = 0; q < o.count; ++q) {
        if (!selected(q)) {
            return false;
        }
    }
    // With no places the loop finds nothing unselected, so an empty axis must be ruled out here.
    return o.count > 0;
}

void DocumentLines::DeleteSelectedLines(int which) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    which = which ? 1 : 0;
    CAxe &a = which ? m_doc.sheet->axisX : m_doc.sheet->axisY;
    if (!a.resizable || a.collapsed) {
        return;
    }
    TSel &sel = m_doc.sheet->sel;
    const int kind = sel.kind;
    const int axisKind = which ? kKindX : kKindY;
    for (int i = 0; i < a.count;) {
        bool remove = false;
        if (kind == kKindCells) {
            remove = lineFullySelected(which, i);
        } else if (kind == axisKind) {
            remove = which ? sel.colSelected(i) : sel.rowSelected(i);
        }
        const int before = a.count;
        if (remove) {
            DeleteLine(which, i);
        }
        // The next line moved into this index; look at it again unless nothing was
        // deleted (the count is at its minimum).
        if (a.count == before) {
            ++i;
        }
    }
    // DeleteLine moved only the flags, so the selection is brought back in line with them here,
    // after the last deletion.
    sel.rebuild();
    m_doc.Change(0, SheetDocument::groupClose);
    m_doc.notify(kNoticeRepaint);
}

bool DocumentLines::InsertRowAllowed(int hitKinds, int hitCol, int hitRow) const {
    if (m_doc.sheet == nullptr || !m_doc.sheet->enabled || hitKinds == 0) {
        return false;
    }
    const CAxe &Y = m_doc.sheet->axisY;
    if (!Y.resizable || Y.collapsed) {
        return false;
    }
    // Failing this test does not refuse the insertion yet; the conditions at the end may still
    // allow it.
    if ((hitKinds & 1) && hitRow >= 0 && hitRow < Y.count && lineFullySelected(0, hitRow)) {
        Q_UNUSED(hitCol);
        return true;
    }
    // Bit 16 suffices by itself, and so does a selection in the Y header, whichever kind was hit.
    return (hitKinds & 16) || m_doc.sheet->sel.kind == kKindY;
}

bool DocumentLines::InsertColumnAllowed(int hitKinds, int hitCol, int hitRow) const {
    if (m_doc.sheet == nullptr || !m_doc.sheet->enabled || hitKinds == 0) {
        return false;
    }
    const CAxe &X = m_doc.sheet->axisX;
    if (!X.resizable || X.collapsed) {
        return false;
    }
    if ((hitKinds & 1) && hitCol >= 0 && hitCol < X.count && lineFullySelected(1, hitCol)) {
        Q_UNUSED(hitRow);
        return true;
    }
    // The mirror of the row case, with bit 8 and the X header.
    return (hitKinds & 8) || m_doc.sheet->sel.kind == kKindX;
}

int DocumentLines::DeleteRowCount(int hitKinds) const {
    // Bit 8, which by itself allows inserting a column, rules out deleting rows; DeleteColumnCount
    // excludes bit 16 in the same way.
    if (m_doc.sheet == nullptr || !m_doc.sheet->enabled || hitKinds == 0 || (hitKinds & 8)) {
        return 0;
    }
    const CAxe &Y = m_doc.sheet->axisY;
    if (!Y.resizable || Y.collapsed) {
        return 0;
    }
    int n = 0;
    if (m_doc.sheet->sel.kind == kKindCells) {
        for (int r = 0; r < Y.count; ++r) {
            n += lineFullySelected(0, r) ? 1 : 0;
        }
    } else if (m_doc.sheet->sel.kind == kKindY) {
        n = m_doc.sheet->sel.count;
    }
    // A selection covering every row yields 0, so deleting the whole table is not offered: of 5
    // rows, 4 selected give 4 and 5 give 0. The minimum count plays no part here; DeleteLine
    // checks it.
    return n >= Y.count ? 0 : n;
}

int DocumentLines::DeleteColumnCount(int hitKinds) const {
    if (m_doc.sheet == nullptr || !m_doc.sheet->enabled || hitKinds == 0 || (hitKinds & 16)) {
        return 0;
    }
    const CAxe &X = m_doc.sheet->axisX;
    if (!X.resizable || X.collapsed) {
        return 0;
    }
    int n = 0;
    if (m_doc.sheet->sel.kind == kKindCells) {
        for (int c = 0; c < X.count; ++c) {
            n += lineFullySelected(1, c) ? 1 : 0;
        }
    } else if (m_doc.sheet->sel.kind == kKindX) {
        n = m_doc.sheet->sel.count;
    }
    // As with rows, selecting all columns counts as nothing to delete.
    return n >= X.count ? 0 : n;
}

QString DocumentLines::deleteLinesCaption(int which, int count) {
    if (count <= 1) {
        return lookupText(kTableMapEditor,
                          which ? QStringLiteral("Delete column") : QStringLiteral("Delete row"));
    }
    // The number is added after the lookup, so the translated text does not depend on it: three
    // rows give "Delete rows (3)" where the text is not translated.
    return QStringLiteral("%1 (%2)")
        .arg(lookupText(kTableMapEditor,
                        which ? QStringLiteral("Delete columns") : QStringLiteral("Delete rows")))
        .arg(count);
}
