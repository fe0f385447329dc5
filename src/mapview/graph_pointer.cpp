// The graphs' pointer handling: presses and hover in the 2D graph and the 3D view.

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

bool GraphPointer::overGraph(QPoint pos) const {
    return m_tab.m_model.view().graphShown() &&
           m_tab.m_model.view().layout.graphArea().contains(pos);
}

bool GraphPointer::pressGraph(QPoint pos) {
    if (!overGraph(pos)) {
        return false;
    }
    if (m_tab.m_model.view().viewMode & kView2D) {
        Graph2DInput input(m_tab.m_model.doc(), m_tab.m_model.view(), m_tab.m_paint.geometry().g2);
        // The graph ignores the mouse while another control has the focus, so what it
        // last saw hovered may be stale or nothing: the press takes what lies under it.
        if (!m_tab.m_model.view().g2.dragging && !m_tab.m_model.view().g2.band) {
            input.moved(pos);
        }
        return input.pressed(pos);
    }
    return Graph3DInput(m_tab.m_model.doc(), m_tab.m_model.view()).pressed(pos);
}

void GraphPointer::moveGraph(QPoint pos) {
    TabModel &m = m_tab.m_model;
    if (m.view().viewMode & kView2D) {
        const bool band = m.view().g2.band;
        // The graph follows the mouse only while the control has the focus, as the table
        // does; a band started in it runs on.
        if (m_tab.hasFocus() || band) {
            Graph2DInput(m.doc(), m.view(), m_tab.m_paint.geometry().g2).moved(pos);
        }
    }
    if (m.view().viewMode & kView3D) {
        Graph3DInput(m.doc(), m.view()).moved(pos);
    }
}
