// SheetDocument: sheets and axes, normalisation, live point, change bookkeeping, the
// selection operations and the edits of single elements.
#include "mapmodel/sheet_document.h"

#include "i18n/language.h"
#include "mapmodel/live_cell.h"
#include "mapmodel/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kRpmLabel = QStringLiteral("RPM");

// The value axis gets no history arrays: its cells are clamped one by one and do not go through
// the ordering pass that compares with previous.
void allocateAxis(CAxe &a, int size, bool withHistory) {
    a.values.assign(size, 0);
    if (withHistory) {
        a.previous.assign(size, 0);
        a.saved.assign(size, 0);
        a.pushed.assign(size, 0);
    }
}

} // namespace

// ---- sheets and axes ------------------------------------------------------------------

int SheetDocument::AddSheet(const QString &title, const QString &nameX, const QString &nameY,
                            const QString &nameData, int capacityX, int capacityY,
                            int sheetOptions) {
    if (sheetCount >= kMaxSheets) {
        return -1;
    }
    // The sheet is counted before it is filled, because SetSheetTitle below rejects an index that
    // is not below sheetCount.
    const int index = sheetCount++;
    CSheet &s = sheets[index];
    s.options = sheetOptions;
    // The arrays get their full size whatever the capacities, since cellIndex uses a fixed row
    // stride.
    allocateAxis(s.axisX, kMaxColumns, true);
    allocateAxis(s.axisY, kMaxRows, true);
    allocateAxis(s.data, kCellCount, false);
    SetSheetTitle(index, title);
    s.axisX.name = nameX.left(kAxisNameLength);
    s.axisY.name = nameY.left(kAxisNameLength);
    s.data.name = nameData.left(kAxisNameLength);
    s.axisX.showUnit = 1;
    s.axisY.showUnit = 1;
    s.data.showUnit = 0;
    const int capX = std::clamp(capacityX, 1, kMaxColumns);
    const int capY = std::clamp(capacityY, 1, kMaxRows);
    s.axisX.capacity = s.axisX.count = capX;
    s.axisY.capacity = s.axisY.count = capY;
    Normalize(s, kNormX | kNormY | kNormCells);
    return index;
}

void SheetDocument::SetSheetTitle(int index, const QString &title) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    CSheet &s = sheets[index];
    s.title = title.left(kSheetTitleLength);
    constexpr int kTabFontSize = 9;
    constexpr int kTabPadding = 15;
    int widest = 0;
    // The widest title over the languages sets the tab width, so the tab still fits after a
    // language switch. Without a textWidth function 7 pixels per character are assumed: ten
    // characters give 70 + 15 = 85.
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const QString shown = lookupText(kTableMapEditor, s.title, lang);
        const int w = textWidth ? textWidth(shown, kTabFontSize) : int(shown.size()) * 7;
        widest = std::max(widest, w);
    }
    s.tabWidth = widest + kTabPadding;
}

void SheetDocument::SetAxis(int index, int which, const QString &label, const QString &unit,
                            qint32 min, qint32 max, double scale, qint32 step,
                            const GridEntry *grid, int editable, int axisOptions, int minCount,
                            int count, int collapsePolicy, int collapsed, int resizable,
                            int fixedPos, int group, quint32 colour, const QImage *pattern) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    CSheet &s = sheets[index];
    // A null label or unit keeps the old text, while an empty one replaces it. New limits do not
    // touch the stored values here; the next Normalize applies them.
    auto common = [&](CAxe &a) {
        if (!label.isNull()) {
            a.label = label.left(kAxisLabelLength);
        }
        if (!unit.isNull()) {
            a.unit = unit.left(kAxisLabelLength);
        }
        a.min = min;
        a.max = max;
        a.scale = scale;
        a.editable = editable;
        a.group = group;
        a.colour = colour;
        a.pattern = pattern;
        a.colourByLimits = (axisOptions & kAxisColourByLimits) ? 1 : 0;
        a.loadGrid(grid);
    };
    for (CAxe *a : {&s.axisX, &s.axisY}) {
        if (!(which & (a == &s.axisX ? kAxisX : kAxisY))) {
            continue;
        }
        common(*a);
        a->step = step;
        a->collapsePolicy = collapsePolicy;
        a->collapsed = collapsed;
        a->resizable = resizable;
        a->fixedPos = fixedPos;
        a->proportional = (axisOptions & kAxisProportional) ? 1 : 0;
        a->minCount = std::min(std::max(minCount, 1), a->capacity);
        a->count = std::min(std::max(count, a->minCount), a->capacity);
    }
    if (which & kAxisData) {
        common(s.data);
        s.data.proportional = 1;
    }
    if (&s == sheet) {
        s.axisX.fixedIndex = s.axisX.fixedIndexFor();
        s.axisY.fixedIndex = s.axisY.fixedIndexFor();
        notify(kNoticeAll);
    }
}

