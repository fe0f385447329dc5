// The hit tests of a TabView: which element, band, sheet tab or button lies under a pixel,
// and where elements and frames stand, from the layout.

#include "mapmodel/tab_view.h"
#include "mapmodel/view_metrics.h"

#include <algorithm>

int ViewHitTest::buttonAt(QPoint pos) const {
    for (size_t i = 0; i < m_view.buttons.size(); ++i) {
        const TabButton &button = m_view.buttons[i];
        // A disabled button that is still drawn is hit as well, so an index returned here does not
        // mean that the button is enabled. Where buttons overlap, the first in the list wins.
        if ((button.enabled || button.drawnDisabled) && button.rect.contains(pos)) {
            return int(i);
        }
    }
    return -1;
}

// Turns a column index into its slot on screen, or -1 when it is scrolled out. With firstVisible 5
// and 4 visible columns, column 5 gives 0, column 8 gives 3 and column 9 gives -1. A collapsed
// axis has one slot, held by fixedIndex.
int ViewHitTest::visibleColPos(int col) const {
    const CAxe &X = m_doc.sheet->axisX;
    if (X.collapsed) {
        return col == X.fixedIndex ? 0 : -1;
    }
    const int pos = col - X.firstVisible;
    return pos >= 0 && pos < m_view.visibleCols ? pos : -1;
}

int ViewHitTest::visibleRowPos(int row) const {
    const CAxe &Y = m_doc.sheet->axisY;
    if (Y.collapsed) {
        return row == Y.fixedIndex ? 0 : -1;
    }
    const int pos = row - Y.firstVisible;
    return pos >= 0 && pos < m_view.visibleRows ? pos : -1;
}

int ViewHitTest::colFromX(int x) const {
    const TabLayout &L = m_view.layout;
    // A miss is -2 because -1 already stands for the header column. The right edge itself still
    // counts as a hit.
    if (x < L.dataLeft || x > toInt(L.dataLeft + m_view.visibleCols * L.cellW)) {
        return -2;
    }
    // The min keeps the right edge pixel in the last column: with dataLeft 50, cellW 20 and 4
    // columns, x = 130 divides to 4 and is brought back to 3.
    const int pos = std::min(int((x - L.dataLeft) / L.cellW), m_view.visibleCols - 1);
    const CAxe &X = m_doc.sheet->axisX;
    return X.collapsed ? X.fixedIndex : X.firstVisible + pos;
}

int ViewHitTest::rowFromY(int y) const {
    const TabLayout &L = m_view.layout;
    if (y < L.dataTop || y > toInt(L.dataTop + m_view.visibleRows * L.cellH)) {
        return -2;
    }
    const int pos = std::min(int((y - L.dataTop) / L.cellH), m_view.visibleRows - 1);
    const CAxe &Y = m_doc.sheet->axisY;
    return Y.collapsed ? Y.fixedIndex : Y.firstVisible + pos;
}

// The corner points of a QRect are inclusive, so right() and bottom() are the last pixels that
// colFromX and rowFromY still accept.
QRect ViewHitTest::dataArea() const {
    const TabLayout &L = m_view.layout;
    return QRect(QPoint(L.dataLeft, L.dataTop),
                 QPoint(toInt(L.dataLeft + m_view.visibleCols * L.cellW),
                        toInt(L.dataTop + m_view.visibleRows * L.cellH)));
}

QRect ViewHitTest::tableRect() const {
    return QRect(QPoint(m_view.layout.rowHeaderLeft, m_view.layout.top), dataArea().bottomRight());
}

