// TTab's painting: the table view, the sheet tabs and the single-sheet title, all into
// the back buffer.
#include "mapedit/ttab.h"

#include "i18n/language.h"
#include "maprender/paint_primitives.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// The box, dither and corner mark helpers take these as plain quint32 values, while painter pens,
// brushes and fills need them passed through toColor first.
constexpr quint32 kGridColour = 0xE4D6D4;
constexpr quint32 kTintColour = 0xF4EEEC;
constexpr quint32 kEditSelColour = 0xFF8844;
constexpr quint32 kPartSelectedFace = 0xC0C0C0;
constexpr quint32 kAllSelectedFace = 0x808080;
constexpr quint32 kCornerColour = 0x88F444;
constexpr quint32 kLiveColour = 0x44F444;
constexpr quint32 kPreviewColour = 0x00AAAA;
constexpr quint32 kGrey = 0x808080;
constexpr quint32 kDark = 0xC0C0C0;

// Truncation toward zero, as pixel positions are derived from float cell sizes.
int toInt(double v) {
    return int(v);
}

// Sheet titles and the axis and data names in the model are lookup keys. They pass through here
// before any width is measured, so that fitting and alignment use the text that is really drawn.
QString translated(const QString &key) {
    return lookupText(kTableMapEditor, key);
}

} // namespace

// Repaints the whole control. The background fill comes first because everything else is drawn
// over it. The table needs an enabled sheet and bit 0 of viewMode, the buttons only the enabled
// sheet. The title is drawn for a disabled sheet too, since it carries the on/off box.
void TTab::renderControl(QImage &image) {
    QPainter p(&image);
    p.fillRect(image.rect(), toColor(Color));
    p.setFont(font());
    // drawElementText refills these offsets only when it meets the element being edited. Clearing
    // them here keeps positions from an earlier paint from outliving the edit or the element's
    // visibility.
    m_editOffsets.clear();
    const TabModel &m = m_model;
    if (m.sheet != nullptr && m.sheet->enabled && (m.viewMode & 1))
        drawTable(p, image);
    if (m.sheet != nullptr && m.sheet->enabled)
        drawButtons(p);
    if (m.sheetCount >= 2)
        drawSheetTabs(p);
    else if (m.sheetCount == 1 && (m.options & kTabSingleTitle))
        drawTitle(p);
}

