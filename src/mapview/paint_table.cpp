// The table view: header bands, grid, axis names and selectors, selection tint, outlines
// and frames, live markers, values with the in-place editor's text, counts, the spin pair.
#include "i18n/language.h"
#include "mapview/map_glyphs.h"
#include "mapview/map_painters.h"
#include "mapview/paint_primitives.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

using namespace mapcolour;

// These are TColor values as well, so blue is in the high byte; they go through toColor or a box
// routine before they reach the painter.
constexpr quint32 kGridColour = 0xE4D6D4;
constexpr quint32 kTintColour = 0xF4EEEC;
constexpr quint32 kEditSelColour = 0xFF8844;
constexpr quint32 kPartSelectedFace = 0xC0C0C0;
constexpr quint32 kAllSelectedFace = 0x808080;
// Corner triangles take this colour normally and kPreview while the interpolation preview is
// hovered.
constexpr quint32 kCornerColour = 0x88F444;
constexpr quint32 kDark = 0xC0C0C0;

// Truncation toward zero, as pixel positions are derived from float cell sizes.
int toInt(double v) {
    return int(v);
}

// Names in the sheet serve as lookup keys in the map editor's text table, so what is painted
// follows the language in use.
QString translated(const QString &key) {
    return lookupText(kTableMapEditor, key);
}

// Bundles the arguments of one paint call. It holds references only, so it must not outlive
// paintTable's frame; out is the one member the helpers write to.
struct Ctx {
    const SheetDocument &doc;
    const TabView &view;
    const PaintStyle &style;
    PaintOutput &out;
};

void drawNames(QPainter &p, const Ctx &cx);
void drawSelectors(QPainter &p, const Ctx &cx);
void drawSelectionFrame(QPainter &p, const Ctx &cx, int c1, int r1, int c2, int r2,
                        const QColor &colour, int width, bool handle);
void drawValues(QPainter &p, const Ctx &cx);
void drawSpinPair(QPainter &p, const Ctx &cx);