// Index -1 selects a header band: col -1 is the row header, row -1 the column header. The header
// of a collapsed axis has no rectangle.
QRect ViewHitTest::elementRect(int col, int row) const {
    if (m_doc.sheet == nullptr || !m_view.tableShown()) {
        return QRect();
    }
    const TabLayout &L = m_view.layout;
    int x1, x2, y1, y2;
    if (col == -1) {
        x1 = L.rowHeaderLeft;
        x2 = L.rowHeaderLeft + L.rowHeaderWidth;
    } else {
        const int pos = visibleColPos(col);
        if (pos < 0 || (row == -1 && m_doc.sheet->axisX.collapsed)) {
            return QRect();
        }
        // Both edges are truncated from the running float position instead of adding a rounded
        // width, so neighbours meet without gap or overlap. With dataLeft 0 and cellW 20.5, slot 0
        // covers pixels 0 to 19 and slot 1 covers 20 to 40.
        x1 = toInt(L.dataLeft + pos * L.cellW);
        x2 = toInt(L.dataLeft + (pos + 1) * L.cellW);
    }
    if (row == -1) {
        y1 = L.top;
        y2 = L.top + L.colHeaderHeight;
    } else {
        const int pos = visibleRowPos(row);
        if (pos < 0 || (col == -1 && m_doc.sheet->axisY.collapsed)) {
            return QRect();
        }
        y1 = toInt(L.dataTop + pos * L.cellH);
        y2 = toInt(L.dataTop + (pos + 1) * L.cellH);
    }
    // x2 and y2 are where the next element begins; the 1 is taken off because QRect corners are
    // inclusive.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

// The branches exclude each other, so at most one bit is set and a body cell is tried first. The
// corner where both headers meet gives 0 with col and row left at -2.
int ViewHitTest::bandTest(QPoint pos, int *col, int *row) const {
    *col = *row = -2;
    if (m_doc.sheet == nullptr || !m_view.tableShown()) {
        return 0;
    }
    const TabLayout &L = m_view.layout;
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    const int c = colFromX(pos.x());
    const int r = rowFromY(pos.y());
    const int x = pos.x();
    const int y = pos.y();
    int kinds = 0;
    if (c >= 0 && r >= 0) {
        kinds |= 1;
        *col = c;
        *row = r;
    } else if (c >= 0 && !X.collapsed && y >= L.top && y <= L.top + L.colHeaderHeight) {
        kinds |= 2;
        *col = c;
        *row = -1;
    } else if (r >= 0 && !Y.collapsed && x >= L.rowHeaderLeft &&
               x <= L.rowHeaderLeft + L.rowHeaderWidth) {
        kinds |= 4;
        *col = -1;
        *row = r;
    } else if (c >= 0 && y > L.top + L.colHeaderHeight && y < L.dataTop) {
        // The strip between the column header and the first data row. It has no row of its own, so
        // the first row on show is reported.
        kinds |= 8;
        *col = c;
        *row = Y.collapsed ? Y.fixedIndex : Y.firstVisible;
    } else if (r >= 0 && x > L.rowHeaderLeft + L.rowHeaderWidth && x < L.dataLeft) {
        kinds |= 16;
        *col = X.collapsed ? X.fixedIndex : X.firstVisible;
        *row = r;
    }
    return kinds;
}

int ViewHitTest::elementAt(QPoint pos, int *col, int *row) const {
    const int kinds = bandTest(pos, col, row);
    // bandTest has already filled col and row for the strips 8 and 16, so they must be set back to
    // -2 when those kinds are dropped.
    if (kinds & (1 | 2 | 4)) {
        return kinds;
    }
    *col = *row = -2;
    return 0;
}

int ViewHitTest::sheetTabAt(QPoint pos) const {
    const SheetDocument &d = m_doc;
    if (d.sheetCount < 2 || pos.y() >= kSheetTabBand || pos.x() < 2) {
        return -1;
    }
    // Tabs lie side by side from pixel 2; hidden sheets take no room and the current tab is 2
    // pixels wider. With widths 40 and 50 and the second sheet current, the tabs cover 2 to 41 and
    // 42 to 93.
    int x = 2;
    for (int i = 0; i < d.sheetCount; ++i) {
        const CSheet &s = d.sheets[i];
        if (s.hidden) {
            continue;
        }
        x += s.tabWidth + (i == d.currentIndex ? 2 : 0);
        if (x > pos.x()) {
            return i;
        }
    }
    return -1;
}

// Unlike elementRect, this does not test whether the cells are visible: a cell scrolled out gives
// pixels outside the data area, which the caller has to clip. The far edges are not reduced by 1,
// so they fall where the next cell begins. A sheet must be present.
QRect ViewHitTest::framePixels(int c1, int r1, int c2, int r2) const {
    const TabLayout &L = m_view.layout;
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    auto colX = [&](int c, bool far) {
        if (c == -1) {
            return far ? L.rowHeaderLeft + L.rowHeaderWidth : L.rowHeaderLeft;
        }
        const int pos = X.collapsed ? 0 : c - X.firstVisible;
        return toInt(L.dataLeft + (pos + (far ? 1 : 0)) * L.cellW);
    };
    auto rowY = [&](int r, bool far) {
        if (r == -1) {
            return far ? L.top + L.colHeaderHeight : L.top;
        }
        const int pos = Y.collapsed ? 0 : r - Y.firstVisible;
        return toInt(L.dataTop + (pos + (far ? 1 : 0)) * L.cellH);
    };
    return QRect(QPoint(colX(c1, false), rowY(r1, false)), QPoint(colX(c2, true), rowY(r2, true)));
}

QRect ViewHitTest::kindArea(int kind) const {
    const QRect data = dataArea();
    const TabLayout &L = m_view.layout;
    if (kind == kKindX) {
        return QRect(QPoint(data.left(), L.top), QPoint(data.right(), L.top + L.colHeaderHeight));
    }
    if (kind == kKindY) {
        return QRect(QPoint(L.rowHeaderLeft, data.top()),
                     QPoint(L.rowHeaderLeft + L.rowHeaderWidth, data.bottom()));
    }
    return data;
}

int ViewHitTest::insertPosition(int which, QPoint pos) const {
    const CSheet &s = *m_doc.sheet;
    const CAxe &axis = which == 0 ? s.axisY : s.axisX;
    const double offset =
        which == 0 ? pos.y() - m_view.layout.dataTop : pos.x() - m_view.layout.dataLeft;
    const double cell = which == 0 ? m_view.layout.cellH : m_view.layout.cellW;
    // Adding half a cell rounds to the nearest boundary between cells. With cellH 20 and
    // firstVisible 3, an offset of 29 gives position 4 and an offset of 30 gives 5.
    const int position = axis.firstVisible + int((offset + 0.5 * cell) / cell);
    // The upper limit is count, not count - 1, so that a row or column can be added after the last
    // one.
    return std::clamp(position, 0, axis.count);
}

QRect ViewHitTest::switchedOffRect() const {
    const CSheet *s = m_doc.sheet;
    if (s == nullptr || s->enabled || m_view.switchedOffText.isEmpty()) {
        return QRect();
    }
    // Without a text measuring function the width is estimated at 8 pixels a character.
    const int tw = m_doc.textWidth
                       ? m_doc.textWidth(m_view.switchedOffText, m_view.kSwitchedOffFontSize)
                       : int(m_view.switchedOffText.size()) * 8;
    const int w = m_view.kSwitchedOffBox + m_view.kSwitchedOffGap + tw;
    const int h = 22;
    const TabLayout &L = m_view.layout;
    // The max keeps the left and top at 0 when the line is larger than the view.
    return QRect(std::max(0, (L.width - w) / 2), std::max(0, (L.height - h) / 2), w, h);
}

QRect ViewHitTest::viewToggleRect() const {
    if ((m_view.options & kTabToolbar) || m_doc.sheet == nullptr ||
        !(m_view.options & kTabView2D) || !(m_view.options & kTabViewTable)) {
        return QRect();
    }
    const TabLayout &L = m_view.layout;
    const CAxe &Y = m_doc.sheet->axisY;
    // Placed under the last row the table can show, so the glyph moves up with a short table.
    const int n = Y.collapsed ? 1 : std::min(Y.count, m_view.maxVisibleRows);
    const int y = toInt(L.dataTop + n * L.cellH - 2);
    return QRect(QPoint(L.rowHeaderLeft - 10, y), QPoint(L.rowHeaderLeft + 1, y + 12));
}

void ViewHitTest::spinBoxes(QRect *up, QRect *down) const {
    *up = *down = QRect();
    if (!m_view.spinShown || m_doc.sheet == nullptr) {
        return;
    }
    const QRect el = elementRect(m_view.spinCol, m_view.spinRow);
    // The stepped element may have been scrolled out or hidden since the pair was shown; both
    // boxes then stay empty.
    if (el.isEmpty()) {
        return;
    }
    const TabLayout &L = m_view.layout;
    int x = 0;
    if (m_view.spinCol == -1) {
        // Just right of the row header band, over the row's selector.
        x = L.rowHeaderLeft + L.rowHeaderWidth;
    } else {
        const CAxe &X = m_doc.sheet->axisX;
        const int pos = X.collapsed ? 0 : m_view.spinCol - X.firstVisible;
        // The boxes are 15 pixels wide and start 10 pixels inside the cell, so they reach 5 pixels
        // over its right edge.
        x = toInt(L.dataLeft + (pos + 1) * L.cellW - 10);
    }
    const int top = el.top();
    const int bottom = el.bottom() + 1;
    // The upper box takes the middle pixel. For an element on rows 100 to 119, mid is 110: the
    // upper box covers 100 to 110 and the lower one 111 to 119.
    const int mid = top + (bottom - top) / 2;
    *up = QRect(QPoint(x, top), QPoint(x + 14, mid));
    *down = QRect(QPoint(x, mid + 1), QPoint(x + 14, bottom - 1));
}
