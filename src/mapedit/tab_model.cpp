/*
 * Keeps the sheets of a tabbed map editor consistent while keys, commands, the timer and the host
 * act on them. Edits pass through Change(), which normalises the current sheet and collects flags
 * until the group closes and the callbacks run. SelectSheet() sets the `sheet` pointer that most
 * other methods need, then refreshes layout and live point. KeyDown() offers a key to the global
 * shortcuts, then to the table or its open editor, and last to the graph. Tick() drives spin
 * repeat, caret blinking, live tracking and the closing of keyed groups, so it has to be called
 * regularly.
 */
#include "mapedit/tab_model.h"

#include "i18n/language.h"
#include "mapedit/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks the engine speed axis. It is compared with the axis name for the reference limits, but
// with the axis label for live values.
const QString kRpmLabel = QStringLiteral("RPM");

// Callers add and subtract steps in 64 bits and narrow only here, so a sum beyond the 32-bit range
// saturates instead of wrapping.
qint32 clamp32(qint64 v) {
    return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// Live value in stored units: trunc(value / scale + 0.5), kept inside the 32-bit range.
qint32 liveStored(double value, double scale) {
    const double v = std::trunc(value / scale + 0.5);
    // 0 divided by a scale of 0 is NaN, which std::clamp would let through to an undefined cast.
    // Infinities are caught by the clamp below.
    if (std::isnan(v)) {
        return 0;
    }
    return clamp32(static_cast<qint64>(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Keeps the first `count` axis values strictly rising by at least `step` inside min..max.
// An edit of one value pushes its neighbours aside and lets them return (relax) while the
// same value keeps being edited; anything else gets a full ordering pass.
void normalizeAxis(CAxe &a) {
    const int n = a.count;
    if (n <= 0 || a.values.size() < static_cast<size_t>(n)) {
        return;
    }
    const qint64 s = a.step;
    std::vector<qint32> &v = a.values;
    int changedCount = 0;
    int changedIndex = -1;
    // Without an edit history every value counts as changed, so an axis of two or more values gets
    // the full ordering pass, and old pushes are forgotten.
    if (a.lastEdited == kNoneEdited) {
        changedCount = n;
        changedIndex = 0;
        std::fill(a.saved.begin(), a.saved.end(), 0);
        std::fill(a.pushed.begin(), a.pushed.end(), 0);
    } else {
        for (int i = 0; i < n; ++i) {
            if (v[i] != a.previous[i]) {
                if (changedIndex < 0) {
                    changedIndex = i;
                }
                ++changedCount;
            }
        }
        // The edit moved on to another value: the neighbours pushed so far stay where they are,
        // because their saved positions are dropped.
        if (changedIndex != -1 && changedIndex != a.lastEdited) {
            std::fill(a.saved.begin(), a.saved.end(), 0);
            std::fill(a.pushed.begin(), a.pushed.end(), 0);
        }
    }
    // The bounds leave room for the values on either side. With min 0, max 100, step 10 and 5
    // values, index 1 may range from 10 to 70.
    auto lowest = [&](int j) { return clamp32(qint64(a.min) + j * s); };
    auto highest = [&](int j) { return clamp32(qint64(a.max) - (n - 1 - j) * s); };
    auto pushTo = [&](int j, qint64 value) {
        // Only the first push saves the position. Later pushes of the same value must not
        // overwrite it, or the value would return to a pushed place instead of its own.
        if (!a.pushed[j]) {
            a.saved[j] = v[j];
            a.pushed[j] = 1;
        }
        v[j] = clamp32(value);
    };

    // Example with 10, 20, 30, step 5 and wide limits: editing 20 to 28 pushes 30 to 33 and saves
    // 30. Editing 28 back to 22 leaves room again, so the loop below returns 33 to 30.
    if (changedCount == 1) {
        const int k = changedIndex;
        v[k] = std::max(v[k], lowest(k));
        // Stops at the first neighbour that is already far enough away, since the values beyond it
        // were in order before this edit.
        for (int j = k - 1; j >= 0 && qint64(v[j]) > qint64(v[j + 1]) - s; --j) {
            pushTo(j, qint64(v[j + 1]) - s);
        }
        v[k] = std::min(v[k], highest(k));
        for (int j = k + 1; j < n && qint64(v[j]) < qint64(v[j - 1]) + s; ++j) {
            pushTo(j, qint64(v[j - 1]) + s);
        }
        // A pushed value can return only as far as its neighbour leaves room, and that neighbour
        // may itself return later in the same pass. Repeating n times lets a whole run of pushed
        // values unwind.
        for (int pass = 0; pass < n; ++pass) {
            for (int j = 0; j < n; ++j) {
                if (!a.pushed[j]) {
                    continue;
                }
                const qint32 want = a.saved[j];
                if (v[j] < want) {
                    qint64 t = want;
                    if (j < n - 1) {
                        t = std::min(t, qint64(v[j + 1]) - s);
                    }
                    if (t > v[j]) {
                        v[j] = clamp32(t);
                    }
                } else if (v[j] > want) {
                    qint64 t = want;
                    if (j > 0) {
                        t = std::max(t, qint64(v[j - 1]) + s);
                    }
                    if (t < v[j]) {
                        v[j] = clamp32(t);
                    }
                }
                // Back at its saved position, the value is no longer tracked, so the next push
                // saves afresh.
                if (v[j] == want) {
                    a.pushed[j] = 0;
                }
            }
        }
    } else {
        for (int j = 0; j < n; ++j) {
            v[j] = std::max(v[j], lowest(j));
            v[j] = std::min(v[j], highest(j));
        }
        // Values below the first changed one give way to it, then the upward pass lifts whatever
        // is still too close. With changedIndex 0 only the upward pass acts: 5, 5, 5 with step 2
        // becomes 5, 7, 9.
        for (int j = std::max(changedIndex, 0); j >= 1; --j) {
            if (qint64(v[j - 1]) > qint64(v[j]) - s) {
                v[j - 1] = clamp32(qint64(v[j]) - s);
            }
        }
        for (int j = 1; j < n; ++j) {
            if (qint64(v[j]) < qint64(v[j - 1]) + s) {
                v[j] = clamp32(qint64(v[j - 1]) + s);
            }
        }
    }
    // The next call finds the edited value by comparing with this copy, so it has to be taken
    // after all pushes; otherwise pushed neighbours would count as edits.
    std::copy(v.begin(), v.end(), a.previous.begin());
    if (changedIndex != -1) {
        a.lastEdited = changedIndex;
    }
}

// The history arrays get the size of `values` because normalizeAxis() uses one index for all of
// them. The cell data needs no history, as it is only clamped and never ordered.
void allocateAxis(CAxe &a, int size, bool withHistory) {
    a.values.assign(size, 0);
    if (withHistory) {
        a.previous.assign(size, 0);
        a.saved.assign(size, 0);
        a.pushed.assign(size, 0);
    }
}

} // namespace

TabModel::TabModel(int controlOptions) : options(controlOptions) {}

// ---- sheets and axes ------------------------------------------------------------------

int TabModel::AddSheet(const QString &title, const QString &nameX, const QString &nameY,
                       const QString &nameData, int capacityX, int capacityY, int sheetOptions) {
    if (sheetCount >= kMaxSheets) {
        return -1;
    }
    // The count goes up before SetSheetTitle() is called, because that method rejects an index at
    // or above sheetCount.
    const int index = sheetCount++;
    CSheet &s = sheets[index];
    s.owner = this;
    s.options = sheetOptions;
    // Storage has the largest size from the start, so a later change of count or capacity needs no
    // reallocation.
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

void TabModel::SetSheetTitle(int index, const QString &title) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    CSheet &s = sheets[index];
    s.title = title.left(kSheetTitleLength);
    constexpr int kTabFontSize = 9;
    constexpr int kTabPadding = 15;
    int widest = 0;
    // The tab is as wide as the title's widest translation, so a language change does not alter
    // its width. Without a textWidth callback, 7 pixels per character are assumed: 10 characters
    // give 70 + 15 = 85.
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const QString shown = lookupText(kTableMapEditor, s.title, lang);
        const int w = textWidth ? textWidth(shown, kTabFontSize) : int(shown.size()) * 7;
        widest = std::max(widest, w);
    }
    s.tabWidth = widest + kTabPadding;
}

void TabModel::SetAxis(int index, int which, const QString &label, const QString &unit, qint32 min,
                       qint32 max, double scale, qint32 step, const GridEntry *grid, int editable,
                       int axisOptions, int minCount, int count, int collapsePolicy, int collapsed,
                       int resizable, int fixedPos, int group, quint32 colour,
                       const QImage *pattern) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    CSheet &s = sheets[index];
    // Applies the settings shared by both axes and the cell data. Values are not touched here;
    // they meet new limits only when Normalize() runs.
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
        // `which` may combine bits, so one call can give X and Y the same settings.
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
        // minCount is bounded by the capacity first, then count is placed between the two. With
        // capacity 16 and minCount 2, a count of 20 becomes 16 and a count of 0 becomes 2.
        a->minCount = std::min(std::max(minCount, 1), a->capacity);
        a->count = std::min(std::max(count, a->minCount), a->capacity);
    }
    if (which & kAxisData) {
        common(s.data);
        s.data.proportional = 1;
    }
    // The fixed index and scroll range depend on the settings just made. Another sheet gets them
    // when it is selected.
    if (&s == sheet) {
        RecomputeLayout();
    }
}

