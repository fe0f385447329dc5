// TabView: view selection, keys, cursor movement, scrolling, commands and the timer.
#include "mapmodel/tab_view.h"

#include <algorithm>

TabView::TabView(SheetDocument &doc, int controlOptions) : options(controlOptions), m_doc(doc) {
    m_docSubscription = m_doc.notices().subscribe([this](int what) { onDocument(what); });
}

TabView::~TabView() {
    m_doc.notices().unsubscribe(m_docSubscription);
}

void TabView::onDocument(int what) {
    if ((what & kNoticeSheet) && layout.width > 0) {
        Layout(layout.width, layout.height);
    }
    if ((what & kNoticeLive) && autoscroll != nullptr && *autoscroll && m_doc.sheet != nullptr &&
        m_doc.sheet->liveState) {
        ScrollTo(m_doc.sheet->liveCol, m_doc.sheet->liveRow);
    }
}

void TabView::SelectSheet(int index) {
    if (index < 0 || index >= m_doc.sheetCount) {
        return;
    }
    CommitEditor();
    spinShown = 0;
    spinHot = 0;
    dragMode = kDragNone;
    cornerHot = edgeHot = 0;
    interpHover = false;
    g2 = Graph2DState{};
    g3.rotating = false;
    m_doc.SelectSheet(index);
    RecomputeLayout();
    notify(kNoticeAll);
}

void TabView::RecomputeLayout() {
    if (m_doc.sheet == nullptr) {
        return;
    }
    visibleCols = std::clamp(visibleCols, 1, std::max(1, maxVisibleCols));
    visibleRows = std::clamp(visibleRows, 1, std::max(1, maxVisibleRows));
    m_doc.sheet->updateFixedIndices(visibleCols, visibleRows);
}

bool TabView::tableShown() const {
    return m_doc.sheet != nullptr && (viewMode & kViewTable) != 0 && m_doc.sheet->enabled;
}

// ---- views ------------------------------------------------------------------------------

void TabView::SetView(int request) {
    int r = viewRequest;
    if (request & kView3D) {
        r = kView3D;
    } else if (request & kView2D) {
        r = kView2D;
    } else if (request & kViewTable) {
        r = kViewTable;
    }
    // Falls back along table -> 2D -> 3D -> (the first allowed) when a view is not allowed.
    constexpr int kNoView = 8;
    if (r == kViewTable && !(options & kTabViewTable)) {
        r = kView2D;
    }
    if (r == kView2D && !(options & kTabView2D)) {
        r = kView3D;
    }
    if (r == kView3D && !(options & kTabView3D)) {
        r = kNoView;
    }
    if (r == kNoView) {
        r = (options & kTabViewTable) ? kViewTable : (options & kTabView2D) ? kView2D : 0;
    }
    const bool changed = r != viewRequest;
    viewRequest = r;
    viewMode = r;
    if (changed) {
        g2.hovered = Graph2DState::kNothing;
        g3.rotating = false;
    }
    if (layout.width > 0) {
        Layout(layout.width, layout.height);
    }
    notify(request != 0 ? kNoticeRepaint | kNoticeGeometry : kNoticeRepaint);
}

void TabView::SetPreset(TabCommand preset) {
    switch (preset) {
    case TabCommand::TopView:
        g3.angleX = -18;
        g3.angleXY = 0;
        g3.angleXYZ = 0;
        break;
    case TabCommand::Iso1View:
        g3.angleX = -5;
        g3.angleXY = 4;
        g3.angleXYZ = 0;
        break;
    case TabCommand::Iso2View:
        g3.angleX = -5;
        g3.angleXY = 24;
        g3.angleXYZ = 0;
        break;
    default:
        return;
    }
    updateButtonStates();
    notify(kNoticeRepaint | kNoticeGeometry);
}

bool TabView::presetShown(TabCommand preset) const {
    const int x = g3.angleX, xy = g3.angleXY, xyz = g3.angleXYZ;
    switch (preset) {
    case TabCommand::TopView:
        return x == -18 && xy == 0 && xyz == 0;
    case TabCommand::Iso1View:
        return x == -5 && xy == 4 && xyz == 0;
    case TabCommand::Iso2View:
        return x == -5 && xy == 24 && xyz == 0;
    default:
        return false;
    }
}

int TabView::wrapAngle(int steps) {
    constexpr int kLowest = -35;
    constexpr int kHighest = 36;
    while (steps > kHighest) {
        steps -= Graph3DState::kStepsPerTurn;
    }
    while (steps < kLowest) {
        steps += Graph3DState::kStepsPerTurn;
    }
    return steps;
}

