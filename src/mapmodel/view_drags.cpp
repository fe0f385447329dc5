// The interpolation preview and the block drags of a TabView.

#include "mapmodel/tab_view.h"

#include <algorithm>

bool ViewDrags::ComputePreview() {
    return m_doc.blocks().interpolationValues(m_view.preview);
}

// Fails without touching the drag state when nothing is selected or the mode is neither extend nor
// copy. The selection's two corners can come in either order, so min and max turn them into an
// ordered rectangle.
bool ViewDrags::StartDrag(int mode) {
    const CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr || sheet->sel.count == 0 || (mode != kDragExtend && mode != kDragCopy)) {
        return false;
    }
    const TSel &sel = sheet->sel;
    m_view.dragMode = mode;
    m_view.dragTarget = CellRect{std::min(sel.col1, sel.col2), std::min(sel.row1, sel.row2),
                                 std::max(sel.col1, sel.col2), std::max(sel.row1, sel.row2)};
    return true;
}

void ViewDrags::UpdateDragTarget(int dc, int dr) {
    if (m_doc.sheet == nullptr || m_view.dragMode == kDragNone) {
        return;
    }
    const CellRect t = m_doc.blocks().DragTarget(m_view.dragMode, dc, dr);
    // Movement that stays within the same whole-cell offset yields the same rectangle and asks for
    // no repaint.
    if (t.col1 != m_view.dragTarget.col1 || t.col2 != m_view.dragTarget.col2 ||
        t.row1 != m_view.dragTarget.row1 || t.row2 != m_view.dragTarget.row2) {
        m_view.dragTarget = t;
        m_view.notify(kNoticeRepaint);
    }
}

void ViewDrags::ApplyDrag() {
    const int mode = m_view.dragMode;
    // The mode is copied and cleared before the document changes, so an UpdateDragTarget call from
    // here on stops at its guard.
    m_view.dragMode = kDragNone;
    m_doc.blocks().ApplyBlockDrag(mode, m_view.dragTarget, m_view.preview);
    m_view.notify(kNoticeRepaint);
}

void ViewDrags::CancelDrag() {
    m_view.dragMode = kDragNone;
}