void TabModel::applyReferenceLimits(CSheet &s) {
    // The reference values are tied to engine speed, so a sheet with any other X axis name leaves
    // them alone.
    if (s.axisX.name != kRpmLabel) {
        return;
    }
    if (s.options & kSheetClampBase) {
        // std::clamp requires low <= high. If max lies below min, the upper bound becomes min and
        // the value ends up there.
        baseValue = std::clamp(baseValue, s.data.min, std::max(s.data.min, s.data.max));
    }
    const qint32 xMax = std::max(s.axisX.min, s.axisX.max);
    if (s.options & kSheetClampMarkerB) {
        markerB = std::clamp(markerB, s.axisX.min, xMax);
    }
    if (s.options & kSheetClampMarkerC) {
        markerC = std::clamp(markerC, s.axisX.min, xMax);
    }
}

void TabModel::Normalize(CSheet &s, int what) {
    if (!s.allocated()) {
        return;
    }
    // Runs whatever `what` holds, so even Change() with no flags brings the reference values into
    // range.
    applyReferenceLimits(s);
    for (CAxe *a : {&s.axisX, &s.axisY}) {
        const int limit = a == &s.axisX ? kMaxColumns : kMaxRows;
        // The order matters: capacity bounds minCount, and both bound count. normalizeAxis() and
        // the cell loop below then rely on a count within the arrays.
        a->capacity = std::clamp(a->capacity, 1, limit);
        a->minCount = std::clamp(a->minCount, 1, a->capacity);
        a->count = std::clamp(a->count, a->minCount, a->capacity);
        // Has to come before the axis passes, which read lastEdited to choose between pushing
        // neighbours and a full ordering.
        if (what & kNormForget) {
            a->lastEdited = kNoneEdited;
        }
    }
    if (what & kNormX) {
        normalizeAxis(s.axisX);
    }
    if (what & kNormY) {
        normalizeAxis(s.axisY);
    }
    if (what & kNormCells) {
        const qint32 lo = s.data.min;
        const qint32 hi = std::max(s.data.min, s.data.max);
        // Only cells within the current counts are clamped; those outside keep their old content.
        for (int r = 0; r < s.axisY.count; ++r) {
            for (int c = 0; c < s.axisX.count; ++c) {
                qint32 &v = s.cell(c, r);
                v = std::clamp(v, lo, hi);
            }
        }
    }
}

