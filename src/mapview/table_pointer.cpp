// The table's pointer handling: the header corner, the scroll bars, the button bar, bands,
// the spin pair, the selection handles and interpolation corners, and their hints.

#include "mapview/ttab.h"

#include "i18n/language.h"
#include "mapview/paint_primitives.h"
#include "mapview/tab_shared.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using tab_shared::menuText;
using tab_shared::toInt;

// Returns false when the point is outside the header corner, so pressTable can try other targets;
// inside it the press is taken and a selection made. The edges are half-open: x equal to dataLeft
// already belongs to the cells. toggle matters for the small cells square alone, where a second
// press clears the selection.
bool TablePointer::pressCorner(QPoint pos, bool toggle) {
    const TabLayout &L = m_tab.m_model.view().layout;
    const CSheet &s = *m_tab.m_model.doc().sheet;
    const int x = pos.x();
    const int y = pos.y();
    if (x < L.rowHeaderLeft || x >= L.dataLeft || y < L.top || y >= L.dataTop) {
        return false;
    }
    if (s.axisX.collapsed || s.axisY.collapsed) {
        if (s.axisX.collapsed && x <= L.rowHeaderLeft + L.rowHeaderWidth) {
            m_tab.m_model.doc().selection().SelectAll(s.axisY.collapsed ? kKindCells : kKindY);
        } else if (s.axisY.collapsed && y <= L.top + L.colHeaderHeight) {
            m_tab.m_model.doc().selection().SelectAll(s.axisX.collapsed ? kKindCells : kKindX);
        } else {
            m_tab.m_model.doc().selection().SelectAll(kKindCells);
        }
        return true;
    }
    const int squareLeft = L.rowHeaderLeft + L.rowHeaderWidth + 2;
    const int squareTop = L.top + L.colHeaderHeight + 2;
    if (x > squareLeft && y > squareTop) {
        if (toggle && m_tab.m_model.doc().selection().allSelected(kKindCells)) {
            m_tab.m_model.doc().selection().ClearSelection();
        } else {
            m_tab.m_model.doc().selection().SelectAll(kKindCells);
        }
        return true;
    }
    // Above the diagonal of the header corner: X values; on or below it: Y values.
    const double dx = L.dataLeft - L.rowHeaderLeft;
    const double dy = L.dataTop - L.top;
    // The slopes are compared by cross-multiplying. In a corner 60 wide and 40 high, a point 30
    // right and 10 down gives 600 < 1200 and selects X; 30 right and 20 down gives 1200 on both
    // sides and selects Y.
    const bool above = (y - L.top) * dx < (x - L.rowHeaderLeft) * dy;
    m_tab.m_model.doc().selection().SelectAll(above ? kKindX : kKindY);
    return true;
}

// moved() comes before pressed() so that the bar knows which part lies under the mouse, even if no
// move event came first. The first bar to take the press ends the loop; false means neither did.
bool TablePointer::pressScrollBar(QPoint pos) {
    m_tab.m_model.view().syncScrollBars();
    for (ScrollBarState *bar : {&m_tab.m_model.view().hBar, &m_tab.m_model.view().vBar}) {
        if (bar->moved(pos) == ScrollBarState::kPositionChanged) {
            scrollToBar(*bar);
        }
        const int result = bar->pressed();
        if (result == ScrollBarState::kNothing) {
            continue;
        }
        if (result == ScrollBarState::kPressedAndMoved) {
            scrollToBar(*bar);
        }
        m_tab.schedulePaint();
        return true;
    }
    return false;
}

// Returns true while a thumb is held, which tells mouseMoveEvent to leave the table alone. The
// loop does not stop early: the bar the mouse has just left needs the move too, to drop its hot
// look.
bool TablePointer::moveScrollBars(QPoint pos) {
    m_tab.m_model.view().syncScrollBars();
    bool dragging = false;
    for (ScrollBarState *bar : {&m_tab.m_model.view().hBar, &m_tab.m_model.view().vBar}) {
        const int result = bar->moved(pos);
        if (result == ScrollBarState::kPositionChanged) {
            scrollToBar(*bar);
        } else if (result == ScrollBarState::kLookChanged) {
            m_tab.schedulePaint();
        }
        dragging = dragging || bar->pressedPart == kScrollThumb;
    }
    return dragging;
}

void TablePointer::scrollToBar(const ScrollBarState &bar) {
    m_tab.m_model.view().DoCommand(bar.horizontal ? TabCommand::ScrollH : TabCommand::ScrollV);
}

