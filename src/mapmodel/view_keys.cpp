// The keys of a TabView: general keys, the table's, the editor's and the graphs', cursor
// movement, scrolling and sheet switching.

#include "mapmodel/tab_view.h"

#include <algorithm>

// Copy and Paste count as handled whatever their outcome. Tab does so only with more than one
// sheet; otherwise it goes on to the table and graph keys.
bool ViewKeys::KeyDown(TabKey key) {
    if (m_doc.sheet == nullptr) {
        return false;
    }
    switch (key) {
    case TabKey::Copy:
        m_view.DoCommand(TabCommand::Copy);
        return true;
    case TabKey::Paste:
        m_view.DoCommand(TabCommand::Paste);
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
    // A key the table declines still reaches the graphs: Space with nothing selected opens no
    // editor, and can then change the 3D labels.
    if (m_view.tableShown() && tableKeyDown(key)) {
        return true;
    }
    return graphKeyDown(key);
}

bool ViewKeys::TypeChar(QChar ch) {
    if (m_doc.sheet == nullptr) {
        return false;
    }
    if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
        // In an open editor the signs are text. Elsewhere they step the selection, even while the
        // table is hidden.
        if (!(m_view.tableShown() && m_view.editor.editing)) {
            m_doc.StepSelection(ch == QLatin1Char('+') ? 1 : -1);
            return true;
        }
    }
    if (!m_view.tableShown()) {
        return false;
    }
    if (m_view.editor.editing) {
        if (!m_view.editor.typeChar(ch)) {
            return false;
        }
        m_view.editor.blink = 0;
        m_view.notify(kNoticeRepaint);
        return true;
    }
    return typeIntoTable(ch);
}

bool ViewKeys::typeIntoTable(QChar ch) {
    const TSel &sel = m_doc.sheet->sel;
    // OpenEditor stands last because it changes the view; the cheaper tests must pass first. It
    // opens empty, so the typed character replaces the old value instead of being added to it.
    if (!CellEditor::isTypingChar(ch) || sel.count == 0 ||
        !m_view.editing().OpenEditor(sel.col1, sel.row1, false)) {
        return false;
    }
    m_view.editor.typeChar(ch);
    m_view.notify(kNoticeRepaint);
    return true;
}

bool ViewKeys::graphKeyDown(TabKey key) {
    // The space bar runs through the 3D view's value label modes.
    if (key == TabKey::Space && (m_view.viewMode & kView3D)) {
        m_view.g3.labelMode = (m_view.g3.labelMode + 1) % 4;
        m_view.notify(kNoticeRepaint | kNoticeGeometry);
        return true;
    }
    return false;
}

bool ViewKeys::tableKeyDown(TabKey key) {
    if (m_view.editor.editing) {
        return editorKeyDown(key);
    }
    TSel &sel = m_doc.sheet->sel;
    const CAxe &X = m_doc.sheet->axisX;
    const CAxe &Y = m_doc.sheet->axisY;
    const bool extend = m_view.shiftDown != 0;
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
        // Home, End, PageUp and PageDown give an absolute target on one axis and 0 on the other,
        // which leaves the other index as it is. On a collapsed axis the one index on show is the
        // target.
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
        // Stepping both ways makes the row wrap while the column advances. With 4 columns and 3
        // rows, Enter on (1, 2) goes to (2, -1), the next column's X value; on (3, 2) it goes to
        // (-1, 0), the first Y value.
        return (lastRow || collapsedBody) ? MoveCursor(1, 1, false) : MoveCursor(0, 1, false);
    }
    case TabKey::Escape:
        if (sel.count == 0) {
            // With nothing to clear the key is reported as not handled, so that it can be passed
            // on.
            return false;
        }
        m_doc.selection().ClearSelection();
        return true;
    case TabKey::Insert:
        return sel.count != 0 && m_view.editing().OpenEditor(sel.col1, sel.row1, true);
    case TabKey::Delete:
    case TabKey::Backspace:
        return sel.count != 0 && m_view.editing().OpenEditor(sel.col1, sel.row1, false);
    default:
        return false;
    }
}

// Enter and the vertical keys all commit without moving the cursor. Keys not listed return false
// and leave the editor open.
bool ViewKeys::editorKeyDown(TabKey key) {
    const bool extend = m_view.shiftDown != 0;
    switch (key) {
    case TabKey::Space:
        m_view.editor.typeChar(QLatin1Char(' '));
        break;
    case TabKey::Left:
        m_view.editor.moveCaret(m_view.editor.caret - 1, extend);
        break;
    case TabKey::Right:
        m_view.editor.moveCaret(m_view.editor.caret + 1, extend);
        break;
    case TabKey::Home:
        m_view.editor.moveCaret(0, extend);
        break;
    case TabKey::End:
        m_view.editor.moveCaret(m_view.editor.editText.size(), extend);
        break;
    case TabKey::Backspace:
        m_view.editor.backspace();
        break;
    case TabKey::Delete:
        m_view.editor.deleteForward();
        break;
    case TabKey::Enter:
    case TabKey::Up:
    case TabKey::Down:
    case TabKey::PageUp:
    case TabKey::PageDown:
        m_view.editing().CommitEditor();
        break;
    case TabKey::Escape:
        m_view.editing().CancelEditor();
        break;
    default:
        return false;
    }
    m_view.editor.blink = 0;
    m_view.notify(kNoticeRepaint);
    return true;
}