// ---- commands -----------------------------------------------------------------------------

bool TabView::DoCommand(TabCommand code) {
    switch (code) {
    case TabCommand::Copy:
    case TabCommand::CopyTable:
    case TabCommand::Paste:
    case TabCommand::CopyGraph:
        return widgetCommand ? widgetCommand(code) : false;
    case TabCommand::StepUp:
    case TabCommand::StepDown:
        m_doc.StepSelection(code == TabCommand::StepUp ? 1 : -1);
        return true;
    case TabCommand::ViewTable:
        SetView(kViewTable);
        return true;
    case TabCommand::View2D:
        SetView(kView2D);
        return true;
    case TabCommand::View3D:
        SetView(kView3D);
        return true;
    case TabCommand::OnlyX:
    case TabCommand::OnlyY:
    case TabCommand::BothAxes:
        if (m_doc.SetAxisUse(code)) {
            // Re-selecting closes the editor, rebuilds the bar and the view, tells the host.
            SelectSheet(m_doc.currentIndex);
            m_doc.Change(kChangeAll, 0);
        }
        return true;
    case TabCommand::TopView:
    case TabCommand::Iso1View:
    case TabCommand::Iso2View:
        SetPreset(code);
        return true;
    case TabCommand::SheetOnOff:
        m_doc.ToggleSheetEnabled();
        return true;
    case TabCommand::Interpolate:
        m_doc.blocks().Interpolate();
        return true;
    case TabCommand::ScrollH:
    case TabCommand::ScrollV:
        if (m_doc.sheet != nullptr) {
            const bool h = code == TabCommand::ScrollH;
            const CAxe &axis = h ? m_doc.sheet->axisX : m_doc.sheet->axisY;
            const int delta = (h ? hBar : vBar).position - axis.firstVisible;
            ScrollBy(h ? delta : 0, h ? 0 : delta);
            notify(kNoticeRepaint);
        }
        return true;
    }
    return false;
}

// ---- bands ----------------------------------------------------------------------------------

void TabView::StartBand(int hitKinds, int x, int y, int col, int row, bool inTable) {
    m_doc.selection().StartBand(hitKinds, x, y, col, row, inTable, shiftDown != 0, ctrlDown != 0);
    spinShown = 0;
    notify(kNoticeRepaint);
}

bool TabView::UpdateBand(int c1, int c2, int r1, int r2) {
    return m_doc.selection().UpdateBand(c1, c2, r1, r2);
}

void TabView::CommitBand() {
    m_doc.selection().CommitBand();
}

// ---- keys -----------------------------------------------------------------------------------

bool TabView::KeyDown(TabKey key) {
    if (m_doc.sheet == nullptr) {
        return false;
    }
    switch (key) {
    case TabKey::Copy:
        DoCommand(TabCommand::Copy);
        return true;
    case TabKey::Paste:
        DoCommand(TabCommand::Paste);
        return true;
    case TabKey::Tab:
        if (m_doc.sheetCount > 1) {
            SwitchSheet();
            return true;
        }
        break;
    default:
        break;
    }
    if (tableShown() && tableKeyDown(key)) {
        return true;
    }
    return graphKeyDown(key);
}

bool TabView::TypeChar(QChar ch) {
    if (m_doc.sheet == nullptr) {
        return false;
    }
    if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
        if (!(tableShown() && editor.editing)) {
            m_doc.StepSelection(ch == QLatin1Char('+') ? 1 : -1);
            return true;
        }
    }
    if (!tableShown()) {
        return false;
    }
    if (editor.editing) {
        if (!editor.typeChar(ch)) {
            return false;
        }
        editor.blink = 0;
        notify(kNoticeRepaint);
        return true;
    }
    return typeIntoTable(ch);
}

bool TabView::typeIntoTable(QChar ch) {
    const TSel &sel = m_doc.sheet->sel;
    if (!CellEditor::isTypingChar(ch) || sel.count == 0 || !OpenEditor(sel.col1, sel.row1, false)) {
        return false;
    }
    editor.typeChar(ch);
    notify(kNoticeRepaint);
    return true;
}

bool TabView::graphKeyDown(TabKey key) {
    // The space bar runs through the 3D view's value label modes.
    if (key == TabKey::Space && (viewMode & kView3D)) {
        g3.labelMode = (g3.labelMode + 1) % 4;
        notify(kNoticeRepaint | kNoticeGeometry);
        return true;
    }
    return false;
}

