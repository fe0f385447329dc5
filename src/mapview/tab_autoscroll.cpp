// Scrolling towards the mouse while a band or block drag runs outside the data area.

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

// Each call moves the view by at most one column and one row, and only on ticks that the mouse's
// distance from the data area allows. The drag's start point is then moved back by the pixels the
// view really scrolled, and the moving end is worked out again from the unchanged mouse position.
// Without a sheet, a held left button, or a band or block drag, nothing happens.
void TabAutoscroll::autoScroll() {
    TabModel &m = m_tab.m_model;
    if (m.doc().sheet == nullptr || !m_tab.m_leftHeld) {
        return;
    }
    const TSel &sel = m.doc().sheet->sel;
    const bool band = sel.bandKind != 0 && m_tab.m_bandInTable;
    if (!band && m.view().dragMode == kDragNone) {
        return;
    }
    const CAxe &X = m.doc().sheet->axisX;
    const CAxe &Y = m.doc().sheet->axisY;
    bool horizontal, vertical;
    if (band) {
        // Bit 1 allows both directions, 2 and 8 only sideways, 4 and 16 only up and down. Bits
        // above the low byte are ignored here.
        const int kinds = sel.bandKind & 0xFF;
        horizontal = (kinds & (1 | 2 | 8)) != 0;
        vertical = (kinds & (1 | 4 | 16)) != 0;
    } else {
        horizontal = sel.col1 >= 0 && !X.collapsed;
        vertical = sel.row1 >= 0 && !Y.collapsed;
    }
    const QRect area = m.view().hits().dataArea();
    const QPoint mouse = m_tab.m_mouse;
    auto outside = [](int v, int lo, int hi) { return v < lo ? v - lo : v > hi ? v - hi : 0; };
    // The farther outside the mouse is, the faster the view follows it.
    auto due = [this](int d) {
        // 5 pixels outside gives (100 - 5) / 10 = 9, a step on every 9th tick; 50 pixels gives
        // every 5th. From 91 pixels on the division yields 0 or less, and max keeps the modulo
        // below from dividing by zero.
        const int interval = std::max(1, (100 - std::abs(d)) / 10);
        return d != 0 && m_tab.m_tickCount % interval == 0;
    };
    int dc = 0, dr = 0;
    const int dx = horizontal ? outside(mouse.x(), area.left(), area.right()) : 0;
    const int dy = vertical ? outside(mouse.y(), area.top(), area.bottom()) : 0;
    if (due(dx)) {
        dc = dx < 0 ? -1 : 1;
    }
    if (due(dy)) {
        dr = dy < 0 ? -1 : 1;
    }
    if (dc == 0 && dr == 0) {
        return;
    }
    const int oldX = X.firstVisible;
    const int oldY = Y.firstVisible;
    m.view().keys().ScrollBy(dc, dr);
    // X and Y are references, so they show the positions after the scroll. The real movement
    // counts, not the requested one: at the end of an axis it can be zero.
    const int movedC = X.firstVisible - oldX;
    const int movedR = Y.firstVisible - oldY;
    if (movedC == 0 && movedR == 0) {
        return;
    }
    // Keep the band's anchor (the drag's press point) on the same element.
    const int shiftX = toInt(movedC * m.view().layout.cellW);
    const int shiftY = toInt(movedR * m.view().layout.cellH);
    if (band) {
        m.doc().sheet->sel.anchorX -= shiftX;
        m.doc().sheet->sel.anchorY -= shiftY;
        m_tab.m_table.updateBand(mouse);
    } else {
        m.view().dragDown -= QPoint(shiftX, shiftY);
        // With cells 40 wide, a scroll by one column to the right lowers dragDown.x() by 40, so
        // the still mouse is 40 pixels farther from it and the target moves on by one column.
        m.view().drags().UpdateDragTarget(
            int((mouse.x() - m.view().dragDown.x()) / m.view().layout.cellW),
            int((mouse.y() - m.view().dragDown.y()) / m.view().layout.cellH));
    }
    m_tab.schedulePaint();
}