// Paints back to front: boxes and grid, names and selectors, reached cells, selection tint, live
// markers, frames, then values, counts and the spin pair. Moving a step changes what covers what;
// the opaque fill of reached cells, for instance, would wipe out the selection tint if it came
// later.
void drawTable(QPainter &p, QImage &image, const Ctx &cx) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    // Dereferenced without a test because paintTable returns early when there is no sheet.
    const CSheet &s = *doc.sheet;
    const TabLayout &L = view.layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // Width of the visible columns, not of the whole axis; scrolled-out columns take no room.
    const int tableW = toInt(view.visibleCols * L.cellW);
    const int tableH = toInt(view.visibleRows * L.cellH);

    ::drawScrollBar(p, view.hBar, style.background);
    ::drawScrollBar(p, view.vBar, style.background);

    // Header bands and the data background.
    if (!X.collapsed)
        drawSunkenBox(p, QRect(L.dataLeft, L.top, tableW, L.colHeaderHeight), X.colour);
    if (!Y.collapsed)
        drawSunkenBox(p, QRect(L.rowHeaderLeft, L.dataTop, L.rowHeaderWidth, tableH), Y.colour);
    drawSunkenBox(p, QRect(L.dataLeft, L.dataTop, tableW, tableH), s.data.colour);

    // Grid lines.
    p.setPen(toColor(kGridColour));
    // Starts at 1 because the outer edges are already drawn by the sunken boxes. Here r counts
    // columns.
    for (int r = 1; r < view.visibleCols; ++r) {
        // Multiplies from the origin instead of adding a width per step, so truncation does not
        // pile up: at a cell width of 33.4 the first three lines fall 33, 66 and 100 pixels from
        // the left.
        const int x = toInt(r * L.cellW + L.dataLeft);
        if (!X.collapsed)
            p.drawLine(x, L.top, x, L.top + L.colHeaderHeight);
        p.drawLine(x, L.dataTop, x, L.dataTop + tableH);
    }
    for (int sIdx = 1; sIdx < view.visibleRows; ++sIdx) {
        const int y = toInt(sIdx * L.cellH + L.dataTop);
        if (!Y.collapsed)
            p.drawLine(L.rowHeaderLeft, y, L.rowHeaderLeft + L.rowHeaderWidth, y);
        p.drawLine(L.dataLeft, y, L.dataLeft + tableW, y);
    }

    drawNames(p, cx);
    drawSelectors(p, cx);

    // Where the engine ran: one fill per reached cell from plain to strong, its seconds
    // or hits small in the cell's lower right corner.
    if (view.tint.shown() && view.tint.maxValue() > 0) {
        // The condition above ensures a maximum over zero, which the division for the shade relies
        // on.
        const CellTint &t = view.tint;
        const QColor plain = toColor(s.data.colour);
        // Same values as tintStrongColour in paint_overlays.h; change both together to keep table
        // and graph in one shade.
        const QColor strong(235, 110, 30);
        QFont small = style.font;
        // A QFont sized in pixels reports a point size of -1, hence the inner floor; the outer one
        // keeps the scaled size valid. A 10 point font gives 8.
        small.setPointSize(std::max(1, int(std::max(1, style.font.pointSize()) * 0.8)));
        p.setFont(small);
        const QFontMetrics sfm(small);
        for (int rp = 0; rp < view.visibleCols; ++rp) {
            // A collapsed axis shows one fixed element, so the screen position does not enter into
            // the index.
            const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
            for (int sp = 0; sp < view.visibleRows; ++sp) {
                const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
                const qint64 v = t.value(c, r);
                if (v <= 0)
                    continue;
                // Starts at 0.2 so that a barely reached cell still stands out: 50 against a
                // maximum of 200 gives 0.4, and the maximum itself gives 1.0.
                const double f = 0.2 + 0.8 * double(v) / double(t.maxValue());
                // Blends channel by channel. On a white background with f at 0.4 this yields 247,
                // 197, 165.
                const QColor fill(int(plain.red() + (strong.red() - plain.red()) * f),
                                  int(plain.green() + (strong.green() - plain.green()) * f),
                                  int(plain.blue() + (strong.blue() - plain.blue()) * f));
                // Begins one pixel in from the cell's corner, which leaves the grid lines visible
                // around the fill.
                const QRect cell(toInt(rp * L.cellW + L.dataLeft + 1),
                                 toInt(sp * L.cellH + L.dataTop + 1), toInt(L.cellW - 1),
                                 toInt(L.cellH - 1));
                p.fillRect(cell, fill);
                // Hits are written as whole numbers; other values are divided by 1000 and shown
                // with one decimal, so 12340 reads 12.3.
                const QString text = t.mode == CellTint::Hits
                                         ? QString::number(v)
                                         : QString::number(double(v) / 1000.0, 'f', 1);
                p.setPen(QColor(60, 30, 0));
                p.drawText(cell.right() - 1 - sfm.horizontalAdvance(text),
                           cell.bottom() - 1 - sfm.descent(), text);
            }
        }
    }

    // Selection tint and interpolation corner marks.
    const TSel &sel = s.sel;
    // Gives the corner bits for drawCornerMarks. An index of -1 stands for a header: r of -1 asks
    // about the X header, c of -1 about the Y header. Without a valid selection rectangle no
    // corner is marked.
    auto cornerBits = [&](int c, int r) {
        if (!sel.rectValid)
            return 0;
        int bits = 0;
        if (c >= 0 && r >= 0 && sel.kind == kKindCells) {
            const bool left = c == sel.rectCol1, right = c == sel.rectCol2;
            const bool upper = r == sel.rectRow1, lower = r == sel.rectRow2;
            // With one row on screen, the ends of the selection are whole cells, so the left end
            // gets both left corners and the right end both right ones. The collapsed X case does
            // the same for upper and lower.
            if (Y.collapsed)
                bits |= (left ? 1 | 4 : 0) | (right ? 2 | 8 : 0);
            else if (X.collapsed)
                bits |= (upper ? 1 | 2 : 0) | (lower ? 4 | 8 : 0);
            else
                bits |= (left && upper ? 1 : 0) | (right && upper ? 2 : 0) |
                        (left && lower ? 4 : 0) | (right && lower ? 8 : 0);
        } else if (r == -1 && sel.kind == kKindX) {
            // A header selection runs in one direction, so its end elements are marked on their
            // full outer side. A selection of one element would get all four bits.
            bits |= (c == sel.rectCol1 ? 1 | 4 : 0) | (c == sel.rectCol2 ? 2 | 8 : 0);
        } else if (c == -1 && sel.kind == kKindY) {
            bits |= (r == sel.rectRow1 ? 1 | 2 : 0) | (r == sel.rectRow2 ? 4 | 8 : 0);
        }
        return bits;
    };
    // The checker goes straight into the image while the lines go through the painter, so image
    // has to be the surface p paints on. The marks come last and lie over the white lines.
    auto tint = [&](const QRect &r, bool marks, int bits) {
        ditherFill(image, r, kTintColour);
        p.setPen(Qt::white);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
        if (marks)
            drawCornerMarks(p, r, bits, view.interpHover ? kPreview : kCornerColour);
    };
    // A single selected element gets no tint; its frame further down is enough to show it.
    if (sel.count > 1) {
        for (int rp = 0; rp < view.visibleCols; ++rp) {
            const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
            // One pixel past the grid line, and two narrower than the cell, so the tint stays
            // clear of the lines on both sides.
            const int x = toInt(rp * L.cellW + L.dataLeft + 1);
            const int w = toInt(L.cellW - 2);
            for (int sp = 0; sp < view.visibleRows; ++sp) {
                const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
                // A nonzero flag of whatever kind is enough here, whereas the value preview
                // further down tests particular bits.
                if (sel.cellFlags[cellIndex(c, r)] == 0)
                    continue;
                tint(QRect(x, toInt(sp * L.cellH + L.dataTop + 1), w, toInt(L.cellH - 2)),
                     s.data.editable, cornerBits(c, r));
            }
            // Column headers are handled inside the column loop because they share x and w with
            // the cells below them; row headers need a loop of their own.
            if (!X.collapsed && sel.colFlags[c] != 0)
                tint(QRect(x, L.top + 1, w, L.colHeaderHeight - 2), X.editable, cornerBits(c, -1));
        }
        if (!Y.collapsed) {
            for (int sp = 0; sp < view.visibleRows; ++sp) {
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
        // Slots within the visible window, not sheet indices: live column 12 with the window
        // starting at 10 gives slot 2. Here r is the column slot and sp the row slot. A collapsed
        // axis has one slot, 0.
        const int r = X.collapsed ? 0 : s.liveCol - X.firstVisible;
        const int sp = Y.collapsed ? 0 : s.liveRow - Y.firstVisible;
        // A collapsed axis counts as shown wherever the live point lies along it, so its marker
        // still appears in the single column or row.
        const bool colShown = X.collapsed || (r >= 0 && r < view.visibleCols);
        const bool rowShown = Y.collapsed || (sp >= 0 && sp < view.visibleRows);
        // This pixel position hides the context of the same name until the block ends, so a helper
        // that takes the context cannot be called from in here.
        const int cx = toInt(L.dataLeft + r * L.cellW);
        const int cy = toInt(L.dataTop + sp * L.cellH);
        // Depends on the column alone, so the header marker remains when the live row is scrolled
        // out of view. The row header works the same way.
        if (!X.collapsed && colShown)
            drawLiveEllipse(p, QRect(cx, L.top, toInt(L.cellW), L.colHeaderHeight), kLive);
        if (!Y.collapsed && rowShown)
            drawLiveEllipse(p, QRect(L.rowHeaderLeft, cy, L.rowHeaderWidth, toInt(L.cellH)), kLive);
        if (colShown && rowShown)
            drawLiveEllipse(p, QRect(cx, cy, toInt(L.cellW), toInt(L.cellH)), kLive);
    }

    // Selection frame.
    if (sel.col1 >= -1)
        drawSelectionFrame(p, cx, sel.col1, sel.row1, sel.col2, sel.row2, Qt::black,
                           style.focused ? 3 : 2, true);

    // Outlines of a multi-element selection.
    if (sel.count > 1) {
        p.setPen(QPen(Qt::black, 1));
        // A collapsed axis has a single line of cells to outline, whatever the view reports as
        // visible.
        const int colsExamined = X.collapsed ? 1 : view.visibleCols;
        const int rowsExamined = Y.collapsed ? 1 : view.visibleRows;
        // Range test for the neighbour lookups below, which ask for c - 1 and r + 1 and so can
        // step off the table; such a neighbour counts as not selected.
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
                // A side is drawn only where the neighbour is not selected, so touching cells
                // share one outline. The neighbour is looked up in the sheet, not on screen, so a
                // selection that continues past the window shows no line at the window's edge.
                // Along a collapsed axis there is no visible neighbour and both sides are drawn.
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
            for (int rp = 0; rp < view.visibleCols; ++rp) {
                const int c = X.firstVisible + rp;
                if (!sel.colSelected(c))
                    continue;
                const int xl = toInt(rp * L.cellW + L.dataLeft + 1);
                const int xr = toInt((rp + 1) * L.cellW + L.dataLeft - 1);
                // The bounds are tested first, so colSelected is not asked about column -1 here or
                // about kMaxColumns below.
                if (c == 0 || !sel.colSelected(c - 1))
                    p.drawLine(xl, L.top, xl, L.top + L.colHeaderHeight);
                if (c + 1 >= kMaxColumns || !sel.colSelected(c + 1))
                    p.drawLine(xr, L.top, xr, L.top + L.colHeaderHeight);
                // The header is one element high, so top and bottom lines need no neighbour test.
                p.drawLine(xl, L.top, xr, L.top);
                p.drawLine(xl, L.top + L.colHeaderHeight, xr, L.top + L.colHeaderHeight);
            }
        }
        // The same outline turned by a quarter: neighbours are above and below, and the left and
        // right lines are unconditional.
        if (!Y.collapsed) {
            for (int sp = 0; sp < view.visibleRows; ++sp) {
                const int r = Y.firstVisible + sp;
                if (!sel.rowSelected(r))
                    continue;
                const int yt = toInt(sp * L.cellH + L.dataTop + 1);
                const int yb = toInt((sp + 1) * L.cellH + L.dataTop - 1);
                const int xl = L.rowHeaderLeft;
                const int xr = L.rowHeaderLeft + L.rowHeaderWidth;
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
    if (view.dragMode != 0)
        drawSelectionFrame(p, cx, view.dragTarget.col1, view.dragTarget.row1, view.dragTarget.col2,
                           view.dragTarget.row2, toColor(kGrey), 3, false);

    // Drawn after tint, markers and frames so the numbers stay readable on top of them.
    drawValues(p, cx);

    // Counts of resizable axes.
    QFont countFont = style.font;
    countFont.setPointSize(10);
    countFont.setBold(true);
    p.setFont(countFont);
    p.setPen(Qt::black);
    const QFontMetrics cfm(countFont);
    // The element count of a resizable axis, centred just below the row header band.
    if (Y.resizable && !Y.collapsed) {
        const QString t = QStringLiteral("(%1)").arg(Y.count);
        p.drawText(L.rowHeaderLeft + (L.rowHeaderWidth - cfm.horizontalAdvance(t)) / 2,
                   toInt(L.dataTop + view.visibleRows * L.cellH + 2) + cfm.ascent(), t);
    }
    if (X.resizable && !X.collapsed) {
        const QString t = QStringLiteral("(%1)").arg(X.count);
        // Writes the count upwards beside the column header. After the turn, text runs towards
        // smaller y, so the origin is the lower end: a 20 pixel text against a 40 pixel header
        // starts 30 below the top and ends 10 below it, which centres it.
        p.save();
        p.translate(toInt(L.dataLeft + view.visibleCols * L.cellW + 2),
                    L.top + (cfm.horizontalAdvance(t) + L.colHeaderHeight) / 2);
        p.rotate(-90);
        p.drawText(0, cfm.ascent(), t);
        p.restore();
    }
    p.setFont(style.font);

    drawSpinPair(p, cx);
}

// Fills the upper left corner area with the axis names, or with the data name in place of a
// collapsed axis. The face of each piece tells how much of what it governs is selected. The
// painter is left with the style's font.
void drawNames(QPainter &p, const Ctx &cx) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    const CSheet &s = *doc.sheet;
    const TabLayout &L = view.layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    QFont nameFont = style.font;
    nameFont.setPointSize(s.nameFont);
    nameFont.setBold(true);
    p.setFont(nameFont);
    const QFontMetrics fm(nameFont);

    // Face by the share of governed elements selected: none, some, all.
    auto faceOf = [](int selected, int total) {
        if (selected == 0 || total == 0)
            return 0;
        return selected < total ? 1 : 2;
    };
    auto faceColour = [&style](int face) {
        return face == 0 ? style.background : face == 1 ? kPartSelectedFace : kAllSelectedFace;
    };
    int xSel = 0, ySel = 0;
    // Counts the whole axis, including elements scrolled out of view, so a face can show a partial
    // selection that is not visible on screen.
    for (int c = 0; c < X.count; ++c)
        xSel += s.sel.colSelected(c) ? 1 : 0;
    for (int r = 0; r < Y.count; ++r)
        ySel += s.sel.rowSelected(r) ? 1 : 0;

    // Scales the font down so the text fits with 4 pixels to spare: size 12, a 64 pixel box and a
    // 90 pixel text give 12 * 60 / 90 = 8. Multiplying before dividing keeps the integer result
    // from collapsing to zero. Afterwards the normal name font is set again.
    auto drawFitted = [&](const QRect &box, const QString &text, int face) {
        QFont f = nameFont;
        const int w = fm.horizontalAdvance(text);
        if (w > box.width() - 4 && w > 0)
            f.setPointSize(std::max(1, s.nameFont * (box.width() - 4) / w));
        p.setFont(f);
        p.setPen(face == 2 ? Qt::white : Qt::black);
        p.drawText(box.translated(face == 2 ? 1 : 0, face == 2 ? 1 : 0), Qt::AlignCenter, text);
        p.setFont(nameFont);
    };
    // Share of selected cells along the one line a collapsed axis leaves: the fixed column when
    // column is true, otherwise the fixed row.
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
        // With no column header to name, the data name takes a 28 pixel high box above the data,
        // starting right of the row header and reaching to the end of the first cell column.
        const int x = L.rowHeaderLeft + L.rowHeaderWidth + 2;
        const QRect box(x, L.dataTop - 30, toInt(L.dataLeft + L.cellW - x), 28);
        const int face = fixedCells(true);
        (face == 2 ? drawSunkenBox : drawRaisedBox)(p, box, faceColour(face));
        drawFitted(box, dataName, face);
    } else {
        const int face = faceOf(xSel, X.count);
        // With a row header present the left edge slants 64 pixels to the right on its way down,
        // leaving the lower left part to the Y name. With Y collapsed both values are equal and
        // the shape becomes a rectangle.
        const int x0 = Y.collapsed ? L.rowHeaderLeft + 1 : L.rowHeaderLeft + 2;
        const int x1 = Y.collapsed ? L.rowHeaderLeft + 1 : L.rowHeaderLeft + 66;
        // Corners run top left, bottom left, bottom right, top right; the highlight lines below
        // pick their edges by these positions.
        const QPolygon quad({QPoint(x0, L.top), QPoint(x1, L.top + L.colHeaderHeight - 1),
                             QPoint(L.dataLeft - 1, L.top + L.colHeaderHeight - 1),
                             QPoint(L.dataLeft - 1, L.top)});
        p.setBrush(toColor(faceColour(face)));
        p.setPen(toColor(kDark));
        p.drawPolygon(quad);
        p.setPen(Qt::white);
        // Light falls on the lower and right edges of a sunken face and on the top edge of a
        // raised one.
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
        if (Y.collapsed)
            p.drawText(QRect(QPoint(x0, L.top), QPoint(L.dataLeft - 1, L.top + L.colHeaderHeight))
                           .translated(shift, shift),
                       Qt::AlignCenter, name);
        else {
            // A long name in the language shown ("Drehzahl") gets a smaller font rather
            // than losing its first letters past the corner's left edge.
            const int room = L.dataLeft - 3 - (x0 + 2);
            const int w = fm.horizontalAdvance(name);
            // Shrinks in proportion to the room, and only while the room is positive; a zero or
            // negative room would give a meaningless size.
            if (w > room && w > 0 && room > 0) {
                QFont f = nameFont;
                f.setPointSize(std::max(1, s.nameFont * room / w));
                p.setFont(f);
            }
            // Measures with the font now set, which may be the reduced one, so the name still ends
            // 3 pixels before the corner's right edge.
            const QFontMetrics used(p.font());
            p.drawText(L.dataLeft - used.horizontalAdvance(name) - 3 + shift,
                       L.top + fm.ascent() + shift, name);
            p.setFont(nameFont);
        }
    }

    // With Y collapsed the data name's box reaches from below the column header to the bottom of
    // the single data row, but the text is centred on that row alone so it lines up with the
    // values.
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
        // The two heights differ when the column header is shown, so the top edge slopes down to
        // the right below the slant of the X name. With X collapsed both are 30 above the data and
        // the top is flat.
        const int yTop = X.collapsed ? L.dataTop - 30 : L.top + 2;
        const int yTop2 = X.collapsed ? L.dataTop - 30 : L.top + L.colHeaderHeight + 1;
        // Corners run top left, top right, bottom right, bottom left, a different order from the X
        // shape, so the same index pairs name different edges.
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
            // A flat top gets its highlight on a raised face; a sloping one is left with the dark
            // outline.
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
    p.setFont(style.font);
}

// Draws the boxes between headers and data that stand for a column, a row or the whole table, with
// plain, partly or fully selected faces as in drawNames. Counts cover the full axis, not just the
// visible part.
void drawSelectors(QPainter &p, const Ctx &cx) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    const CSheet &s = *doc.sheet;
    const TabLayout &L = view.layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // Testing for zero first keeps an axis without elements plain, since 0 of 0 would otherwise
    // pass as fully selected.
    auto box = [&](const QRect &r, int selected, int total) {
        const int face = selected == 0 ? 0 : selected < total ? 1 : 2;
        const quint32 colour = face == 0   ? style.background
                               : face == 1 ? kPartSelectedFace
                                           : kAllSelectedFace;
        (face == 2 ? drawSunkenBox : drawRaisedBox)(p, r, colour);
    };
    const int bandH = L.dataTop - L.top - L.colHeaderHeight - 3;
    // The box in the corner for the whole table exists only when both axes are shown.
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
        for (int rp = 0; rp < view.visibleCols; ++rp) {
            const int c = X.firstVisible + rp;
            int n = 0, total = 0;
            // With Y collapsed only the fixed row counts, so total is 1 and the box is either
            // plain or full, with no state in between. The row loop below does the same for a
            // collapsed X.
            for (int r = 0; r < Y.count; ++r) {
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
        for (int sp = 0; sp < view.visibleRows; ++sp) {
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

// Frames a range of sheet indices, where -1 means the header band. Edges are computed unclipped,
// cut to the visible band, and those that had to be cut are left out, so a frame running past the
// window looks open on that side. The indices are taken by value because a collapsed axis rewrites
// them.
void drawSelectionFrame(QPainter &p, const Ctx &cx, int c1, int r1, int c2, int r2,
                        const QColor &colour, int width, bool handle) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    const CSheet &s = *doc.sheet;
    const TabLayout &L = view.layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // A frame that misses the fixed column, or lies on the hidden column header, is not drawn.
    // Otherwise the range is moved to the first visible index, which makes the offset below zero
    // and puts the frame on the single column.
    if (X.collapsed) {
        if (c1 >= 0 && !(X.fixedIndex >= c1 && X.fixedIndex <= c2))
            return;
        if (r1 == -1)
            return;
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
    // With data starting at 100, cells 30 wide and the window at column 5, columns 7 to 8 give
    // left 160 and right 220; the + 1 on the right takes in the last column's width.
    int left = c1 == -1 ? L.rowHeaderLeft : toInt(L.dataLeft + (c1 - fx) * L.cellW);
    int right =
        c2 == -1 ? L.rowHeaderLeft + L.rowHeaderWidth : toInt(L.dataLeft + (c2 - fx + 1) * L.cellW);
    int top = r1 == -1 ? L.top : toInt(L.dataTop + (r1 - fy) * L.cellH);
    int bottom = r2 == -1 ? L.top + L.colHeaderHeight : toInt(L.dataTop + (r2 - fy + 1) * L.cellH);
    // The limits depend on the same -1 test as the edges, so a header frame is cut to its header
    // and a cell frame to the data area.
    const int bandL = c1 == -1 ? L.rowHeaderLeft : L.dataLeft;
    const int bandR = c2 == -1 ? L.rowHeaderLeft + L.rowHeaderWidth
                               : toInt(L.dataLeft + view.visibleCols * L.cellW);
    const int bandT = r1 == -1 ? L.top : L.dataTop;
    const int bandB =
        r2 == -1 ? L.top + L.colHeaderHeight : toInt(L.dataTop + view.visibleRows * L.cellH);
    // Clipping: -1 clipped towards the low side, +1 the high side, 0 not clipped.
    auto clip = [](int &v, int lo, int hi) {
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
    // Both edges cut on the same side means the range lies wholly beyond it: columns 2 to 3 with
    // the window starting at 5. Cuts on opposite sides mean the range spans the window, and the
    // lines between them are still drawn.
    const bool horizontalOutside = cl != 0 && cl == cr;
    const bool verticalOutside = ct != 0 && ct == cb;
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    if (cl == 0 && !verticalOutside)
        p.drawLine(left, top, left, bottom);
    if (cr == 0 && !verticalOutside)
        p.drawLine(right, top, right, bottom);
    if (ct == 0 && !horizontalOutside)
        p.drawLine(left, top, right, top);
    if (cb == 0 && !horizontalOutside)
        p.drawLine(left, bottom, right, bottom);
    p.setPen(QPen(Qt::black, 1));
    // The square needs the true lower right corner, so it is dropped when either edge was cut. It
    // is 5 by 5 pixels around that corner, and the white strokes set it apart from the frame.
    if (handle && cr == 0 && cb == 0 && !horizontalOutside && !verticalOutside) {
        p.setPen(Qt::white);
        p.drawLine(right - 3, bottom - 1, right - 3, bottom + 2);
        p.drawLine(right - 1, bottom - 3, right + 2, bottom - 3);
        p.fillRect(QRect(right - 2, bottom - 2, 5, 5), Qt::black);
    }
}

// Draws one value centred in r with the painter's current font, so the caller has to set that
// first. If the editor is on this element, its text replaces the value and the positions of its
// characters are reported through the context. Headers are addressed with -1 for the missing
// index, matching editCol and editRow.
void drawElementText(QPainter &p, const Ctx &cx, const QRect &r, int col, int row,
                     const QString &text, const QColor &colour) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    const CellEditor &e = view.editor;
    const bool edited = e.editing && e.editCol == col && e.editRow == row;
    const QString shown = edited ? e.editText : text;
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(shown);
    const int hX = fm.height();
    const int x = (r.left() + r.right() - w) / 2 + 2;
    const int y = (r.top() + r.bottom() - hX) / 2;
    if (edited) {
        cx.out.editOffsets.clear();
        // Runs up to and including the length, giving an entry for each caret position: a text of
        // 3 characters has 4. Measuring the whole prefix keeps the offsets in step with how the
        // text is laid out.
        for (int i = 0; i <= shown.size(); ++i)
            cx.out.editOffsets.push_back(x + fm.horizontalAdvance(shown.left(i)));
        cx.out.editTextTop = y;
        cx.out.editTextHeight = hX;
        if (e.hasSelection()) {
            // Sorts the ends, as a selection can be made backwards, and holds them within the
            // text, so both are valid positions in editOffsets.
            const int a = std::clamp(std::min(e.editSelStart, e.editSelEnd), 0, int(shown.size()));
            const int b = std::clamp(std::max(e.editSelStart, e.editSelEnd), 0, int(shown.size()));
            p.fillRect(QRect(QPoint(cx.out.editOffsets[a], y),
                             QPoint(cx.out.editOffsets[b] - 1, y + hX - 1)),
                       toColor(kEditSelColour));
        }
    }
    // Comes after the highlight, which would otherwise cover the text.
    p.setPen(colour);
    p.drawText(x, y + fm.ascent(), shown);
}

// Writes the cells, then the column headers, then the row headers. While the interpolation preview
// is hovered, selected elements between the corners show their preview value, coloured only if it
// differs from the present one.
void drawValues(QPainter &p, const Ctx &cx) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    const CSheet &s = *doc.sheet;
    const TabLayout &L = view.layout;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    const int size = std::max(1, style.font.pointSize());
    QFont valueFont = style.font;
    // From a 10 point base, editable values are 14 point bold and read-only ones 12 point bold
    // italic.
    valueFont.setPointSize(std::max(1, int(size * 1.4)));
    valueFont.setBold(true);
    QFont readOnlyFont = valueFont;
    readOnlyFont.setItalic(true);
    readOnlyFont.setPointSize(std::max(1, int(size * 1.2)));
    // Sets the painter's font as a side effect and returns the matching text colour, so it has to
    // be called before each group; drawElementText measures with whatever font is then set.
    auto fontFor = [&](const CAxe &axis) {
        p.setFont(axis.editable ? valueFont : readOnlyFont);
        return axis.editable ? QColor(Qt::black) : toColor(kGrey);
    };
    QColor colour = fontFor(s.data);
    for (int rp = 0; rp < view.visibleCols; ++rp) {
        const int c = X.collapsed ? X.fixedIndex : X.firstVisible + rp;
        for (int sp = 0; sp < view.visibleRows; ++sp) {
            const int r = Y.collapsed ? Y.fixedIndex : Y.firstVisible + sp;
            const QRect rect(
                QPoint(toInt(rp * L.cellW + L.dataLeft), toInt(sp * L.cellH + L.dataTop)),
                QPoint(toInt((rp + 1) * L.cellW + L.dataLeft - 1),
                       toInt((sp + 1) * L.cellH + L.dataTop - 1)));
            const quint16 flags = s.sel.cellFlags[cellIndex(c, r)];
            // Corner elements keep their own value because the preview applies to the selected
            // elements other than them.
            const bool previewed = view.interpHover && (flags & kSelSelected) &&
                                   !(flags & kSelCorner) && s.sel.kind == kKindCells;
            // The preview array is shared by the three kinds of selection: cells use cellIndex,
            // the headers below use their plain column or row number. The test on kind keeps one
            // from being read as another.
            const qint32 value = previewed ? view.preview[cellIndex(c, r)] : s.cell(c, r);
            const bool differs = previewed && value != s.cell(c, r);
            drawElementText(p, cx, rect, c, r, s.data.cellText(value, true),
                            differs ? toColor(kPreview) : colour);
        }
    }
    if (!X.collapsed) {
        colour = fontFor(X);
        for (int rp = 0; rp < view.visibleCols; ++rp) {
            const int c = X.firstVisible + rp;
            const QRect rect(
                QPoint(toInt(rp * L.cellW + L.dataLeft), L.top),
                QPoint(toInt((rp + 1) * L.cellW + L.dataLeft - 1), L.top + L.colHeaderHeight - 1));
            const quint16 flags = s.sel.colFlags[c];
            const bool previewed = view.interpHover && s.sel.kind == kKindX &&
                                   (flags & kSelSelected) && !(flags & kSelCorner);
            const qint32 value = previewed ? view.preview[c] : X.values[c];
            // The unit is added here when the axis has one and showUnit is off.
            QString text = X.displayText(value);
            if (!X.showUnit && !X.unit.isEmpty())
                text += QLatin1Char(' ') + X.unit;
            drawElementText(p, cx, rect, c, -1, text,
                            previewed && value != X.values[c] ? toColor(kPreview) : colour);
        }
    }
    if (!Y.collapsed) {
        colour = fontFor(Y);
        for (int sp = 0; sp < view.visibleRows; ++sp) {
            const int r = Y.firstVisible + sp;
            // The row value area is 65 pixels wide, ending just before the row selectors, which
            // start at 67.
            const QRect rect(
                QPoint(L.rowHeaderLeft, toInt(sp * L.cellH + L.dataTop)),
                QPoint(L.rowHeaderLeft + 64, toInt((sp + 1) * L.cellH + L.dataTop - 1)));
            const quint16 flags = s.sel.rowFlags[r];
            const bool previewed = view.interpHover && s.sel.kind == kKindY &&
                                   (flags & kSelSelected) && !(flags & kSelCorner);
            const qint32 value = previewed ? view.preview[r] : Y.values[r];
            QString text = Y.displayText(value);
            if (!Y.showUnit && !Y.unit.isEmpty())
                text += QLatin1Char(' ') + Y.unit;
            drawElementText(p, cx, rect, -1, r, text,
                            previewed && value != Y.values[r] ? toColor(kPreview) : colour);
        }
    }
    // Hands the painter back with the style's font and a black pen, as fontFor and the element
    // colours have changed both.
    p.setFont(style.font);
    p.setPen(Qt::black);
}

void drawSpinPair(QPainter &p, const Ctx &cx) {
    [[maybe_unused]] const SheetDocument &doc = cx.doc;
    [[maybe_unused]] const TabView &view = cx.view;
    [[maybe_unused]] const PaintStyle &style = cx.style;

    QRect up, down;
    // The hit-testing object supplies the boxes, so the painted buttons and the areas it reports
    // share one geometry. An empty upper box means there is no pair to draw.
    view.hits().spinBoxes(&up, &down);
    if (up.isEmpty()) {
        return;
    }
    // The last parameter hides the outer rectangle of the same name and selects the arrow's
    // direction.
    auto arrowBox = [&](const QRect &box, bool pressed, bool up) {
        (pressed ? drawSunkenBox : drawRaisedBox)(p, box, style.background);
        const int x1 = box.left() + (pressed ? 1 : 0);
        const int x2 = box.right() + (pressed ? 1 : 0);
        const int y1 = box.top();
        const int y2 = box.bottom();
        // Maps fractions of the box to pixels, so the arrow scales with the button: from 100 to
        // 120, a fraction of 0.5 gives 110. When pressed, x1 and x2 are one larger and the arrow
        // moves right with them.
        auto pt = [&](double fx, double fy) {
            return QPoint(toInt(x1 + fx * (x2 - x1) + 0.5), toInt(y1 + fy * (y2 - y1) + 0.5));
        };
        p.setPen(toColor(kGrey));
        p.setBrush(toColor(kGrey));
        if (up) {
            // The arrow is a triangle in one half of the box and a shaft in the other, meeting at
            // mid height.
            p.drawPolygon(QPolygon({pt(0.5, 0.1), pt(0.9, 0.5), pt(0.1, 0.5)}));
            p.drawRect(QRect(pt(0.3, 0.5) + QPoint(1, 0), pt(0.7, 0.9) + QPoint(1, 0)));
        } else {
            p.drawPolygon(QPolygon({pt(0.9, 0.5), pt(0.1, 0.5), pt(0.5, 0.9)}));
            p.drawRect(QRect(pt(0.3, 0.1) + QPoint(1, 0), pt(0.7, 0.5) + QPoint(1, 0)));
        }
        p.setBrush(Qt::NoBrush);
    };
    arrowBox(up, view.spinPressedUp != 0, true);
    arrowBox(down, view.spinPressedDown != 0, false);
}

} // namespace

// Entry point for the table view. The caller may pass null for out if it has no use for the
// editor's text positions; the helpers then write to a local that is dropped on return.
void paintTable(QPainter &p, QImage &image, const SheetDocument &doc, const TabView &view,
                const PaintStyle &style, PaintOutput *out) {
    PaintOutput scratch;
    const Ctx cx{doc, view, style, out != nullptr ? *out : scratch};
    // Cleared before the early return, so a caller is not left with character offsets from an
    // earlier paint when nothing is drawn or no element is being edited.
    cx.out.editOffsets.clear();
    if (doc.sheet == nullptr || !doc.sheet->enabled || !(view.viewMode & kViewTable)) {
        return;
    }
    drawTable(p, image, cx);
}