bool TabView::tableKeyDown(TabKey key) {
    if (editor.editing) {
        return editorKeyDown(key);
    }
    TSel &sel = m_doc.sheet->sel;
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    const bool extend = shiftDown != 0;
    switch (key) {
    case TabKey::Space:
        return typeIntoTable(QLatin1Char(' '));
    case TabKey::Left:
        return MoveCursor(-1, 0, extend);
    case TabKey::Right:
        return MoveCursor(1, 0, extend);
    case TabKey::Up:
        return MoveCursor(0, -1, extend);
    case TabKey::Down:
        return MoveCursor(0, 1, extend);
    case TabKey::Home:
        return MoveCursor(kAbsoluteTarget + (X.collapsed ? X.fixedIndex : 0), 0, extend);
    case TabKey::End:
        return MoveCursor(kAbsoluteTarget + (X.collapsed ? X.fixedIndex : X.count - 1), 0, extend);
    case TabKey::PageUp:
        return MoveCursor(0, kAbsoluteTarget + (Y.collapsed ? Y.fixedIndex : 0), extend);
    case TabKey::PageDown:
        return MoveCursor(0, kAbsoluteTarget + (Y.collapsed ? Y.fixedIndex : Y.count - 1), extend);
    case TabKey::Enter: {
        if (sel.count == 0) {
            return false;
        }
        const bool lastRow = !Y.collapsed && sel.row1 == Y.count - 1;
        const bool collapsedBody = Y.collapsed && sel.row1 >= 0;
        return (lastRow || collapsedBody) ? MoveCursor(1, 1, false) : MoveCursor(0, 1, false);
    }
    case TabKey::Escape:
        if (sel.count == 0) {
            return false;
        }
        m_doc.selection().ClearSelection();
        return true;
    case TabKey::Insert:
        return sel.count != 0 && OpenEditor(sel.col1, sel.row1, true);
    case TabKey::Delete:
    case TabKey::Backspace:
        return sel.count != 0 && OpenEditor(sel.col1, sel.row1, false);
    default:
        return false;
    }
}

bool TabView::editorKeyDown(TabKey key) {
    const bool extend = shiftDown != 0;
    switch (key) {
    case TabKey::Space:
        editor.typeChar(QLatin1Char(' '));
        break;
    case TabKey::Left:
        editor.moveCaret(editor.caret - 1, extend);
        break;
    case TabKey::Right:
        editor.moveCaret(editor.caret + 1, extend);
        break;
    case TabKey::Home:
        editor.moveCaret(0, extend);
        break;
    case TabKey::End:
        editor.moveCaret(editor.editText.size(), extend);
        break;
    case TabKey::Backspace:
        editor.backspace();
        break;
    case TabKey::Delete:
        editor.deleteForward();
        break;
    case TabKey::Enter:
    case TabKey::Up:
    case TabKey::Down:
    case TabKey::PageUp:
    case TabKey::PageDown:
        CommitEditor();
        break;
    case TabKey::Escape:
        CancelEditor();
        break;
    default:
        return false;
    }
    editor.blink = 0;
    notify(kNoticeRepaint);
    return true;
}

// ---- timer ----------------------------------------------------------------------------------

void TabView::Tick() {
    ++m_tick;
    if (m_doc.sheet == nullptr) {
        return;
    }
    if ((spinPressedUp || spinPressedDown) && spinHot != 0) {
        const int step = spinRepeatStep(m_tick - spinPressTick);
        if (step != 0) {
            spinRepeating = 1;
            StepSpinElement(spinPressedUp ? step : -step);
        }
    }
    if (editor.editing) {
        editor.blink = (editor.blink + 1) % 16;
        if (editor.blink == 0 || editor.blink == 8) {
            notify(kNoticeRepaint);
        }
    }
    if (m_tick & 2) {
        m_doc.UpdateLivePoint();
    }
}

// ---- cursor and scrolling -------------------------------------------------------------------