// Paints in layers, and the order matters: boxes and grid lines, names and selectors, tint, live
// markers, frames, then the values, so that no fill covers a number. The spin arrows come last
// because they overlap the cells. The image is passed beside the painter because ditherFill works
// on it directly.
void TTab::drawTable(QPainter &p, QImage &image) {
    TabModel &m = m_model;
    const CSheet &s = *m.sheet;
    const TabLayout &L = m_layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // The table size follows the visible columns and rows, not the axis counts, so a scrolled
    // sheet still fills just its window.
    const int tableW = toInt(m.visibleCols * L.cellW);
    const int tableH = toInt(m.visibleRows * L.cellH);

    ::drawScrollBar(p, m_hBar, Color);
    ::drawScrollBar(p, m_vBar, Color);

    // Header bands and the data background.
    if (!X.collapsed)
        drawSunkenBox(p, QRect(L.dataLeft, L.top, tableW, L.colHeaderHeight), X.colour);
    if (!Y.collapsed)
        drawSunkenBox(p, QRect(L.rowHeaderLeft, L.dataTop, L.rowHeaderWidth, tableH), Y.colour);
    drawSunkenBox(p, QRect(L.dataLeft, L.dataTop, tableW, tableH), s.data.colour);

    // Grid lines.
    p.setPen(toColor(kGridColour));
    // Starts at 1 because the box already draws the outer edge. Each position is multiplied out
    // from the index and only then truncated, so rounding errors do not add up: with cellW 20.4
    // the lines fall at offsets 20, 40 and 61.
    for (int r = 1; r < m.visibleCols; ++r) {
        const int x = toInt(r * L.cellW + L.dataLeft);
        if (!X.collapsed)
            p.drawLine(x, L.top, x, L.top + L.colHeaderHeight);
        p.drawLine(x, L.dataTop, x, L.dataTop + tableH);
    }
    for (int sIdx = 1; sIdx < m.visibleRows; ++sIdx) {
        const int y = toInt(sIdx * L.cellH + L.dataTop);
        if (!Y.collapsed)
            p.drawLine(L.rowHeaderLeft, y, L.rowHeaderLeft + L.rowHeaderWidth, y);
        p.drawLine(L.dataLeft, y, L.dataLeft + tableW, y);
    }

    drawNames(p);
    drawSelectors(p);

    // Selection tint and interpolation corner marks.
    const TSel &sel = s.sel;
    // Tells which corners of the selection rectangle fall in this element: 1 upper left, 2 upper
    // right, 4 lower left, 8 lower right. A row of -1 stands for the column header and a column of
    // -1 for the row header. For columns 2 to 5 and rows 1 to 3, cell (2,1) gives 1, cell (5,3)
    // gives 8 and cell (3,1) gives 0.
    auto cornerBits = [&](int c, int r) {
        if (!sel.rectValid)
            return 0;
        int bits = 0;
        if (c >= 0 && r >= 0 && sel.kind == kKindCells) {
            const bool left = c == sel.rectCol1, right = c == sel.rectCol2;
            const bool upper = r == sel.rectRow1, lower = r == sel.rectRow2;
            // With one axis collapsed only a single row or column is on screen, so the end cell
            // carries both corners of its side. With Y collapsed the leftmost cell gives 1 | 4 =
            // 5.
            if (Y.collapsed)
                bits |= (left ? 1 | 4 : 0) | (right ? 2 | 8 : 0);
            else if (X.collapsed)
                bits |= (upper ? 1 | 2 : 0) | (lower ? 4 | 8 : 0);
            else
                bits |= (left && upper ? 1 : 0) | (right && upper ? 2 : 0) |
                        (left && lower ? 4 : 0) | (right && lower ? 8 : 0);
        } else if (r == -1 && sel.kind == kKindX) {
            bits |= (c == sel.rectCol1 ? 1 | 4 : 0) | (c == sel.rectCol2 ? 2 | 8 : 0);
        } else if (c == -1 && sel.kind == kKindY) {
            bits |= (r == sel.rectRow1 ? 1 | 2 : 0) | (r == sel.rectRow2 ? 4 | 8 : 0);
        }
        return bits;
    };
    // Dithers the element, then draws a white edge two pixels wide along the bottom and the right.
    // The corner marks appear only where the caller says the values are editable, and change
    // colour while m_interpHover is set.
    auto tint = [&](const QRect &r, bool marks, int bits) {
        ditherFill(image, r, kTintColour);
        p.setPen(Qt::white);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        if (marks)
            drawCornerMarks(p, r, bits, m_interpHover ? kPreviewColour : kCornerColour);
    };
    // A single selected element gets no tint, only the frame drawn further down.
    if (sel.count > 1) {
        for (int rp = 0; rp < m.visibleCols; ++rp) {
            // rp and sp count positions on screen, c and r are indexes into the sheet. A collapsed
            // axis shows its fixedIndex whatever firstVisible holds, so the flags must be read
            // through c and r and the pixels worked out from rp and sp.
            const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
            // One pixel is left free on each side so the grid lines stay visible. With dataLeft
            // 100, cellW 40.5 and rp 2, x is int(182.0) = 182 and the width int(38.5) = 38.
            const int x = toInt(rp * L.cellW + L.dataLeft + 1);
            const int w = toInt(L.cellW - 2);
            for (int sp = 0; sp < m.visibleRows; ++sp) {
                const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
                if (sel.cellFlags[cellIndex(c, r)] == 0)
                    continue;
                tint(QRect(x, toInt(sp * L.cellH + L.dataTop + 1), w, toInt(L.cellH - 2)),
                     s.data.editable, cornerBits(c, r));
            }
            // Headers keep their own flag arrays, so a column header is tinted for its own
            // selection and not for that of the cells below it.
            if (!X.collapsed && sel.colFlags[c] != 0)
                tint(QRect(x, L.top + 1, w, L.colHeaderHeight - 2), X.editable, cornerBits(c, -1));
        }
        if (!Y.collapsed) {
            for (int sp = 0; sp < m.visibleRows; ++sp) {
                const int r = Y.firstVisible + sp;
                if (sel.rowFlags[r] != 0)
                    tint(QRect(L.rowHeaderLeft + 1, toInt(sp * L.cellH + L.dataTop + 1),
                               L.rowHeaderWidth - 2, toInt(L.cellH - 2)),
                         Y.editable, cornerBits(-1, r));
            }
        }
    }

    // Live markers.
    if ((s.options & kSheetLiveTracking) && s.liveState == 1) {
        // Screen position of the live column, which can be negative or past the last visible one
        // when scrolled away. A collapsed axis has one position, 0, which counts as shown.
        const int r = X.collapsed ? 0 : s.liveCol - X.firstVisible;
        const int sp = Y.collapsed ? 0 : s.liveRow - Y.firstVisible;
        const bool colShown = X.collapsed || (r >= 0 && r < m.visibleCols);
        const bool rowShown = Y.collapsed || (sp >= 0 && sp < m.visibleRows);
        const int cx = toInt(L.dataLeft + r * L.cellW);
        const int cy = toInt(L.dataTop + sp * L.cellH);
        // Each header marker depends on its own axis alone, so the column header stays marked when
        // the live row is scrolled out of view. The cell marker needs both.
        if (!X.collapsed && colShown)
            drawLiveEllipse(p, QRect(cx, L.top, toInt(L.cellW), L.colHeaderHeight), kLiveColour);
        if (!Y.collapsed && rowShown)
            drawLiveEllipse(p, QRect(L.rowHeaderLeft, cy, L.rowHeaderWidth, toInt(L.cellH)),
                            kLiveColour);
        if (colShown && rowShown)
            drawLiveEllipse(p, QRect(cx, cy, toInt(L.cellW), toInt(L.cellH)), kLiveColour);
    }

    // Selection frame.
    if (sel.col1 >= -1)
        drawSelectionFrame(p, sel.col1, sel.row1, sel.col2, sel.row2, Qt::black, hasFocus() ? 3 : 2,
                           true);

    // Outlines of a multi-element selection.
    if (sel.count > 1) {
        p.setPen(QPen(Qt::black, 1));
        // A collapsed axis has one position to outline, so the loops are cut to a single pass.
        const int colsExamined = X.collapsed ? 1 : m.visibleCols;
        const int rowsExamined = Y.collapsed ? 1 : m.visibleRows;
        // The edge tests ask about neighbours at c - 1, c + 1, r - 1 and r + 1, which may lie
        // outside the sheet. The range check makes those count as not selected instead of indexing
        // out of bounds.
        auto selectedCell = [&](int c, int r) {
            return c >= 0 && r >= 0 && c < kMaxColumns && r < kMaxRows && sel.cellSelected(c, r);
        };
        for (int rp = 0; rp < colsExamined; ++rp) {
            const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
            const int xl = toInt(rp * L.cellW + L.dataLeft + 1);
            const int xr = toInt((rp + 1) * L.cellW + L.dataLeft - 1);
            for (int sp = 0; sp < rowsExamined; ++sp) {
                const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
                if (!sel.cellSelected(c, r))
                    continue;
                const int yt = toInt(sp * L.cellH + L.dataTop + 1);
                const int yb = toInt((sp + 1) * L.cellH + L.dataTop - 1);
                // An edge is drawn only where the neighbour is not selected, so touching cells
                // share one outline. With (2,0) and (3,0) selected, cell 2 draws left, top and
                // bottom and cell 3 draws right, top and bottom. A neighbour just off screen
                // counts too, which leaves the outline open where the selection runs on. Along a
                // collapsed axis there is no neighbour to join, so both edges are drawn.
                if (X.collapsed || !selectedCell(c - 1, r))
                    p.drawLine(xl, yt, xl, yb + 1);
                if (X.collapsed || !selectedCell(c + 1, r))
                    p.drawLine(xr, yt, xr, yb + 1);
                if (Y.collapsed || !selectedCell(c, r - 1))
                    p.drawLine(xl, yt, xr + 1, yt);
                if (Y.collapsed || !selectedCell(c, r + 1))
                    p.drawLine(xl, yb, xr + 1, yb);
            }
        }
        if (!X.collapsed) {
            for (int rp = 0; rp < m.visibleCols; ++rp) {
                const int c = X.firstVisible + rp;
                if (!sel.colSelected(c))
                    continue;
                const int xl = toInt(rp * L.cellW + L.dataLeft + 1);
                const int xr = toInt((rp + 1) * L.cellW + L.dataLeft - 1);
                // The index limits are tested first so that colSelected is never asked about
                // column -1 or kMaxColumns. Top and bottom need no test, as the header band is a
                // single row.
                if (c == 0 || !sel.colSelected(c - 1))
                    p.drawLine(xl, L.top, xl, L.top + L.colHeaderHeight);
                if (c + 1 >= kMaxColumns || !sel.colSelected(c + 1))
                    p.drawLine(xr, L.top, xr, L.top + L.colHeaderHeight);
                p.drawLine(xl, L.top, xr, L.top);
                p.drawLine(xl, L.top + L.colHeaderHeight, xr, L.top + L.colHeaderHeight);
            }
        }
        if (!Y.collapsed) {
            for (int sp = 0; sp < m.visibleRows; ++sp) {
                const int r = Y.firstVisible + sp;
                if (!sel.rowSelected(r))
                    continue;
                const int yt = toInt(sp * L.cellH + L.dataTop + 1);
                const int yb = toInt((sp + 1) * L.cellH + L.dataTop - 1);
                const int xl = L.rowHeaderLeft;
                const int xr = L.rowHeaderLeft + L.rowHeaderWidth;
                // Same scheme turned round: upper and lower edges depend on the neighbouring rows,
                // while the left and right edges are drawn for each selected row header.
                if (r == 0 || !sel.rowSelected(r - 1))
                    p.drawLine(xl, yt, xr, yt);
                if (r + 1 >= kMaxRows || !sel.rowSelected(r + 1))
                    p.drawLine(xl, yb, xr, yb);
                p.drawLine(xl, yt, xl, yb);
                p.drawLine(xr, yt, xr, yb);
            }
        }
    }

    // Drag target frame.
    if (m.dragMode != 0)
        drawSelectionFrame(p, m.dragTarget.col1, m.dragTarget.row1, m.dragTarget.col2,
                           m.dragTarget.row2, toColor(kGrey), 3, false);

    // drawValues chooses its own fonts and leaves the control's font and a black pen behind.
    drawValues(p);

    // Counts of resizable axes.
    QFont countFont = font();
    countFont.setPointSize(10);
    countFont.setBold(true);
    p.setFont(countFont);
    p.setPen(Qt::black);
    const QFontMetrics cfm(countFont);
    // The element count, such as "(16)", is centred under the row headers, just below the last
    // visible row.
    if (Y.resizable && !Y.collapsed) {
        const QString t = QStringLiteral("(%1)").arg(Y.count);
        p.drawText(L.rowHeaderLeft + (L.rowHeaderWidth - cfm.horizontalAdvance(t)) / 2,
                   toInt(L.dataTop + m.visibleRows * L.cellH + 2) + cfm.ascent(), t);
    }
    if (X.resizable && !X.collapsed) {
        const QString t = QStringLiteral("(%1)").arg(X.count);
        p.save();
        // After the turn by -90 degrees the text runs upwards from this origin, so half the text
        // width is added to the band's middle. A text 24 wide in a band 40 high starting at 10
        // begins at 10 + 32 = 42 and ends at 18, with 8 pixels free at both ends.
        p.translate(toInt(L.dataLeft + m.visibleCols * L.cellW + 2),
                    L.top + (cfm.horizontalAdvance(t) + L.colHeaderHeight) / 2);
        p.rotate(-90);
        p.drawText(0, cfm.ascent(), t);
        // Without the restore the spin arrows drawn below would be turned and shifted as well.
        p.restore();
    }
    p.setFont(font());

    drawSpinPair(p);
}