// Works out the new column first, then the new row, and refuses a move that ends on the header
// corner or changes nothing. Plain moves wrap around and can enter the headers; extending moves
// stop at the ends.
bool ViewKeys::MoveCursor(int dx, int dy, bool extend) {
    CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return false;
    }
    const bool absCol = dx > kAbsoluteThreshold;
    const bool absRow = dy > kAbsoluteThreshold;
    TSel &sel = sheet->sel;
    // Without a selection there is no start for a relative step, so only a target that is absolute
    // on both axes is accepted.
    if (sel.count == 0 && !(absCol && absRow)) {
        return false;
    }
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    // Extending moves the free end of the range; a plain move starts from its first corner.
    int c = extend ? sel.endCol : sel.col1;
    int r = extend ? sel.endRow : sel.row1;
    if (sel.count == 0) {
        c = r = 0;
    }
    int nc = c;
    if (absCol) {
        nc = dx - kAbsoluteTarget;
    } else if (extend) {
        // An end that lies in a header (-1) stays there, so extending does not carry it from the
        // header into the body.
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
        // The lowest column is the row header (-1), except from the column header row, where it
        // would be the corner, or when Y is collapsed and shows no header. With 5 columns, Left
        // from 0 gives -1 and Left again gives 4; in the header row, 0 goes straight to 4.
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
        // Tests nc, not c: the column may just have moved into the header, where row -1 would be
        // the corner.
        const int lower = (nc == -1 || X.collapsed) ? 0 : -1;
        nr = r + dy;
        if (nr < lower) {
            nr = Y.count - 1;
        } else if (nr >= Y.count) {
            nr = lower;
        }
    }
    // Absolute targets have not been limited yet; this brings them into the axis range.
    nc = std::clamp(nc, -1, X.count - 1);
    nr = std::clamp(nr, -1, Y.count - 1);
    if (nc == -1 && nr == -1) {
        return false;
    }
    // The count test lets a first selection at (0, 0) through, as c and r were merely preset to 0
    // in that case.
    if (nc == c && nr == r && sel.count != 0) {
        return false;
    }
    if (extend) {
        sel.selectRange(nc, nr);
        // Follows the moving end; ScrollSelectionIntoView would go to the first corner instead.
        ScrollTo(nc, nr);
    } else {
        sel.selectSingle(nc, nr);
        ScrollSelectionIntoView();
    }
    m_view.notify(kNoticeRepaint);
    return true;
}

void ViewKeys::ScrollBy(int dc, int dr) {
    CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return;
    }
    CAxe &X = sheet->axisX;
    CAxe &Y = sheet->axisY;
    const int oldX = X.firstVisible;
    const int oldY = Y.firstVisible;
    if (!X.collapsed) {
        // The last start position still fills the view: 50 columns with 10 visible stop at 40. The
        // inner max gives 0 when everything fits.
        X.firstVisible =
            std::clamp(X.firstVisible + dc, 0, std::max(0, X.count - m_view.visibleCols));
    }
    if (!Y.collapsed) {
        Y.firstVisible =
            std::clamp(Y.firstVisible + dr, 0, std::max(0, Y.count - m_view.visibleRows));
    }
    // A scroll already at its limit changes nothing and so leaves the editor open. After a real
    // scroll the editor is committed; it writes to the element index it stored when opened, so the
    // new position does not alter where the value goes.
    if (X.firstVisible != oldX || Y.firstVisible != oldY) {
        m_view.RecomputeLayout();
        m_view.spinShown = 0;
        m_view.editing().CommitEditor();
        m_view.syncScrollBars();
        m_view.notify(kNoticeRepaint);
    }
}

void ViewKeys::ScrollTo(int col, int row) {
    const CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr) {
        return;
    }
    int dc = 0;
    int dr = 0;
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    // Header indices and collapsed axes need no scrolling.
    if (col >= 0 && !X.collapsed) {
        if (col < X.firstVisible) {
            dc = col - X.firstVisible;
        } else if (col >= X.firstVisible + m_view.visibleCols) {
            // Scrolls just far enough to make the column the last visible one: from firstVisible
            // 10 with 5 visible, column 17 gives dc = 3 and a new start of 13.
            dc = col - (X.firstVisible + m_view.visibleCols - 1);
        }
    }
    if (row >= 0 && !Y.collapsed) {
        if (row < Y.firstVisible) {
            dr = row - Y.firstVisible;
        } else if (row >= Y.firstVisible + m_view.visibleRows) {
            dr = row - (Y.firstVisible + m_view.visibleRows - 1);
        }
    }
    if (dc != 0 || dr != 0) {
        ScrollBy(dc, dr);
    }
}

void ViewKeys::ScrollSelectionIntoView() {
    const CSheet *sheet = m_doc.sheet;
    if (sheet != nullptr && sheet->sel.count != 0) {
        ScrollTo(sheet->sel.col1, sheet->sel.row1);
    }
}

bool ViewKeys::SwitchSheet() {
    const SheetDocument &d = m_doc;
    if (d.sheetCount <= 1 || d.sheet == nullptr) {
        return false;
    }
    // Ctrl alone returns to the sheet used before, if it still exists and is not hidden. With
    // Shift held as well, Ctrl has no effect and the search runs backwards.
    if (m_view.ctrlDown && !m_view.shiftDown) {
        const int previous = d.previousIndex;
        if (previous >= 0 && previous < d.sheetCount && !d.sheets[previous].hidden &&
            previous != d.currentIndex) {
            m_view.SelectSheet(previous);
            return true;
        }
        return false;
    }
    const int dir = m_view.shiftDown ? -1 : 1;
    int i = d.currentIndex;
    for (int n = 0; n < d.sheetCount; ++n) {
        // Adding sheetCount keeps the remainder from going negative: from sheet 0 of 4, backwards
        // gives 3. Arriving back at the current sheet means that no other one is visible.
        i = (i + dir + d.sheetCount) % d.sheetCount;
        if (i == d.currentIndex) {
            return false;
        }
        if (!d.sheets[i].hidden) {
            m_view.SelectSheet(i);
            return true;
        }
    }
    return false;
}