void TablePointer::updateBand(QPoint pos) {
    TabModel &m = m_tab.m_model;
    TSel &sel = m.doc().sheet->sel;
    const QRect area = m.view().hits().dataArea().adjusted(1, 1, -1, -1);
    // std::clamp is undefined when its upper bound is below the lower one. std::max prevents that
    // for a data area too small to survive the one-pixel trim.
    const QPoint p(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right())),
                   std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom())));
    sel.bandX = p.x();
    sel.bandY = p.y();
    const CAxe &X = m.doc().sheet->axisX;
    const CAxe &Y = m.doc().sheet->axisY;
    const TabLayout &L = m.view().layout;
    auto colOf = [&](int x) {
        if (X.collapsed) {
            return X.fixedIndex;
        }
        // With firstVisible 3, dataLeft 100 and cells 40 wide, x = 185 gives floor(2.125) = 2 and
        // so column 5. floor, unlike a cast, also rounds offsets left of the data downwards. An
        // axis without values yields 0.
        return std::clamp(X.firstVisible + int(std::floor((x - L.dataLeft) / L.cellW)), 0,
                          std::max(0, X.count - 1));
    };
    auto rowOf = [&](int y) {
        if (Y.collapsed) {
            return Y.fixedIndex;
        }
        return std::clamp(Y.firstVisible + int(std::floor((y - L.dataTop) / L.cellH)), 0,
                          std::max(0, Y.count - 1));
    };
    const int c1 = colOf(std::min(sel.anchorX, p.x()));
    const int c2 = colOf(std::max(sel.anchorX, p.x()));
    const int r1 = rowOf(std::min(sel.anchorY, p.y()));
    const int r2 = rowOf(std::max(sel.anchorY, p.y()));
    m.view().UpdateBand(c1, c2, r1, r2);
}

// spinHot becomes 1 over the up box, 2 over the down box and 0 elsewhere. The boxes are tested
// before the element under the mouse, so the pair stays with its element while the mouse is on it.
void TablePointer::updateSpin(QPoint pos) {
    TabModel &m = m_tab.m_model;
    const int before = m.view().spinShown * 1000 + m.view().spinHot + m.view().spinCol * 7 +
                       m.view().spinRow * 131;
    QRect up, down;
    m.view().hits().spinBoxes(&up, &down);
    m.view().spinHot = 0;
    if (m.view().spinShown && up.contains(pos)) {
        m.view().spinHot = 1;
    } else if (m.view().spinShown && down.contains(pos)) {
        m.view().spinHot = 2;
    } else if (m.view().spinPressedUp || m.view().spinPressedDown) {
        // Leaving the boxes with the button held cancels the press but keeps the pair where it is;
        // the next move can then choose another element.
        m.view().spinPressedUp = m.view().spinPressedDown = 0;
    } else {
        int col = -2, row = -2;
        if (m.view().hits().elementAt(pos, &col, &row) != 0 &&
            m.doc().sheet->elementEditable(col, row)) {
            m.view().spinShown = 1;
            m.view().spinCol = col;
            m.view().spinRow = row;
        } else {
            m.view().spinShown = 0;
        }
    }
    const int after = m.view().spinShown * 1000 + m.view().spinHot + m.view().spinCol * 7 +
                      m.view().spinRow * 131;
    if (before != after) {
        m_tab.schedulePaint();
    }
}