bool TabView::MoveCursor(int dx, int dy, bool extend) {
    CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return false;
    }
    const bool absCol = dx > kAbsoluteThreshold;
    const bool absRow = dy > kAbsoluteThreshold;
    TSel &sel = sheet->sel;
    if (sel.count == 0 && !(absCol && absRow)) {
        return false;
    }
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    int c = extend ? sel.endCol : sel.col1;
    int r = extend ? sel.endRow : sel.row1;
    if (sel.count == 0) {
        c = r = 0;
    }
    int nc = c;
    if (absCol) {
        nc = dx - kAbsoluteTarget;
    } else if (extend) {
        if (c >= 0) {
            nc = X.collapsed ? X.fixedIndex : std::clamp(c + dx, 0, X.count - 1);
        }
    } else if (X.collapsed) {
        // A collapsed axis toggles between its fixed index and the header only for a key
        // that moves along it; otherwise Left/Right on a one-row map would hop rows.
        if (dx != 0) {
            nc = c == X.fixedIndex ? -1 : X.fixedIndex;
        }
    } else {
        const int lower = (r == -1 || Y.collapsed) ? 0 : -1;
        nc = c + dx;
        if (nc < lower) {
            nc = X.count - 1;
        } else if (nc >= X.count) {
            nc = lower;
        }
    }
    int nr = r;
    if (absRow) {
        nr = dy - kAbsoluteTarget;
    } else if (extend) {
        if (r >= 0) {
            nr = Y.collapsed ? Y.fixedIndex : std::clamp(r + dy, 0, Y.count - 1);
        }
    } else if (Y.collapsed) {
        if (dy != 0) {
            nr = r == Y.fixedIndex ? -1 : Y.fixedIndex;
        }
    } else {
        const int lower = (nc == -1 || X.collapsed) ? 0 : -1;
        nr = r + dy;
        if (nr < lower) {
            nr = Y.count - 1;
        } else if (nr >= Y.count) {
            nr = lower;
        }
    }
    nc = std::clamp(nc, -1, X.count - 1);
    nr = std::clamp(nr, -1, Y.count - 1);
    if (nc == -1 && nr == -1) {
        return false;
    }
    if (nc == c && nr == r && sel.count != 0) {
        return false;
    }
    if (extend) {
        sel.selectRange(nc, nr);
        ScrollTo(nc, nr);
    } else {
        sel.selectSingle(nc, nr);
        ScrollSelectionIntoView();
    }
    notify(kNoticeRepaint);
    return true;
}

void TabView::ScrollBy(int dc, int dr) {
    CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return;
    }
    CAxe &X = sheet->axisX;
    CAxe &Y = sheet->axisY;
    const int oldX = X.firstVisible;
    const int oldY = Y.firstVisible;
    if (!X.collapsed) {
        X.firstVisible = std::clamp(X.firstVisible + dc, 0, std::max(0, X.count - visibleCols));
    }
    if (!Y.collapsed) {
        Y.firstVisible = std::clamp(Y.firstVisible + dr, 0, std::max(0, Y.count - visibleRows));
    }
    if (X.firstVisible != oldX || Y.firstVisible != oldY) {
        RecomputeLayout();
        spinShown = 0;
        CommitEditor();
        syncScrollBars();
        notify(kNoticeRepaint);
    }
}

void TabView::ScrollTo(int col, int row) {
    const CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return;
    }
    int dc = 0;
    int dr = 0;
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    if (col >= 0 && !X.collapsed) {
        if (col < X.firstVisible) {
            dc = col - X.firstVisible;
        } else if (col >= X.firstVisible + visibleCols) {
            dc = col - (X.firstVisible + visibleCols - 1);
        }
    }
    if (row >= 0 && !Y.collapsed) {
        if (row < Y.firstVisible) {
            dr = row - Y.firstVisible;
        } else if (row >= Y.firstVisible + visibleRows) {
            dr = row - (Y.firstVisible + visibleRows - 1);
        }
    }
    if (dc != 0 || dr != 0) {
        ScrollBy(dc, dr);
    }
}

void TabView::ScrollSelectionIntoView() {
    const CSheet *sheet = m_doc.sheet;
    if (sheet != nullptr && sheet->sel.count != 0) {
        ScrollTo(sheet->sel.col1, sheet->sel.row1);
    }
}

bool TabView::SwitchSheet() {
    const SheetDocument &d = m_doc;
    if (d.sheetCount <= 1 || d.sheet == nullptr) {
        return false;
    }
    if (ctrlDown && !shiftDown) {
        const int previous = d.previousIndex;
        if (previous >= 0 && previous < d.sheetCount && !d.sheets[previous].hidden &&
            previous != d.currentIndex) {
            SelectSheet(previous);
            return true;
        }
        return false;
    }
    const int dir = shiftDown ? -1 : 1;
    int i = d.currentIndex;
    for (int n = 0; n < d.sheetCount; ++n) {
        i = (i + dir + d.sheetCount) % d.sheetCount;
        if (i == d.currentIndex) {
            return false;
        }
        if (!d.sheets[i].hidden) {
            SelectSheet(i);
            return true;
        }
    }
    return false;
}
