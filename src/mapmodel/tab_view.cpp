// TabView: view selection, keys, cursor movement, scrolling, commands and the timer.
#include "mapmodel/tab_view.h"

#include <algorithm>

// The handler captures this, so the destructor must unsubscribe it; the document has to outlive
// the view for that call.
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
    // Reads the host's flag through its pointer on each live notice, so switching it takes effect
    // at the next one.
    if ((what & kNoticeLive) && autoscroll != nullptr && *autoscroll && m_doc.sheet != nullptr &&
        m_doc.sheet->liveState) {
        keys().ScrollTo(m_doc.sheet->liveCol, m_doc.sheet->liveRow);
    }
}

void TabView::SelectSheet(int index) {
    if (index < 0 || index >= m_doc.sheetCount) {
        return;
    }
    // Comes before the document switches, while the sheet being edited is still the current one.
    editing().CommitEditor();
    spinShown = 0;
    spinHot = 0;
    dragMode = kDragNone;
    cornerHot = edgeHot = 0;
    interpHover = false;
    // The 2D state is reset whole, but only the rotation of the 3D state ends, so angles, quality
    // and labels carry over to the new sheet.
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
    // The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when it
    // lies below the lower one; a host limit of 0 thus still gives one column.
    visibleCols = std::clamp(visibleCols, 1, std::max(1, maxVisibleCols));
    visibleRows = std::clamp(visibleRows, 1, std::max(1, maxVisibleRows));
    m_doc.sheet->updateFixedIndices(visibleCols, visibleRows);
}

bool TabView::tableShown() const {
    return m_doc.sheet != nullptr && (viewMode & kViewTable) != 0 && m_doc.sheet->enabled;
}

// ---- views ------------------------------------------------------------------------------

void TabView::SetView(int request) {
    // With several bits set 3D wins over 2D and 2D over the table, so 3 gives 2D. Zero starts from
    // the previous request, which is then checked against the options again.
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
    // The order of these tests matters, as each passes its result to the next. With only the table
    // allowed, a 2D request goes 2, 4, 8 and comes back as 1; with no view allowed it ends as 0.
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

// Repeats the angles of SetPreset, and the match is exact: a change there must be made here too,
// and one step of rotation ends it.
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
    // The range holds exactly 72 values, one full turn, so each direction has a single number: 37
    // becomes -35, -36 becomes 36 and 100 becomes 28.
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
        // A true result means a change group is open, and the Change after the re-selection closes
        // it; leaving between the two would keep it open.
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
            keys().ScrollBy(h ? delta : 0, h ? 0 : delta);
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

// ---- timer ----------------------------------------------------------------------------------

void TabView::Tick() {
    ++m_tick;
    if (m_doc.sheet == nullptr) {
        return;
    }
    // Repetition needs a held button and the pointer over a box. Off the boxes it pauses, yet the
    // press tick stays, so the hold time keeps growing.
    if ((spinPressedUp || spinPressedDown) && spinHot != 0) {
        const int step = ViewEditing::spinRepeatStep(m_tick - spinPressTick);
        if (step != 0) {
            spinRepeating = 1;
            editing().StepSpinElement(spinPressedUp ? step : -step);
        }
    }
    if (editor.editing) {
        // blink runs from 0 to 15, and a repaint is asked for only twice per round, at 0 and 8.
        editor.blink = (editor.blink + 1) % 16;
        if (editor.blink == 0 || editor.blink == 8) {
            notify(kNoticeRepaint);
        }
    }
    // Bit 1 is set on ticks 2, 3, 6, 7 and so on, so the live point is updated on two ticks in a
    // row and then left for two.
    if (m_tick & 2) {
        m_doc.UpdateLivePoint();
    }
}

// ---- cursor and scrolling -------------------------------------------------------------------