void TabModel::Normalize(int index, int what) {
    if (index >= 0 && index < sheetCount) {
        Normalize(sheets[index], what);
    }
}

void TabModel::SelectSheet(int index) {
    if (index < 0 || index >= sheetCount) {
        return;
    }
    // Comes before the switch, while `sheet` still points to the sheet the editor was opened on.
    CommitEditor();
    previousIndex = currentIndex;
    currentIndex = index;
    sheet = &sheets[index];
    spinShown = 0;
    dragMode = 0;
    dirty |= kDirtyGeometry;
    // The layout sets the fixed index of each axis, which UpdateLivePoint() reads for a collapsed
    // one, so it has to come first. The host is told last, when the new sheet is fully set up.
    RecomputeLayout();
    sheetSelected();
    UpdateLivePoint();
    requestRepaint();
    if (tabEvent) {
        tabEvent(*this);
    }
}

void TabModel::RecomputeLayout() {
    if (sheet == nullptr) {
        return;
    }
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs, even when no column
    // fits.
    visibleCols = std::clamp(visibleCols, 1, std::max(1, maxVisibleCols));
    visibleRows = std::clamp(visibleRows, 1, std::max(1, maxVisibleRows));
    sheet->updateFixedIndices(visibleCols, visibleRows);
    layoutChanged();
}