// Works out which handle of the selection the mouse is on: cornerHot for extending, edgeHot for
// copying, interpHover for interpolating. pressTable later acts on these flags.
void TablePointer::updateHandles(QPoint pos) {
    TabModel &m = m_tab.m_model;
    const TSel &sel = m.doc().sheet->sel;
    // edgeHot is at most 8, so edge and interpolation add up to at most 17 and cannot run into the
    // corner's 100: equal numbers mean equal states.
    const int before =
        m.view().cornerHot * 100 + m.view().edgeHot * 2 + (m.view().interpHover ? 1 : 0);
    m.view().cornerHot = 0;
    m.view().edgeHot = 0;
    m.view().interpHover = false;
    const bool editable =
        sel.kind != kKindNone && (sel.kind == kKindX   ? m.doc().sheet->axisX.editable
                                  : sel.kind == kKindY ? m.doc().sheet->axisY.editable
                                                       : m.doc().sheet->data.editable);
    // Two pixels of margin let the frame be caught from just outside the area; the corner's larger
    // reach of five is cut to the same two there.
    const bool inArea = m.view().hits().kindArea(sel.kind).adjusted(-2, -2, 2, 2).contains(pos);
    if (sel.bandKind == 0 && sel.count > 0 && editable && inArea && sel.col1 >= -1) {
        const QRect f = m.view().hits().framePixels(sel.col1, sel.row1, sel.col2, sel.row2);
        const int right = f.right();
        const int bottom = f.bottom();
        if (std::abs(pos.x() - right) <= 5 && std::abs(pos.y() - bottom) <= 5) {
            m.view().cornerHot = 1;
        } else {
            const bool inX = pos.x() >= f.left() - 2 && pos.x() <= right + 2;
            const bool inY = pos.y() >= f.top() - 2 && pos.y() <= bottom + 2;
            if (inX && std::abs(pos.y() - f.top()) <= 2) {
                // Edge codes are 1 top, 2 left, 4 right, 8 bottom. They are assigned, not
                // combined, so a later test wins: where the top and left edges meet the result is
                // 2.
                m.view().edgeHot = 1;
            }
            if (inY && std::abs(pos.x() - f.left()) <= 2) {
                m.view().edgeHot = 2;
            }
            if (inY && std::abs(pos.x() - right) <= 2) {
                m.view().edgeHot = 4;
            }
            if (inX && std::abs(pos.y() - bottom) <= 2) {
                m.view().edgeHot = 8;
            }
        }
    }
    if (sel.rectValid && editable && m.view().hits().kindArea(sel.kind).contains(pos)) {
        // framePixels takes -1 as the column for Y values and as the row for X values, so the
        // frame lands on the axis instead of the cells.
        const QRect r = m.view().hits().framePixels(
            sel.kind == kKindY ? -1 : sel.rectCol1, sel.kind == kKindX ? -1 : sel.rectRow1,
            sel.kind == kKindY ? -1 : sel.rectCol2, sel.kind == kKindX ? -1 : sel.rectRow2);
        // Half a cell height, cut to whole pixels: a height of 21 gives 10. A point 6 across and 4
        // down from a corner is then within reach, 6 across and 5 down is not.
        const int reach = toInt(0.5 * m.view().layout.cellH);
        if (r.contains(pos)) {
            for (const QPoint &corner :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                if ((pos - corner).manhattanLength() <= reach) {
                    m.view().interpHover = true;
                    m.view().cornerHot = 0;
                    m.view().edgeHot = 0;
                    break;
                }
            }
        }
    }
    if (m.view().interpHover) {
        m.view().drags().ComputePreview();
    }
    const int after =
        m.view().cornerHot * 100 + m.view().edgeHot * 2 + (m.view().interpHover ? 1 : 0);
    if (before != after) {
        m_tab.schedulePaint();
    }
}

void TablePointer::hoverTable(QPoint pos) {
    TabModel &m = m_tab.m_model;
    int col = -2, row = -2;
    m.view().hits().elementAt(pos, &col, &row);
    m.view().editor.overEditor =
        m.view().editor.editing && col == m.view().editor.editCol && row == m.view().editor.editRow;
    updateHandles(pos);
    // A mouse already on a spin box keeps the pair, even if a handle lies beneath. Otherwise a hot
    // handle hides it, so the two do not compete for the next press.
    if (m.view().spinHot == 0 && (m.view().cornerHot || m.view().edgeHot || m.view().interpHover)) {
        if (m.view().spinShown) {
            m_tab.schedulePaint();
        }
        m.view().spinShown = 0;
    } else {
        updateSpin(pos);
    }
}

// Forgets what the mouse was over or pressing on the spin pair, without stepping a value.
// Selection, open editor and running drags stay as they are.
void TablePointer::clearHover() {
    TabModel &m = m_tab.m_model;
    if (m.view().spinShown || m.view().cornerHot || m.view().edgeHot || m.view().interpHover ||
        m.view().g2.hovered != Graph2DState::kNothing) {
        m_tab.schedulePaint();
    }
    m.view().spinShown = 0;
    m.view().spinHot = 0;
    m.view().spinPressedUp = m.view().spinPressedDown = 0;
    m.view().editor.overEditor = 0;
    m.view().cornerHot = 0;
    m.view().edgeHot = 0;
    m.view().interpHover = false;
    m.view().g2.hovered = Graph2DState::kNothing;
    m.view().g2.status.clear();
}