qint32 SheetDocument::keptWithin(qint32 value, qint32 low, qint32 high,
                                 const ReferenceLimits &host) {
    // Intersects the given range with the host's. For 0..8000 and host limits 1000..6000 a value
    // of 7000 becomes 6000. If the ranges do not meet, as with 0..500 against 1000..6000, hi is
    // raised to lo and the result is 1000.
    const qint32 lo = std::max(low, host.low);
    const qint32 hi = std::max(lo, std::min(std::max(low, high), host.high));
    return std::clamp(value, lo, hi);
}

void SheetDocument::applyReferenceLimits(CSheet &s) {
    // The base value and the markers are not fields of the sheet, so normalising a sheet with this
    // X axis name and the option bits can move them for the other sheets too.
    if (s.axisX.name != kRpmLabel) {
        return;
    }
    if (s.options & kSheetClampBase) {
        baseValue = keptWithin(baseValue, s.data.min, s.data.max, baseLimits);
    }
    const qint32 xMax = std::max(s.axisX.min, s.axisX.max);
    if (s.options & kSheetClampMarkerB) {
        markerB = keptWithin(markerB, s.axisX.min, s.axisX.max, markerBLimits);
    }
    if (s.options & kSheetClampMarkerC) {
        markerC = std::clamp(markerC, s.axisX.min, xMax);
    }
}

void SheetDocument::Normalize(CSheet &s, int what) {
    if (!s.allocated()) {
        return;
    }
    applyReferenceLimits(s);
    s.normalize(what);
    s.axisX.fixedIndex = s.axisX.fixedIndexFor();
    s.axisY.fixedIndex = s.axisY.fixedIndexFor();
    notify(kNoticeRepaint | kNoticeGeometry);
}

void SheetDocument::Normalize(int index, int what) {
    if (index >= 0 && index < sheetCount) {
        Normalize(sheets[index], what);
    }
}

void SheetDocument::SelectSheet(int index) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    // UpdateLivePoint works on the sheet pointer, so the switch has to come first. Selecting the
    // current sheet again makes previousIndex equal to currentIndex.
    previousIndex = currentIndex;
    currentIndex = index;
    sheet = &sheets[index];
    sheet->axisX.fixedIndex = sheet->axisX.fixedIndexFor();
    sheet->axisY.fixedIndex = sheet->axisY.fixedIndexFor();
    notify(kNoticeAll);
    UpdateLivePoint();
    hostNotify(false);
}

void SheetDocument::UpdateLivePoint() {
    if (sheet == nullptr) {
        return;
    }
    CSheet &s = *sheet;
    const int oldState = s.liveState;
    const int oldCol = s.liveCol;
    const int oldRow = s.liveRow;
    if (!(s.options & kSheetLiveTracking) || liveInvalid) {
        s.liveState = 0;
        s.liveCol = s.liveRow = kLiveNone;
    } else {
        const LiveCell cell =
            liveCellOf(s, LiveInputs{liveRpm, liveTps, liveIap, liveTpsInvalid != 0});
        s.liveCol = cell.col;
        s.liveRow = cell.row;
        s.liveState = cell.state;
    }
    // The speed also counts as changed when its validity flips. A changed live cell or state sends
    // the repaint notice; a speed change without one sends kNoticeLiveSpeed, and that just on
    // tracking sheets.
    const bool speedChanged = liveRpm != livePrevRpm || liveInvalid != livePrevInvalid;
    livePrevRpm = liveRpm;
    livePrevInvalid = liveInvalid;
    if (s.liveState != oldState || s.liveCol != oldCol || s.liveRow != oldRow) {
        notify(kNoticeRepaint | kNoticeLive);
    } else if (speedChanged && (s.options & kSheetLiveTracking)) {
        notify(kNoticeLiveSpeed);
    }
}

// ---- change bookkeeping ---------------------------------------------------------------

void SheetDocument::closeGroup() {
    // The group is closed before the host hears of it, so a Change made from within hostNotify
    // finds no open group. The flags still hold the reported changes during that call and are
    // cleared afterwards.
    changeOpen = 0;
    changeKey = 0;
    changeDeadline = 0;
    if (changeFlags != 0) {
        hostNotify(true);
    }
    changeFlags = 0;
}

void SheetDocument::Change(int flags, int key) {
    if (sheet == nullptr) {
        return;
    }
    // groupClose ends a group begun with groupOpen; at other times it is ignored along with its
    // flags.
    if (key == groupClose && !(changeOpen && changeKey == groupOpen)) {
        return;
    }
    // Flags are merged before a group closes, so a call with key 0 gets its own flags reported.
    // They also choose what is normalised: 1 X values, 2 Y values, 4 cells.
    changeFlags |= flags;
    Normalize(*sheet, flags & kChangeAll);
    // Key 0 and groupClose close at once; a different key closes the open group and
    // starts its own.
    const bool closing = key == 0 || key == groupClose;
    if (changeOpen && key != changeKey) {
        closeGroup();
        if (closing) {
            return;
        }
    } else if (closing) {
        closeGroup();
        return;
    }
    changeOpen = 1;
    changeKey = key;
    // A further change with the same key moves the deadline, so a run of quick edits reaches the
    // host as one change.
    changeDeadline = tick + kChangeDelay;
}