int TabModel::liveIndex(const CSheet &s, const CAxe &axis, bool isX) const {
    Q_UNUSED(isX);
    // The hosts feed engine speed, throttle and intake pressure; other labels track nothing.
    const QString &label = axis.label;
    int value = 0;
    if (label == kRpmLabel) {
        value = liveRpm;
    } else if (label == QLatin1String("TPS")) {
        if (liveTpsInvalid) {
            return kLiveNone;
        }
        value = liveTps;
    } else if (label == QLatin1String("IAP")) {
        value = liveIap;
    } else {
        return kLiveNone;
    }
    const qint32 a = liveStored(value, axis.scale);
    const int n = axis.count;
    const std::vector<qint32> &v = axis.values;
    if (n <= 0 || v.empty()) {
        return kLiveNone;
    }
    // Below the first value the first element is live, except on an RPM axis of a sheet with
    // kSheetClampBase: there kLiveBelow is returned instead of an index.
    if (a < v[0]) {
        return ((s.options & kSheetClampBase) && label == kRpmLabel) ? kLiveBelow : 0;
    }
    for (int i = 0; i < n - 1; ++i) {
        // The border between two values is their midpoint: with 1000 and 2000, a live 1499 gives
        // the first and 1500 the second. The sum is 64-bit so that large values cannot overflow.
        if (a < (qint64(v[i]) + v[i + 1]) / 2) {
            return i;
        }
    }
    return n - 1;
}

void TabModel::UpdateLivePoint() {
    if (sheet == nullptr) {
        return;
    }
    CSheet &s = *sheet;
    const int oldState = s.liveState;
    const int oldCol = s.liveCol;
    const int oldRow = s.liveRow;
    if (!(s.options & kSheetLiveTracking)) {
        s.liveState = 0;
        s.liveCol = s.liveRow = kLiveNone;
    } else {
        // A collapsed axis has just one line in use, so the live point sits on its fixed index
        // whatever the live value is.
        const int col = s.axisX.collapsed ? s.axisX.fixedIndex : liveIndex(s, s.axisX, true);
        const int row = s.axisY.collapsed ? s.axisY.fixedIndex : liveIndex(s, s.axisY, false);
        s.liveCol = col;
        s.liveRow = row;
        s.liveState = (col == kLiveNone || row == kLiveNone) ? 0 : 1;
        // At 0 rpm there is no operating point to show, although liveIndex() would still find a
        // column.
        if (s.axisX.label == kRpmLabel && liveRpm == 0) {
            s.liveState = 0;
        }
    }
    livePrevRpm = liveRpm;
    // This runs from the timer, so repainting, scrolling and the notice are limited to real
    // changes. Autoscroll therefore does not pull the view back while the live point stays on one
    // element.
    if (s.liveState != oldState || s.liveCol != oldCol || s.liveRow != oldRow) {
        requestRepaint();
        if (autoscroll != nullptr && *autoscroll && s.liveState) {
            ScrollTo(s.liveCol, s.liveRow);
        }
        livePointChanged();
    }
}

// ---- change bookkeeping ---------------------------------------------------------------

void TabModel::closeGroup() {
    // The group is marked closed before the callbacks run, but changeFlags is cleared only after
    // them, so they can still read what changed.
    changeOpen = 0;
    changeKey = 0;
    changeDeadline = 0;
    // A group that closes without flags tells nobody. Otherwise referenceValues runs before
    // tabEvent, so the reference values are handled before the host hears of the change.
    if (changeFlags != 0) {
        if (referenceValues) {
            referenceValues(*this);
        }
        if (tabEvent) {
            tabEvent(*this);
        }
    }
    changeFlags = 0;
}

void TabModel::Change(int flags, int key) {
    if (sheet == nullptr) {
        return;
    }
    // A groupClose without its groupOpen is dropped before its flags are merged, for instance when
    // the compound group has already been closed by another key.
    if (key == groupClose && !(changeOpen && changeKey == groupOpen)) {
        return;
    }
    changeFlags |= flags;
    // Normalising happens on every call, not just at the close, so values are in order after each
    // step of a group.
    Normalize(*sheet, flags & kChangeAll);
    // Key 0 and groupClose close at once; a different key closes the open group and
    // starts its own.
    const bool closing = key == 0 || key == groupClose;
    if (changeOpen && key != changeKey) {
        closeGroup();
        if (closing) {
            // The open group has just been closed, which is all that key 0 or groupClose asks for,
            // so no new group is started.
            return;
        }
    } else if (closing) {
        closeGroup();
        return;
    }
    changeOpen = 1;
    changeKey = key;
    // Each step with the same key moves the deadline. With a delay of 5, steps at ticks 100 and
    // 103 close the group at tick 108.
    changeDeadline = tick + kChangeDelay;
}