// A disabled button takes the press as well, so it does not fall through to what comes next. A
// toggle acts at once; others wait in pressedButton until mouseReleaseEvent, which runs the
// command if the mouse is still over the button.
bool TablePointer::pressButton(QPoint pos) {
    const int hit = m_tab.m_model.view().hits().buttonAt(pos);
    if (hit < 0) {
        return false;
    }
    m_tab.m_clipboard.refreshClipboardFormats();
    m_tab.m_model.view().updateButtonStates();
    const TabButton &button = m_tab.m_model.view().buttons[size_t(hit)];
    if (button.enabled) {
        if (button.toggle) {
            m_tab.DoCommand(button.code);
        } else {
            m_tab.m_model.view().pressedButton = hit;
            m_tab.schedulePaint();
        }
    }
    return true;
}

// Order matters: the spin pair goes first, then a caret move in the open editor. Past that point
// the editor is committed, so interpolation, drags and a new band start with no edit pending.
// False leaves the press to the graph.
bool TablePointer::pressTable(QPoint pos) {
    TabModel &m = m_tab.m_model;
    int col = -2, row = -2;
    const int kinds = m.view().hits().bandTest(pos, &col, &row);
    if (m.view().spinShown && m.view().spinHot != 0) {
        m.view().editing().CommitEditor();
        m.view().editing().SpinPress(m.view().spinHot == 1);
        return true;
    }
    if (m.view().editor.editing && col == m.view().editor.editCol &&
        row == m.view().editor.editRow && !m_tab.m_paint.painted().editOffsets.empty()) {
        m.view().editor.moveCaret(
            CellEditor::boundaryAt(m_tab.m_paint.painted().editOffsets, pos.x()), false);
        m_tab.schedulePaint();
        return true;
    }
    m.view().editing().CommitEditor();
    if (m.view().interpHover && !m_tab.m_graph.overGraph(pos)) {
        m.doc().ContentsChanged(kNoticeRepaint);
        m.doc().blocks().Interpolate();
        m.view().interpHover = false;
        return true;
    }
    // StartDrag may refuse, and the press then goes on as a normal one. dragDown is the origin
    // from which mouseMoveEvent counts whole cells.
    if ((m.view().cornerHot || m.view().edgeHot) &&
        m.view().drags().StartDrag(m.view().cornerHot ? kDragExtend : kDragCopy)) {
        m.view().dragDown = pos;
        return true;
    }
    if (pressCorner(pos, true) || pressScrollBar(pos)) {
        return true;
    }
    if (m.view().hits().tableRect().contains(pos) && kinds != 0) {
        int ec = -2, er = -2;
        m.view().hits().elementAt(pos, &ec, &er);
        // -2 means nothing was found, while -1 is a valid axis position, hence the tests against
        // -1; the fallback is what bandTest found.
        m.view().StartBand(kinds, pos.x(), pos.y(), ec >= -1 ? ec : col, er >= -1 ? er : row, true);
        m_tab.m_bandInTable = true;
        updateBand(pos);
        return true;
    }
    return false;
}

// Interpolation replaces a button's hint, and a graph text replaces interpolation, but only when
// button is negative, meaning no button.
void TablePointer::updateHint(int button) {
    TabModel &m = m_tab.m_model;
    QString hint;
    if (button >= 0) {
        hint = m.view().buttons[size_t(button)].hint;
    }
    if (m.view().interpHover) {
        hint = menuText("Interpolation");
    }
    const QString graph = (m.view().viewMode & kView3D) ? m.view().g3.hint : m.view().g2.status;
    if (!graph.isEmpty() && button < 0) {
        hint = graph;
    }
    // A hint "short|long": the short part as the tool tip, the long one in the status bar.
    const int bar = hint.indexOf(QLatin1Char('|'));
    // "Copy|Copy the selection" splits at 4 into "Copy" and "Copy the selection"; a hint without a
    // bar serves both places.
    const QString shortHint = bar >= 0 ? hint.left(bar) : hint;
    const QString longHint = bar >= 0 ? hint.mid(bar + 1) : hint;
    if (m_tab.toolTip() != shortHint) {
        m_tab.setToolTip(shortHint);
        if (m.view().g2.dragging) {
            QToolTip::showText(QCursor::pos(), shortHint, &m_tab);
        }
    }
    if (m_tab.statusTip() != longHint) {
        m_tab.setStatusTip(longHint);
        // setStatusTip only stores the text, so the event is what carries it to the window's
        // status bar.
        QStatusTipEvent tip(longHint);
        QApplication::sendEvent(&m_tab, &tip);
    }
}