// Draws the name plates in the corner left of and above the data. With both axes expanded two
// slanted plates share the corner, one for each axis. When an axis is collapsed, the data's name
// takes the place that axis's headers would have used. A plate's face shows how much of what it
// stands for is selected.
void TTab::drawNames(QPainter &p) {
    const CSheet &s = *m_model.sheet;
    const TabLayout &L = m_layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    QFont nameFont = font();
    nameFont.setPointSize(s.nameFont);
    nameFont.setBold(true);
    p.setFont(nameFont);
    const QFontMetrics fm(nameFont);

    // Face by the share of governed elements selected: none, some, all.
    auto faceOf = [](int selected, int total) {
        // Gives 0 for none, 1 for some and 2 for all. Testing total == 0 keeps an empty axis from
        // counting as wholly selected.
        if (selected == 0 || total == 0)
            return 0;
        return selected < total ? 1 : 2;
    };
    auto faceColour = [this](int face) {
        return face == 0 ? Color : face == 1 ? kPartSelectedFace : kAllSelectedFace;
    };
    // The counts run over the full axis and not just the visible part, so scrolling does not
    // change a plate's face.
    int xSel = 0, ySel = 0;
    for (int c = 0; c < X.count; ++c)
        xSel += s.sel.colSelected(c) ? 1 : 0;
    for (int r = 0; r < Y.count; ++r)
        ySel += s.sel.rowSelected(r) ? 1 : 0;

    auto drawFitted = [&](const QRect &box, const QString &text, int face) {
        QFont f = nameFont;
        const int w = fm.horizontalAdvance(text);
        // Shrinks the font in proportion when the text is wider than the box less 4 pixels. With
        // nameFont 12, a box 64 wide and a text 90 wide, the size becomes 12 * 60 / 90 = 8. The
        // lower bound of 1 matters because Qt does not accept a point size of zero or less.
        if (w > box.width() - 4 && w > 0)
            f.setPointSize(std::max(1, s.nameFont * (box.width() - 4) / w));
        p.setFont(f);
        p.setPen(face == 2 ? Qt::white : Qt::black);
        p.drawText(box.translated(face == 2 ? 1 : 0, face == 2 ? 1 : 0), Qt::AlignCenter, text);
        // The painter has to go back to nameFont, since the axis names drawn later are placed with
        // metrics of that font.
        p.setFont(nameFont);
    };
    // With an axis collapsed the data plate stands for the one column or row on show, so only the
    // cells at fixedIndex are counted, along the full length of the other axis.
    auto fixedCells = [&](bool column) {
        int n = 0;
        if (column) {
            for (int r = 0; r < Y.count; ++r)
                n += s.sel.cellSelected(X.fixedIndex, r) ? 1 : 0;
            return faceOf(n, Y.count);
        }
        for (int c = 0; c < X.count; ++c)
            n += s.sel.cellSelected(c, Y.fixedIndex) ? 1 : 0;
        return faceOf(n, X.count);
    };
    const QString dataName = translated(s.data.name);

    if (X.collapsed) {
        // The box starts beside the row header band and reaches to the right edge of the first
        // data column, in the 30 pixels above the data.
        const int x = L.rowHeaderLeft + L.rowHeaderWidth + 2;
        const QRect box(x, L.dataTop - 30, toInt(L.dataLeft + L.cellW - x), 28);
        const int face = fixedCells(true);
        (face == 2 ? drawSunkenBox : drawRaisedBox)(p, box, faceColour(face));
        drawFitted(box, dataName, face);
    } else {
        const int face = faceOf(xSel, X.count);
        // With both axes expanded the plate's left side slants from x0 at the top to x1 at the
        // bottom, parallel to the upper side of the row axis's plate so that the two interlock.
        // With Y collapsed x0 equals x1 and the plate becomes a rectangle.
        const int x0 = Y.collapsed ? L.rowHeaderLeft + 1 : L.rowHeaderLeft + 2;
        const int x1 = Y.collapsed ? L.rowHeaderLeft + 1 : L.rowHeaderLeft + 66;
        const QPolygon quad({QPoint(x0, L.top), QPoint(x1, L.top + L.colHeaderHeight - 1),
                             QPoint(L.dataLeft - 1, L.top + L.colHeaderHeight - 1),
                             QPoint(L.dataLeft - 1, L.top)});
        p.setBrush(toColor(faceColour(face)));
        p.setPen(toColor(kDark));
        p.drawPolygon(quad);
        p.setPen(Qt::white);
        // The white line gives the relief: along the top for a raised plate, along the right and
        // bottom for a pressed one. A pressed plate also moves its text by one pixel.
        if (face == 2) {
            p.drawLine(quad[2], quad[3]);
            p.drawLine(quad[1], quad[2]);
        } else {
            p.drawLine(quad[0], quad[3]);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(face == 2 ? Qt::white : Qt::black);
        const QString name = translated(X.name);
        const int shift = face == 2 ? 1 : 0;
        // A rectangular plate has room for centred text. On a slanted one the name is set against
        // the right end at the top, where the plate is widest.
        if (Y.collapsed)
            p.drawText(QRect(QPoint(x0, L.top), QPoint(L.dataLeft - 1, L.top + L.colHeaderHeight))
                           .translated(shift, shift),
                       Qt::AlignCenter, name);
        else
            p.drawText(L.dataLeft - fm.horizontalAdvance(name) - 3 + shift,
                       L.top + fm.ascent() + shift, name);
    }

    // With no row headers the space beside the single row holds the data's name. The box begins
    // right under the column header band, but the text is centred on the row itself.
    if (Y.collapsed) {
        const int y = L.top + L.colHeaderHeight + 2;
        const QRect box(L.rowHeaderLeft, y, L.dataLeft - L.rowHeaderLeft - 2,
                        toInt(L.dataTop + L.cellH - y));
        const int face = fixedCells(false);
        (face == 2 ? drawSunkenBox : drawRaisedBox)(p, box, faceColour(face));
        drawFitted(QRect(box.left() + 1, toInt(L.dataTop), box.width() - 2, toInt(L.cellH)),
                   dataName, face);
    } else {
        const int face = faceOf(ySel, Y.count);
        // With X collapsed both heights are equal, which gives a flat upper side level with the
        // data plate next to it. Otherwise the side falls from top + 2 to the foot of the column
        // header band, clear of the column axis's plate.
        const int yTop = X.collapsed ? L.dataTop - 30 : L.top + 2;
        const int yTop2 = X.collapsed ? L.dataTop - 30 : L.top + L.colHeaderHeight + 1;
        const QPolygon quad({QPoint(L.rowHeaderLeft, yTop), QPoint(L.rowHeaderLeft + 64, yTop2),
                             QPoint(L.rowHeaderLeft + 64, L.dataTop - 1),
                             QPoint(L.rowHeaderLeft, L.dataTop - 1)});
        p.setBrush(toColor(faceColour(face)));
        p.setPen(toColor(kDark));
        p.drawPolygon(quad);
        p.setPen(Qt::white);
        if (face == 2) {
            p.drawLine(quad[2], quad[3]);
            p.drawLine(quad[1], quad[2]);
        } else {
            p.drawLine(quad[0], quad[3]);
            // Only a flat upper side gets this highlight; the slanted one is left without it.
            if (X.collapsed)
                p.drawLine(quad[0], quad[1]);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(face == 2 ? Qt::white : Qt::black);
        const QString name = translated(Y.name);
        const int shift = face == 2 ? 1 : 0;
        if (X.collapsed)
            p.drawText(QRect(quad[0], quad[2]).translated(shift, shift), Qt::AlignCenter, name);
        else
            p.drawText(L.rowHeaderLeft + 5 + shift, L.dataTop - 5 - fm.descent() + shift, name);
    }
    p.setFont(font());
}

// Draws the boxes between headers and data: one in the corner for the whole sheet, one per visible
// column and one per visible row. Each takes its face from the share of its cells that are
// selected, counting cells scrolled out of view as well.
void TTab::drawSelectors(QPainter &p) {
    const TabModel &m = m_model;
    const CSheet &s = *m.sheet;
    const TabLayout &L = m_layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    auto box = [&](const QRect &r, int selected, int total) {
        // Zero selected is tested first, so a total of 0 gives the plain raised face and not the
        // pressed one.
        const int face = selected == 0 ? 0 : selected < total ? 1 : 2;
        const quint32 colour = face == 0 ? Color : face == 1 ? kPartSelectedFace : kAllSelectedFace;
        (face == 2 ? drawSunkenBox : drawRaisedBox)(p, r, colour);
    };
    // Leaves two pixels below the header band and one above the data. With top 10, colHeaderHeight
    // 24 and dataTop 50 the height is 13, so the box covers 36 to 48.
    const int bandH = L.dataTop - L.top - L.colHeaderHeight - 3;
    // The corner box exists only with both axes expanded, since a collapsed axis uses that space
    // for the data's name.
    if (!X.collapsed && !Y.collapsed) {
        int n = 0;
        for (int r = 0; r < Y.count; ++r)
            for (int c = 0; c < X.count; ++c)
                n += s.sel.cellSelected(c, r) ? 1 : 0;
        box(QRect(L.rowHeaderLeft + 67, L.top + L.colHeaderHeight + 2,
                  L.dataLeft - L.rowHeaderLeft - 65 - 3, bandH),
            n, X.count * Y.count);
    }
    if (!X.collapsed) {
        for (int rp = 0; rp < m.visibleCols; ++rp) {
            const int c = X.firstVisible + rp;
            int n = 0, total = 0;
            for (int r = 0; r < Y.count; ++r) {
                // With Y collapsed a column has one cell on show, so total is 1 and the box is
                // either raised or pressed, with no state between.
                if (Y.collapsed && r != Y.fixedIndex)
                    continue;
                ++total;
                n += s.sel.cellSelected(c, r) ? 1 : 0;
            }
            box(QRect(toInt(rp * L.cellW + L.dataLeft + 1), L.top + L.colHeaderHeight + 2,
                      toInt(L.cellW - 1), bandH),
                n, total);
        }
    }
    if (!Y.collapsed) {
        for (int sp = 0; sp < m.visibleRows; ++sp) {
            const int r = Y.firstVisible + sp;
            int n = 0, total = 0;
            for (int c = 0; c < X.count; ++c) {
                if (X.collapsed && c != X.fixedIndex)
                    continue;
                ++total;
                n += s.sel.cellSelected(c, r) ? 1 : 0;
            }
            box(QRect(L.rowHeaderLeft + 67, toInt(sp * L.cellH + L.dataTop + 1),
                      L.dataLeft - L.rowHeaderLeft - 68, toInt(L.cellH - 1)),
                n, total);
        }
    }
}

// Frames the elements from (c1, r1) to (c2, r2), where -1 means the header band on that axis.
// Edges scrolled out of view are left out, so a frame that runs on past the window looks open on
// that side. The painter is left with a thin pen, so callers must set their own afterwards.
void TTab::drawSelectionFrame(QPainter &p, int c1, int r1, int c2, int r2, const QColor &colour,
                              int width, bool handle) {
    const TabModel &m = m_model;
    const CSheet &s = *m.sheet;
    const TabLayout &L = m_layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    if (X.collapsed) {
        // A collapsed axis shows a single column, so a range without it has nothing to frame, and
        // neither has a selection in the undrawn column headers.
        if (c1 >= 0 && !(X.fixedIndex >= c1 && X.fixedIndex <= c2))
            return;
        if (r1 == -1)
            return;
        // Moves the range onto the first screen position, because the fixed column is drawn there
        // whatever its index. The subtraction of fx below then gives 0.
        if (c1 >= 0)
            c1 = c2 = X.firstVisible;
    }
    if (Y.collapsed) {
        if (r1 >= 0 && !(Y.fixedIndex >= r1 && Y.fixedIndex <= r2))
            return;
        if (c1 == -1)
            return;
        if (r1 >= 0)
            r1 = r2 = Y.firstVisible;
    }
    const int fx = X.collapsed ? X.firstVisible : X.firstVisible;
    const int fy = Y.firstVisible;
    // Edges are pixel positions relative to the first visible element. With dataLeft 100, cellW
    // 40, fx 3 and columns 4 to 5, left is 140 and right is 100 + 3 * 40 = 220.
    int left = c1 == -1 ? L.rowHeaderLeft : toInt(L.dataLeft + (c1 - fx) * L.cellW);
    int right =
        c2 == -1 ? L.rowHeaderLeft + L.rowHeaderWidth : toInt(L.dataLeft + (c2 - fx + 1) * L.cellW);
    int top = r1 == -1 ? L.top : toInt(L.dataTop + (r1 - fy) * L.cellH);
    int bottom = r2 == -1 ? L.top + L.colHeaderHeight : toInt(L.dataTop + (r2 - fy + 1) * L.cellH);
    // The band limits the frame to the area its elements live in, so a data selection scrolled to
    // the left cannot run over the row headers.
    const int bandL = c1 == -1 ? L.rowHeaderLeft : L.dataLeft;
    const int bandR =
        c2 == -1 ? L.rowHeaderLeft + L.rowHeaderWidth : toInt(L.dataLeft + m.visibleCols * L.cellW);
    const int bandT = r1 == -1 ? L.top : L.dataTop;
    const int bandB =
        r2 == -1 ? L.top + L.colHeaderHeight : toInt(L.dataTop + m.visibleRows * L.cellH);
    // Clipping: -1 clipped towards the low side, +1 the high side, 0 not clipped.
    auto clip = [](int &v, int lo, int hi) {
        // A value exactly on the limit counts as not clipped, so a frame ending at the window's
        // edge still gets its line there.
        if (v < lo) {
            v = lo;
            return -1;
        }
        if (v > hi) {
            v = hi;
            return 1;
        }
        return 0;
    };
    const int cl = clip(left, bandL, bandR);
    const int cr = clip(right, bandL, bandR);
    const int ct = clip(top, bandT, bandB);
    const int cb = clip(bottom, bandT, bandB);
    // Both edges clipped to the same side means the range lies wholly outside the window, and its
    // remaining lines must not be drawn along the border. Clipped to opposite sides, the range
    // spans the window, so the crossing lines are kept.
    const bool horizontalOutside = cl != 0 && cl == cr;
    const bool verticalOutside = ct != 0 && ct == cb;
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    // Each line needs its own coordinate unclipped and the range visible in the other direction.
    // Its ends use the clipped values, so it stops at the window.
    if (cl == 0 && !verticalOutside)
        p.drawLine(left, top, left, bottom);
    if (cr == 0 && !verticalOutside)
        p.drawLine(right, top, right, bottom);
    if (ct == 0 && !horizontalOutside)
        p.drawLine(left, top, right, top);
    if (cb == 0 && !horizontalOutside)
        p.drawLine(left, bottom, right, bottom);
    p.setPen(QPen(Qt::black, 1));
    // The handle belongs to the real lower right corner, so it is left out when that corner is
    // scrolled away. The white strokes set it apart from the frame.
    if (handle && cr == 0 && cb == 0 && !horizontalOutside && !verticalOutside) {
        p.setPen(Qt::white);
        p.drawLine(right - 3, bottom - 1, right - 3, bottom + 2);
        p.drawLine(right - 1, bottom - 3, right + 2, bottom - 3);
        p.fillRect(QRect(right - 2, bottom - 2, 5, 5), Qt::black);
    }
}

// Draws one value centred in its rectangle, or the editor's text if this is the element being
// edited. Measuring uses the painter's current font, so the caller has to set it first.
void TTab::drawElementText(QPainter &p, const QRect &r, int col, int row, const QString &text,
                           const QColor &colour) {
    const CellEditor &e = m_model.editor;
    const bool edited = e.editing && e.editCol == col && e.editRow == row;
    const QString shown = edited ? e.editText : text;
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(shown);
    const int hX = fm.height();
    const int x = (r.left() + r.right() - w) / 2 + 2;
    const int y = (r.top() + r.bottom() - hX) / 2;
    if (edited) {
        m_editOffsets.clear();
        // Runs up to and including the length, which gives one x position before each character
        // and one after the last: "123" yields four entries.
        for (int i = 0; i <= shown.size(); ++i)
            m_editOffsets.push_back(x + fm.horizontalAdvance(shown.left(i)));
        m_editTextTop = y;
        m_editTextHeight = hX;
        if (e.hasSelection()) {
            // The selection's ends may come in either order and are clamped to the text, so both
            // are valid indexes into m_editOffsets.
            const int a = std::clamp(std::min(e.editSelStart, e.editSelEnd), 0, int(shown.size()));
            const int b = std::clamp(std::max(e.editSelStart, e.editSelEnd), 0, int(shown.size()));
            // The rectangle includes its second corner, hence the - 1 on the right and bottom. The
            // fill must come before the text, or it would hide it.
            p.fillRect(QRect(QPoint(m_editOffsets[a], y), QPoint(m_editOffsets[b] - 1, y + hX - 1)),
                       toColor(kEditSelColour));
        }
    }
    p.setPen(colour);
    p.drawText(x, y + fm.ascent(), shown);
}

// Draws the data cells, then the column headers and the row headers, each group in the font and
// colour that fontFor sets for it. While m_interpHover is set, selected elements that are not
// corners show the preview value instead of their own.
void TTab::drawValues(QPainter &p) {
    TabModel &m = m_model;
    const CSheet &s = *m.sheet;
    const TabLayout &L = m_layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // Qt reports a point size of -1 for a font sized in pixels, so the size is kept at 1 or more
    // before scaling. A base of 9 gives int(12.6) = 12 for editable values and int(10.8) = 10 for
    // read-only ones.
    const int size = std::max(1, font().pointSize());
    QFont valueFont = font();
    valueFont.setPointSize(std::max(1, int(size * 1.4)));
    valueFont.setBold(true);
    QFont readOnlyFont = valueFont;
    readOnlyFont.setItalic(true);
    readOnlyFont.setPointSize(std::max(1, int(size * 1.2)));
    // Changes the painter's font as well as returning the colour, so it has to be called again
    // before each group.
    auto fontFor = [&](const CAxe &axis) {
        p.setFont(axis.editable ? valueFont : readOnlyFont);
        return axis.editable ? QColor(Qt::black) : toColor(kGrey);
    };
    QColor colour = fontFor(s.data);
    for (int rp = 0; rp < m.visibleCols; ++rp) {
        const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
        for (int sp = 0; sp < m.visibleRows; ++sp) {
            const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
            // Left and right are both worked out from the index and not from a rounded width, so
            // neighbouring rectangles neither drift nor leave growing gaps.
            const QRect rect(
                QPoint(toInt(rp * L.cellW + L.dataLeft), toInt(sp * L.cellH + L.dataTop)),
                QPoint(toInt((rp + 1) * L.cellW + L.dataLeft - 1),
                       toInt((sp + 1) * L.cellH + L.dataTop - 1)));
            const quint16 flags = s.sel.cellFlags[cellIndex(c, r)];
            // m.preview is one buffer for all kinds, indexed by cellIndex for cells and by the
            // plain column or row for an axis. The test on kind therefore has to match the group
            // being drawn.
            const bool previewed = m_interpHover && (flags & kSelSelected) &&
                                   !(flags & kSelCorner) && s.sel.kind == kKindCells;
            const qint32 value = previewed ? m.preview[cellIndex(c, r)] : s.cell(c, r);
            // The preview colour marks only the values that would change; an equal result keeps
            // the normal colour.
            const bool differs = previewed && value != s.cell(c, r);
            drawElementText(p, rect, c, r, s.data.cellText(value, true),
                            differs ? toColor(kPreviewColour) : colour);
        }
    }
    if (!X.collapsed) {
        colour = fontFor(X);
        for (int rp = 0; rp < m.visibleCols; ++rp) {
            const int c = X.firstVisible + rp;
            const QRect rect(
                QPoint(toInt(rp * L.cellW + L.dataLeft), L.top),
                QPoint(toInt((rp + 1) * L.cellW + L.dataLeft - 1), L.top + L.colHeaderHeight - 1));
            const quint16 flags = s.sel.colFlags[c];
            const bool previewed = m_interpHover && s.sel.kind == kKindX &&
                                   (flags & kSelSelected) && !(flags & kSelCorner);
            const qint32 value = previewed ? m.preview[c] : X.values[c];
            QString text = X.displayText(value);
            // The unit is added here only when the axis has showUnit off, and an empty unit leaves
            // no trailing space.
            if (!X.showUnit && !X.unit.isEmpty())
                text += QLatin1Char(' ') + X.unit;
            // The row of -1 marks a column header, so that drawElementText can match it with the
            // element being edited.
            drawElementText(p, rect, c, -1, text,
                            previewed && value != X.values[c] ? toColor(kPreviewColour) : colour);
        }
    }
    if (!Y.collapsed) {
        colour = fontFor(Y);
        for (int sp = 0; sp < m.visibleRows; ++sp) {
            const int r = Y.firstVisible + sp;
            const QRect rect(
                QPoint(L.rowHeaderLeft, toInt(sp * L.cellH + L.dataTop)),
                QPoint(L.rowHeaderLeft + 64, toInt((sp + 1) * L.cellH + L.dataTop - 1)));
            const quint16 flags = s.sel.rowFlags[r];
            const bool previewed = m_interpHover && s.sel.kind == kKindY &&
                                   (flags & kSelSelected) && !(flags & kSelCorner);
            const qint32 value = previewed ? m.preview[r] : Y.values[r];
            QString text = Y.displayText(value);
            if (!Y.showUnit && !Y.unit.isEmpty())
                text += QLatin1Char(' ') + Y.unit;
            drawElementText(p, rect, -1, r, text,
                            previewed && value != Y.values[r] ? toColor(kPreviewColour) : colour);
        }
    }
    p.setFont(font());
    p.setPen(Qt::black);
}

void TTab::drawSpinPair(QPainter &p) {
    TabModel &m = m_model;
    // Both rectangles are reset first, so that leaving early does not keep arrow positions from an
    // earlier paint.
    m_spinUp = m_spinDown = QRect();
    if (!m.spinShown)
        return;
    const CSheet &s = *m.sheet;
    const QRect el = elementRect(m.spinCol, m.spinRow);
    if (el.isEmpty()) {
        return;
    }
    const TabLayout &L = m_layout;
    int x = 0;
    if (m.spinCol == -1) {
        // Just right of the row header band, over the row's selector.
        x = L.rowHeaderLeft + L.rowHeaderWidth;
    } else {
        const int pos = s.axisX.collapsed ? 0 : m.spinCol - s.axisX.firstVisible;
        // The arrows are 15 pixels wide and start 10 before the cell's right edge, so they reach 5
        // pixels into whatever lies beyond it.
        x = toInt(L.dataLeft + (pos + 1) * L.cellW - 10);
    }
    const int top = el.top();
    const int bottom = el.bottom() + 1;
    // The lower arrow starts right after the upper one ends. With top 50 and bottom 74, mid is 62,
    // the upper box covers 50 to 62 and the lower one 63 to 73.
    const int mid = top + (bottom - top) / 2;
    m_spinUp = QRect(QPoint(x, top), QPoint(x + 14, mid));
    m_spinDown = QRect(QPoint(x, mid + 1), QPoint(x + 14, bottom - 1));
    auto arrowBox = [&](const QRect &box, bool pressed, bool up) {
        (pressed ? drawSunkenBox : drawRaisedBox)(p, box, Color);
        const int x1 = box.left() + (pressed ? 1 : 0);
        const int x2 = box.right() + (pressed ? 1 : 0);
        const int y1 = box.top();
        const int y2 = box.bottom();
        // Maps fractions of the box to pixels, so the arrow scales with the row height. Adding 0.5
        // before the truncation rounds to the nearest pixel.
        auto pt = [&](double fx, double fy) {
            return QPoint(toInt(x1 + fx * (x2 - x1) + 0.5), toInt(y1 + fy * (y2 - y1) + 0.5));
        };
        p.setPen(toColor(kGrey));
        p.setBrush(toColor(kGrey));
        if (up) {
            p.drawPolygon(QPolygon({pt(0.5, 0.1), pt(0.9, 0.5), pt(0.1, 0.5)}));
            p.drawRect(QRect(pt(0.3, 0.5) + QPoint(1, 0), pt(0.7, 0.9) + QPoint(1, 0)));
        } else {
            p.drawPolygon(QPolygon({pt(0.9, 0.5), pt(0.1, 0.5), pt(0.5, 0.9)}));
            p.drawRect(QRect(pt(0.3, 0.1) + QPoint(1, 0), pt(0.7, 0.5) + QPoint(1, 0)));
        }
        p.setBrush(Qt::NoBrush);
    };
    arrowBox(m_spinUp, m.spinPressedUp != 0, true);
    arrowBox(m_spinDown, m.spinPressedDown != 0, false);
}

// Tabs hang down from a line along the top edge. The current one is two pixels wider on each side
// and two deeper, so it overlaps its neighbours, and these leave out the edge facing it.
void TTab::drawSheetTabs(QPainter &p) {
    const TabModel &m = m_model;
    QFont tabFont = font();
    tabFont.setPointSize(9);
    p.setPen(Qt::black);
    p.drawLine(0, 0, width(), 0);
    // The nearest shown tabs on either side of the current one. Hidden sheets are passed over,
    // because they take no room in the strip; -1 means there is no such neighbour.
    int prev = -1, next = -1;
    for (int i = m.currentIndex - 1; i >= 0; --i)
        if (!m.sheets[i].hidden) {
            prev = i;
            break;
        }
    for (int i = m.currentIndex + 1; i < m.sheetCount; ++i)
        if (!m.sheets[i].hidden) {
            next = i;
            break;
        }
    int x = 1;
    for (int i = 0; i < m.sheetCount; ++i) {
        const CSheet &s = m.sheets[i];
        if (s.hidden)
            continue;
        int left = x + 1;
        int right = left + s.tabWidth;
        // Moves on before the current tab is widened, so the other tabs keep their places
        // whichever is current. With widths 50 and 60 the tabs cover 2 to 52 and 53 to 113; if the
        // second is current it is drawn from 51 to 115.
        x = right;
        const bool current = i == m.currentIndex;
        if (current) {
            left -= 2;
            right += 2;
        }
        const int bottom = current ? 20 : 18;
        if (i != next) {
            p.setPen(Qt::white);
            p.drawLine(left, current ? 0 : 1, left, bottom - 2);
            p.setPen(Qt::black);
            p.drawLine(left, bottom - 2, left + 2, bottom);
        }
        p.setPen(Qt::black);
        p.drawLine(left + 2, bottom, right - 2, bottom);
        if (i != prev) {
            p.drawLine(right - 2, bottom, right, bottom - 2);
            p.drawLine(right, bottom - 2, right, 0);
            p.setPen(toColor(kGrey));
            p.drawLine(right - 1, 1, right - 1, bottom - 1);
        }
        if (current) {
            // Paints over the top line in the background colour, so the current tab looks joined
            // to the area above it.
            p.setPen(toColor(Color));
            p.drawLine(left + 1, 0, right, 0);
        }
        // Italics mark a sheet that is disabled or has nothing to edit; grey text is for the
        // disabled one alone.
        const bool noneEditable = !s.axisX.editable && !s.axisY.editable && !s.data.editable;
        QFont f = tabFont;
        f.setItalic(!s.enabled || noneEditable);
        p.setFont(f);
        p.setPen(s.enabled ? QColor(Qt::black) : toColor(kGrey));
        p.drawText(QRect(left, bottom - 16, right - left, 16), Qt::AlignHCenter | Qt::AlignTop,
                   translated(s.title));
    }
    p.setFont(font());
    p.setPen(Qt::black);
}

void TTab::drawTitle(QPainter &p) {
    const TabModel &m = m_model;
    const CSheet &s = m.sheets[0];
    // The title is indented only when the table at its largest visible width reaches 200 pixels.
    int x = toInt(m.maxVisibleCols * m_layout.cellW) >= 200 ? 10 : 0;
    if (s.options & kSheetSwitchable) {
        // The on/off box of a switchable sheet.
        const QRect box(x + 3, 9, 13, 13);
        drawSunkenBox(p, box, 0xFFFFFF);
        if (s.enabled) {
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
            p.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
            p.setPen(QPen(Qt::black, 1));
        }
        // The title makes room for the box whether or not it is ticked, so switching the sheet
        // does not move the text.
        x += 25;
    }
    QFont f = font();
    f.setPointSize(s.titleFont);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(x, 3 + QFontMetrics(f).ascent(), translated(s.title));
    p.setFont(font());
}

void TTab::drawButtons(QPainter &p) {
    // Must run before anything is drawn, since the ring and the button faces below read the
    // enabled and down states.
    updateButtonStates();
    // The ring around "+"/"-" repeats the look of what they act on: the live value's marker
    // when nothing is selected, else the selection's frame.
    const TabButton *plus = nullptr;
    const TabButton *minus = nullptr;
    for (const TabButton &button : m_buttons) {
        if (button.code == 3)
            plus = &button;
        if (button.code == 4)
            minus = &button;
    }
    // One ring encloses both buttons, from the top of plus to the bottom of minus, and depends on
    // the enabled state of plus alone. It assumes minus sits below plus.
    if (plus != nullptr && minus != nullptr && plus->enabled) {
        const int pl = plus->rect.left(), pt = plus->rect.top(), pr = plus->rect.right() + 1;
        const int mb = minus->rect.bottom() + 1;
        if (m_model.sheet->sel.isEmpty()) {
            drawLiveEllipse(p, QRect(pl - 7, pt - 5, pr - pl + 14, mb - pt + 10),
                            m_model.sheet->liveState == 1 ? kLiveColour : 0x000000);
        } else {
            p.setPen(QPen(Qt::black, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(pl - 5, pt - 3), QPoint(pr + 5, mb + 3)));
            p.setPen(QPen(Qt::white, 1));
            // White strokes and a black square copy the handle that drawSelectionFrame puts on a
            // selection.
            p.drawLine(pr + 2, mb + 2, pr + 2, mb + 5);
            p.drawLine(pr + 4, mb, pr + 7, mb);
            p.fillRect(QRect(pr + 3, mb + 1, 5, 5), Qt::black);
        }
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const TabButton &button = m_buttons[i];
        // A button looks pressed if its own state says so or if it is the one held now.
        // m_pressedButton is a position in m_buttons, not a button code.
        const bool down = button.down || int(i) == m_pressedButton;
        (down ? drawSunkenBox : drawRaisedBox)(p, button.rect, Color);
        const QColor ink = button.enabled ? QColor(Qt::black) : toColor(kGrey);
        const QRect face =
            button.rect.adjusted(3, 3, -3, -3).translated(down ? 1 : 0, down ? 1 : 0);
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        if (!button.caption.isEmpty()) {
            QFont f = font();
            const int room = button.rect.width() - 4;
            const int w = QFontMetrics(f).horizontalAdvance(button.caption);
            // Shrinks a caption that is too wide: 12 points with 28 pixels of room and a width of
            // 42 gives 8. A font sized in pixels reports no usable point size and is left as it
            // is.
            if (w > room && w > 0 && f.pointSize() > 0)
                f.setPointSize(std::max(1, f.pointSize() * room / w));
            p.setFont(f);
            p.drawText(button.rect.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter,
                       button.caption);
            p.setFont(font());
            continue;
        }
        // Drawn glyphs: two sheets for copy, a table for copy table, a clipboard for paste.
        const QRect back(face.topLeft(), QSize(face.width() * 2 / 3, face.height() * 2 / 3));
        const QRect front = back.translated(face.width() / 3, face.height() / 3);
        switch (button.code) {
        case 0:
            p.drawRect(back);
            // The white fill hides the part of the back sheet's outline that lies under the front
            // one.
            p.fillRect(front, toColor(0xFFFFFF));
            p.drawRect(front);
            break;
        case 1:
            p.drawRect(face);
            for (int k = 1; k < 3; ++k) {
                p.drawLine(face.left() + face.width() * k / 3, face.top(),
                           face.left() + face.width() * k / 3, face.bottom());
                p.drawLine(face.left(), face.top() + face.height() * k / 3, face.right(),
                           face.top() + face.height() * k / 3);
            }
            break;
        case 2: {
            // A clipboard board; with a table on the clipboard it holds a small table.
            const QRect board = face.adjusted(1, 2, -1, 0);
            p.drawRect(board);
            p.fillRect(QRect(face.center().x() - 3, face.top(), 7, 4), ink);
            if (m_model.clipboardFormat & kClipSheet) {
                const QRect sheet = board.adjusted(3, 5, -3, -3);
                p.drawRect(sheet);
                p.drawLine(sheet.left(), sheet.center().y(), sheet.right(), sheet.center().y());
                p.drawLine(sheet.center().x(), sheet.top(), sheet.center().x(), sheet.bottom());
            }
            break;
        }
        // A button with no caption and another code shows just its empty box.
        default:
            break;
        }
    }
    p.setPen(Qt::black);
}