void SheetDocument::Tick() {
    ++tick;
    // Closes a group left alone for kChangeDelay ticks. A group without flags does not time out,
    // as it has nothing to report.
    if (sheet != nullptr && changeFlags != 0 && changeDeadline <= tick) {
        Change(changeFlags, 0);
    }
}

// ---- queries and commands -----------------------------------------------------------

bool SheetDocument::axisUseAllowed(TabCommand use) const {
    if (sheet == nullptr) {
        return false;
    }
    const int px = sheet->axisX.collapsePolicy;
    const int py = sheet->axisY.collapsePolicy;
    // Using one axis alone needs that axis not to be forced collapsed and the other to be
    // collapsible. With policy 1 for X and 2 for Y, OnlyX is allowed while OnlyY and BothAxes are
    // refused.
    switch (use) {
    case TabCommand::OnlyX:
        return px < 2 && py != 0;
    case TabCommand::OnlyY:
        return px != 0 && py < 2;
    case TabCommand::BothAxes:
        return px < 2 && py < 2;
    default:
        return false;
    }
}

bool SheetDocument::SetAxisUse(TabCommand use) {
    if (!axisUseAllowed(use)) {
        return false;
    }
    // axisUseAllowed has ruled out a null sheet. Opening the group first closes one with another
    // key, so earlier edits are reported before the axes change. The new group is still open on
    // return.
    Change(0, groupOpen);
    sheet->axisX.collapsed = use == TabCommand::OnlyY ? 1 : 0;
    sheet->axisY.collapsed = use == TabCommand::OnlyX ? 1 : 0;
    sheet->axisX.fixedIndex = sheet->axisX.fixedIndexFor();
    sheet->axisY.fixedIndex = sheet->axisY.fixedIndexFor();
    return true;
}

void SheetDocument::ToggleSheetEnabled() {
    if (sheet == nullptr) {
        return;
    }
    Change(0, groupOpen);
    sheet->enabled = sheet->enabled ? 0 : 1;
    notify(kNoticeAll);
    Change(kChangeAll, 0);
}

bool SheetDocument::selectionCopyable() const {
    if (sheet == nullptr || sheet->sel.count == 0) {
        return false;
    }
    const TSel &sel = sheet->sel;
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    switch (sel.kind) {
    case kKindX:
        return !X.collapsed;
    case kKindY:
        return !Y.collapsed;
    case kKindCells:
        if (!X.collapsed && !Y.collapsed) {
            return true;
        }
        // On a collapsed axis just the fixed index is in use, so a selected cell counts if it lies
        // there. With X collapsed at index 0, a selection in column 3 alone is not copyable.
        for (int r = 0; r < Y.count; ++r) {
            for (int c = 0; c < X.count; ++c) {
                if ((!X.collapsed || c == X.fixedIndex) && (!Y.collapsed || r == Y.fixedIndex) &&
                    sel.cellSelected(c, r)) {
                    return true;
                }
            }
        }
        return false;
    default:
        return false;
    }
}

bool SheetDocument::selectionEditable() const {
    if (!selectionCopyable()) {
        return false;
    }
    switch (sheet->sel.kind) {
    case kKindX:
        return sheet->axisX.editable != 0;
    case kKindY:
        return sheet->axisY.editable != 0;
    default:
        return sheet->data.editable != 0;
    }
}

bool SheetDocument::pastePossible(int formats) const {
    if (sheet == nullptr) {
        return false;
    }
    // A whole sheet needs no selection, just one editable part; text depends on an editable
    // selection.
    if (formats & kClipSheet) {
        return sheet->axisX.editable || sheet->axisY.editable || sheet->data.editable;
    }
    if (formats & kClipText) {
        return selectionEditable();
    }
    return false;
}

bool SheetDocument::stepPossible() const {
    // Without an editable selection, stepping is still possible on a tracking sheet whose
    // liveState is 1.
    return selectionEditable() ||
           (sheet != nullptr && (sheet->options & kSheetLiveTracking) && sheet->liveState == 1);
}

TabCommand SheetDocument::axisUse() const {
    // X is tested first, so with both axes collapsed the answer is OnlyY.
    if (sheet != nullptr && sheet->axisX.collapsed) {
        return TabCommand::OnlyY;
    }
    if (sheet != nullptr && sheet->axisY.collapsed) {
        return TabCommand::OnlyX;
    }
    return TabCommand::BothAxes;
}

bool SheetDocument::elementValid(int col, int row) const {
    if (sheet == nullptr) {
        return false;
    }
    const int nx = sheet->axisX.count;
    const int ny = sheet->axisY.count;
    // The row is tested first, so (-1, -1) is taken as an X value and fails on its column. The
    // limits are the counts in use, not the capacities.
    if (row == -1) {
        return col >= 0 && col < nx;
    }
    if (col == -1) {
        return row >= 0 && row < ny;
    }
    return col >= 0 && col < nx && row >= 0 && row < ny;
}