void TabModel::Tick() {
    // The counter runs even without a sheet, as change deadlines and spin presses are measured
    // against it.
    ++tick;
    if (sheet == nullptr) {
        return;
    }
    if ((spinPressedUp || spinPressedDown) && spinHot != 0) {
        // The step depends on how many ticks the button has been held; 0 means that none is due on
        // this tick.
        const int step = spinRepeatStep(tick - spinPressTick);
        if (step != 0) {
            spinRepeating = 1;
            StepSpinElement(spinPressedUp ? step : -step);
        }
    }
    if (editor.editing) {
        // A blink cycle lasts 16 ticks and repaints twice, at 0 and at 8.
        editor.blink = (editor.blink + 1) % 16;
        if (editor.blink == 0 || editor.blink == 8) {
            requestRepaint();
        }
    }
    // True on two of every four ticks, so the live point is not recomputed on each one.
    if (tick & 2) {
        UpdateLivePoint();
    }
    // Closes a keyed group once its steps have stopped for the delay. Passing key 0 also
    // normalises the changed parts again.
    if (changeFlags != 0 && changeDeadline <= tick) {
        Change(changeFlags, 0);
    }
}

// ---- navigation -----------------------------------------------------------------------

bool TabModel::MoveCursor(int dx, int dy, bool extend) {
    if (sheet == nullptr) {
        return false;
    }
    // A large dx or dy is a target rather than a distance: kAbsoluteTarget + 3 means column 3.
    // Without a selection only a move that is absolute in both directions is accepted, since a
    // relative one has no start.
    const bool absCol = dx > kAbsoluteThreshold;
    const bool absRow = dy > kAbsoluteThreshold;
    TSel &sel = sheet->sel;
    if (sel.count == 0 && !(absCol && absRow)) {
        return false;
    }
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    // Extending moves the far end of the selection; a plain move starts from its first corner.
    int c = extend ? sel.endCol : sel.col1;
    int r = extend ? sel.endRow : sel.row1;
    if (sel.count == 0) {
        c = r = 0;
    }
    int nc = c;
    if (absCol) {
        nc = dx - kAbsoluteTarget;
    } else if (extend) {
        // An extended selection of Y values has column -1 and stays in that column, so it never
        // spreads into the cells.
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
        // -1 is the column of Y values. It is left out in the X value row, where it would be the
        // empty corner, and when Y is collapsed. With 16 columns, Right from column 15 wraps to -1
        // in a cell row but to 0 in the X value row.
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
        // Tests the new column rather than the old one, because a diagonal move has already
        // changed it.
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
    // The corner where both headers meet holds no value and cannot be selected.
    if (nc == -1 && nr == -1) {
        return false;
    }
    if (nc == c && nr == r && sel.count != 0) {
        return false;
    }
    if (extend) {
        sel.selectRange(nc, nr);
        // Follows the moving end, as the selection's first corner may be far outside the view.
        ScrollTo(nc, nr);
    } else {
        sel.selectSingle(nc, nr);
        ScrollSelectionIntoView();
    }
    requestRepaint();
    return true;
}

void TabModel::ScrollBy(int dc, int dr) {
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
    // When the clamped position does not change, for example at the edge of the map, an open
    // editor and the spin buttons stay as they are.
    if (X.firstVisible != oldX || Y.firstVisible != oldY) {
        RecomputeLayout();
        spinShown = 0;
        CommitEditor();
        scrolled();
        requestRepaint();
    }
}

void TabModel::ScrollTo(int col, int row) {
    if (sheet == nullptr) {
        return;
    }
    int dc = 0;
    int dr = 0;
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    // Scrolls by the least amount that shows the element. With columns 4 to 13 visible, column 15
    // scrolls by 2 and column 2 by -2. A header index of -1 does not scroll.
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

void TabModel::ScrollSelectionIntoView() {
    if (sheet != nullptr && sheet->sel.count != 0) {
        ScrollTo(sheet->sel.col1, sheet->sel.row1);
    }
}

bool TabModel::SwitchSheet() {
    if (sheetCount <= 1 || sheet == nullptr) {
        return false;
    }
    // Ctrl goes back to the sheet shown before. SelectSheet() then records the one just left, so
    // repeating the key swaps between the two.
    if (ctrlDown && !shiftDown) {
        if (previousIndex >= 0 && previousIndex < sheetCount && !sheets[previousIndex].hidden &&
            previousIndex != currentIndex) {
            SelectSheet(previousIndex);
            return true;
        }
        return false;
    }
    const int dir = shiftDown ? -1 : 1;
    int i = currentIndex;
    for (int n = 0; n < sheetCount; ++n) {
        // Adding sheetCount keeps the left side of % from going negative: from sheet 0 of 3
        // backwards, (0 - 1 + 3) % 3 gives 2. Coming round to the start means all other sheets are
        // hidden.
        i = (i + dir + sheetCount) % sheetCount;
        if (i == currentIndex) {
            return false;
        }
        if (!sheets[i].hidden) {
            SelectSheet(i);
            return true;
        }
    }
    return false;
}

bool TabModel::graphKeyDown(int) {
    // No graph key is taken here, so KeyDown() reports a key as unhandled once the table has
    // declined it.
    return false;
}

void TabModel::StartBand(int hitKinds, int x, int y, int col, int row, bool inTable) {
    if (sheet == nullptr) {
        return;
    }
    TSel &sel = sheet->sel;
    // Shift extends from the previous anchor, Ctrl adds a band; both together count as
    // neither.
    const bool both = shiftDown && ctrlDown;
    const bool shift = shiftDown && !both;
    const bool ctrl = ctrlDown && !both;
    if (!shift && !ctrl) {
        sel.clear();
    }
    sel.bandX = x;
    sel.bandY = y;
    if (!(shift && sel.anchorX >= 0)) {
        sel.anchorX = x;
        sel.anchorY = y;
    }
    // A column or row band selects cells, just like a press on a cell. The cell test comes first,
    // so it wins when several bits are set.
    const int kind = (hitKinds & (1 | 8 | 16)) ? kKindCells
                     : (hitKinds & 2)          ? kKindX
                     : (hitKinds & 4)          ? kKindY
                                               : kKindNone;
    // A selection holds one kind of element, so a band of another kind replaces the old selection
    // even with Ctrl, and the anchor moves to this press.
    if (kind != sel.kind) {
        sel.clear();
        sel.anchorX = sel.bandX = x;
        sel.anchorY = sel.bandY = y;
    }
    // Bit 0x100 keeps the value nonzero when the press was inside the table but hit no element.
    // UpdateBand() ignores moves while bandKind is 0. A cell inside the table gives 0x101.
    sel.bandKind = (hitKinds & 0xFF) | (inTable ? 0x100 : 0);
    sel.startCol = sel.endCol = col;
    sel.startRow = sel.endRow = row;
    spinShown = 0;
}

bool TabModel::UpdateBand(int c1, int c2, int r1, int r2) {
    if (sheet == nullptr || sheet->sel.bandKind == 0) {
        return false;
    }
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    TSel &sel = sheet->sel;
    bool changed = sel.markBand(c1, c2, r1, r2, X.count, Y.count);
    if (X.collapsed || Y.collapsed) {
        // Only the fixed column (row) of a collapsed axis holds cells.
        for (int r = 0; r < kMaxRows; ++r) {
            for (int c = 0; c < kMaxColumns; ++c) {
                quint16 &f = sel.cellFlags[cellIndex(c, r)];
                if ((f & kSelPending) &&
                    ((X.collapsed && c != X.fixedIndex) || (Y.collapsed && r != Y.fixedIndex))) {
                    f &= quint16(~kSelPending);
                }
            }
        }
        // markBand() may have marked elements that were just removed, so the bounds are computed
        // again from what is left.
        sel.computeBounds();
    }
    if (changed) {
        requestRepaint();
    }
    return changed;
}

void TabModel::CommitBand() {
    if (sheet == nullptr) {
        return;
    }
    sheet->sel.computeBounds();
    sheet->sel.commit();
    requestRepaint();
}

bool TabModel::KeyDown(int code) {
    if (sheet == nullptr) {
        return false;
    }
    const bool tableShown = (viewMode & 1) != 0;
    if (code == '+' || code == '-') {
        // While a cell is being edited, + and - are not steps; they fall through to the editor as
        // ordinary keys.
        if (!(tableShown && editor.editing)) {
            StepSelection(code == '+' ? 1 : -1);
            return true;
        }
    }
    // Insert has three uses: with Ctrl it copies, with Shift it pastes, and alone it reaches
    // tableKeyDown() and opens the editor. Hence these tests come before the table's.
    if (code == kKeyCtrlC || (code == kKeyInsert && ctrlDown)) {
        DoCommand(0);
        return true;
    }
    if (code == kKeyCtrlV || (code == kKeyInsert && shiftDown)) {
        DoCommand(2);
        return true;
    }
    if (code == kKeyTab && sheetCount > 1) {
        SwitchSheet();
        return true;
    }
    if (tableShown && tableKeyDown(code)) {
        return true;
    }
    return graphKeyDown(code);
}

bool TabModel::tableKeyDown(int code) {
    if (editor.editing) {
        return editorKeyDown(code);
    }
    TSel &sel = sheet->sel;
    const CAxe &X = sheet->axisX;
    const CAxe &Y = sheet->axisY;
    const bool extend = shiftDown != 0;
    // Codes from 0x100 upwards are never turned into characters, so they reach the switch below.
    const bool typing = code < 0x100 && CellEditor::isTypingChar(QChar(code));
    if (typing) {
        // The editor opens first and then receives the character, so the key that starts an edit
        // is not lost. If it cannot open, the key counts as unhandled.
        if (sel.count == 0 || !OpenEditor(sel.col1, sel.row1, false)) {
            return false;
        }
        editor.typeChar(QChar(code));
        requestRepaint();
        return true;
    }
    switch (code) {
    case kKeyLeft:
        return MoveCursor(-1, 0, extend);
    case kKeyRight:
        return MoveCursor(1, 0, extend);
    case kKeyUp:
        return MoveCursor(0, -1, extend);
    case kKeyDown:
        return MoveCursor(0, 1, extend);
    case kKeyHome:
        // Only the column is absolute; the row shift of 0 keeps the cursor in its row. On a
        // collapsed axis the fixed index is the only column to go to.
        return MoveCursor(kAbsoluteTarget + (X.collapsed ? X.fixedIndex : 0), 0, extend);
    case kKeyEnd:
        return MoveCursor(kAbsoluteTarget + (X.collapsed ? X.fixedIndex : X.count - 1), 0, extend);
    case kKeyPageUp:
        return MoveCursor(0, kAbsoluteTarget + (Y.collapsed ? Y.fixedIndex : 0), extend);
    case kKeyPageDown:
        return MoveCursor(0, kAbsoluteTarget + (Y.collapsed ? Y.fixedIndex : Y.count - 1), extend);
    case kKeyEnter: {
        if (sel.count == 0) {
            return false;
        }
        const bool lastRow = !Y.collapsed && sel.row1 == Y.count - 1;
        const bool collapsedBody = Y.collapsed && sel.row1 >= 0;
        // Enter walks down a column and on into the next. From row 15 of 16 in column 3, the
        // diagonal move goes to column 4 and wraps to row -1, its X value. With Y collapsed, the
        // walk alternates between X value and cell.
        return (lastRow || collapsedBody) ? MoveCursor(1, 1, false) : MoveCursor(0, 1, false);
    }
    case kKeyEsc:
        if (sel.count == 0) {
            return false;
        }
        sel.clear();
        requestRepaint();
        return true;
    case kKeyInsert:
        return sel.count != 0 && OpenEditor(sel.col1, sel.row1, true);
    case kKeyDelete:
    case kKeyBackspace:
        return sel.count != 0 && OpenEditor(sel.col1, sel.row1, false);
    default:
        return false;
    }
}

bool TabModel::editorKeyDown(int code) {
    const bool extend = shiftDown != 0;
    bool handled = true;
    if (code < 0x100 && CellEditor::isTypingChar(QChar(code))) {
        editor.typeChar(QChar(code));
    } else {
        switch (code) {
        case kKeyLeft:
            editor.moveCaret(editor.caret - 1, extend);
            break;
        case kKeyRight:
            editor.moveCaret(editor.caret + 1, extend);
            break;
        case kKeyHome:
            editor.moveCaret(0, extend);
            break;
        case kKeyEnd:
            editor.moveCaret(editor.editText.size(), extend);
            break;
        case kKeyBackspace:
            editor.backspace();
            break;
        case kKeyDelete:
            editor.deleteForward();
            break;
        // These keys only finish the edit; the cursor stays on the element.
        case kKeyEnter:
        case kKeyUp:
        case kKeyDown:
        case kKeyPageUp:
        case kKeyPageDown:
            CommitEditor();
            break;
        case kKeyEsc:
            CancelEditor();
            break;
        default:
            handled = false;
        }
    }
    if (handled) {
        // Restarts the blink cycle, so the caret looks the same right after every handled key.
        editor.blink = 0;
        requestRepaint();
    }
    return handled;
}

// ---- commands -------------------------------------------------------------------------

bool TabModel::axisUseAllowed(int code) const {
    if (sheet == nullptr) {
        return false;
    }
    const int px = sheet->axisX.collapsePolicy;
    const int py = sheet->axisY.collapsePolicy;
    // Code 13 collapses Y, 14 collapses X and 15 shows both. An axis with policy 0 cannot be
    // collapsed, one with 2 or more cannot be expanded, and 1 allows either. With policy 0 on Y,
    // code 13 is refused.
    switch (code) {
    case 13:
        return px < 2 && py != 0;
    case 14:
        return px != 0 && py < 2;
    case 15:
        return px < 2 && py < 2;
    default:
        return false;
    }
}

bool TabModel::DoCommand(int code) {
    switch (code) {
    case 3:
        StepSelection(1);
        return true;
    case 4:
        StepSelection(-1);
        return true;
    case 13:
    case 14:
    case 15:
        if (axisUseAllowed(code)) {
            // Opening a group first closes a pending keyed one, so earlier edits are reported
            // apart from this command. Change(kChangeAll, 0) then closes the new group and
            // normalises everything.
            Change(0, groupOpen);
            sheet->axisX.collapsed = code == 14 ? 1 : 0;
            sheet->axisY.collapsed = code == 13 ? 1 : 0;
            // Selecting the same sheet again recomputes fixed indices, layout and live point for
            // the new axis use.
            SelectSheet(currentIndex);
            Change(kChangeAll, 0);
        }
        // True means that the command is known, even if the collapse policies refused it.
        return true;
    case 19:
        if (sheet != nullptr) {
            Change(0, groupOpen);
            sheet->enabled = sheet->enabled ? 0 : 1;
            dirty |= kDirtyGeometry;
            Change(kChangeAll, 0);
            requestRepaint();
        }
        return true;
    case 101:
        Interpolate();
        return true;
    default:
        return false;
    }
}

bool TabModel::selectionCopyable() const {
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
        // With a collapsed axis, cells outside its fixed line may still be flagged as selected, so
        // at least one selected cell must lie on that line.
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

bool TabModel::selectionEditable() const {
    // Also rules out a null sheet and an empty selection, so the lines below can use `sheet`
    // directly.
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

bool TabModel::pastePossible(int formats) const {
    if (sheet == nullptr) {
        return false;
    }
    // Sheet data is not bound to the selection, so one editable part is enough. It is tested
    // before text, which needs an editable selection when it is the only format.
    if (formats & kClipSheet) {
        return sheet->axisX.editable || sheet->axisY.editable || sheet->data.editable;
    }
    if (formats & kClipText) {
        return selectionEditable();
    }
    return false;
}

bool TabModel::stepPossible() const {
    // Without an editable selection a step can still act on the live point, provided the sheet
    // tracks it and it is valid.
    return selectionEditable() ||
           (sheet != nullptr && (sheet->options & kSheetLiveTracking) && sheet->liveState == 1);
}

int TabModel::axisUse() const {
    // Gives the same codes that DoCommand() takes. X is tested first, so 14 wins if both axes are
    // collapsed, and 15 is also the answer without a sheet.
    if (sheet != nullptr && sheet->axisX.collapsed) {
        return 14;
    }
    if (sheet != nullptr && sheet->axisY.collapsed) {
        return 13;
    }
    return 15;
}

bool TabModel::elementValid(int col, int row) const {
    if (sheet == nullptr) {
        return false;
    }
    const int nx = sheet->axisX.count;
    const int ny = sheet->axisY.count;
    // The corner (-1, -1) ends up here and fails, because its column is negative.
    if (row == -1) {
        return col >= 0 && col < nx;
    }
    if (col == -1) {
        return row >= 0 && row < ny;
    }
    return col >= 0 && col < nx && row >= 0 && row < ny;
}
