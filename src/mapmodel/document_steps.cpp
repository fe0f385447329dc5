// Steps of single elements and of the selection: "+"/"-", spin steps and typed values.

#include "mapmodel/sheet_document.h"

#include <algorithm>
#include <limits>

namespace {

// Change keys of the steps. Each kind of step lives in its own range so that keys of
// different operations and elements never meet each other, 0 or the reserved keys.
constexpr int kKeyStepSelection = 0x10000; // + (selection size << 3) + kinds
// A single key is enough, because the document has one baseValue, whatever cell or column is live.
constexpr int kKeyStepBase = 0x20000;      // baseValue below the first rpm
constexpr int kKeyStepLiveCell = 0x30000;  // + cell index
// Adding 1 turns the -1 of an axis value into 0. X value (2, -1) gives 3 and cell (2, 0) gives 3 +
// 64 = 67, so they stay apart as long as col + 1 is below 64.
constexpr int kKeySpinElement = 0x40000;   // + (col + 1) + 64 * (row + 1)
// The shift leaves the low three bits for the kind: a selection of 5 elements contributes 40.
constexpr int kKeySpinSelection = 0x50000; // + (selection size << 3) + kind

// The sum is made in 64 bits and then limited, so a value at 2147483647 stepped by 1 stays there
// instead of overflowing.
qint32 addSaturated(qint32 v, int n) {
    const qint64 r = qint64(v) + n;
    return static_cast<qint32>(std::clamp<qint64>(r, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// The row is tested first, so (-1, -1) would count as an X value. Callers check elementValid
// before the result matters.
int changeFlagOf(int col, int row) {
    if (row == -1) {
        return kChangeX;
    }
    if (col == -1) {
        return kChangeY;
    }
    return kChangeCells;
}

} // namespace

// n is in stored counts, not in displayed units. Editability is not tested here; that is left to
// the callers.
void SheetDocument::stepValue(int col, int row, int n) {
    sheet->setValueAt(col, row, addSaturated(sheet->valueAt(col, row), n));
}

// Goes over the selection twice: the first pass finds which kinds are both selected and editable,
// the second steps them. The key depends on those kinds, and Change has to be called with it
// before the first value is written.
void SheetDocument::StepSelection(int n) {
    if (sheet == nullptr) {
        return;
    }
    CSheet &s = *sheet;
    const TSel &sel = s.sel;
    if (sel.count != 0) {
        int flags = 0;
        const bool stepX = s.axisX.editable != 0;
        const bool stepY = s.axisY.editable != 0;
        const bool stepCells = s.data.editable != 0;
        for (int c = 0; c < s.axisX.count; ++c) {
            if (stepX && sel.colSelected(c)) {
                flags |= kChangeX;
            }
        }
        for (int r = 0; r < s.axisY.count; ++r) {
            if (stepY && sel.rowSelected(r)) {
                flags |= kChangeY;
            }
            for (int c = 0; c < s.axisX.count; ++c) {
                if (stepCells && sel.cellSelected(c, r)) {
                    flags |= kChangeCells;
                }
            }
        }
        // Nothing selected can be edited, so no change is opened at all.
        if (flags == 0) {
            return;
        }
        // Repeated steps on a selection of the same size and kinds give the same key, whatever the
        // sign or size of n.
        const int key = kKeyStepSelection + (sel.count << 3) + flags;
        Change(0, key);
        for (int c = 0; c < s.axisX.count; ++c) {
            if ((flags & kChangeX) && sel.colSelected(c)) {
                stepValue(c, -1, n);
            }
        }
        for (int r = 0; r < s.axisY.count; ++r) {
            if ((flags & kChangeY) && sel.rowSelected(r)) {
                stepValue(-1, r, n);
            }
            for (int c = 0; c < s.axisX.count; ++c) {
                if ((flags & kChangeCells) && sel.cellSelected(c, r)) {
                    stepValue(c, r, n);
                }
            }
        }
        Change(flags, key);
    } else {
        // Without a selection the step goes to the live position, and StepLive does its own
        // notifying.
        StepLive(n);
        return;
    }
    notify(kNoticeRepaint | kNoticeGeometry);
}

void SheetDocument::StepLive(int n) {
    if (sheet == nullptr) {
        return;
    }
    CSheet &s = *sheet;
    if (!(s.options & kSheetLiveTracking) || s.liveState != 1) {
        return;
    }
    // Below the first rpm there is no cell to step, so the document's baseValue moves instead. It
    // is reported as kChangeCells, the same flag as for a cell.
    if (s.liveCol == kLiveBelow && (s.options & kSheetClampBase)) {
        Change(0, kKeyStepBase);
        baseValue = addSaturated(baseValue, n);
        Change(kChangeCells, kKeyStepBase);
    } else if (s.liveCol >= 0 && s.liveCol < s.axisX.count && s.liveRow >= 0 &&
               s.liveRow < s.axisY.count && s.data.editable) {
        const int key = kKeyStepLiveCell + cellIndex(s.liveCol, s.liveRow);
        Change(0, key);
        stepValue(s.liveCol, s.liveRow, n);
        Change(kChangeCells, key);
    } else {
        return;
    }
    notify(kNoticeRepaint | kNoticeGeometry);
}

void SheetDocument::SetElement(int col, int row, qint32 stored) {
    if (!elementValid(col, row) || !sheet->elementEditable(col, row)) {
        return;
    }
    // A typed value uses groupOpen and 0 instead of a key from the step ranges above, so it does
    // not share a key with spin steps on the same element.
    Change(0, groupOpen);
    sheet->setValueAt(col, row, stored);
    Change(changeFlagOf(col, row), 0);
}

// Steps one element, or all selected elements of its kind if it is selected itself. Unlike
// StepSelection, it follows the kind of the spun element, and an unselected element moves alone
// even when others are selected.
void SheetDocument::StepElement(int spinCol, int spinRow, int n) {
    if (!elementValid(spinCol, spinRow) || !sheet->elementEditable(spinCol, spinRow)) {
        return;
    }
    CSheet &s = *sheet;
    const TSel &sel = s.sel;
    const int flag = changeFlagOf(spinCol, spinRow);
    bool selected = false;
    if (flag == kChangeX) {
        selected = sel.colSelected(spinCol);
    } else if (flag == kChangeY) {
        selected = sel.rowSelected(spinRow);
    } else {
        selected = sel.cellSelected(spinCol, spinRow);
    }
    if (!selected) {
        // The key names the element, so spinning a neighbour gives a different key while repeated
        // spins of this one share theirs.
        const int key = kKeySpinElement + (spinCol + 1) + 64 * (spinRow + 1);
        Change(0, key);
        stepValue(spinCol, spinRow, n);
        Change(flag, key);
    } else {
        const int key = kKeySpinSelection + (sel.count << 3) + flag;
        // Change comes before the first write and again after the last with the same key, so the
        // selected elements move as one change.
        Change(0, key);
        if (flag == kChangeX) {
            for (int c = 0; c < s.axisX.count; ++c) {
                if (sel.colSelected(c)) {
                    stepValue(c, -1, n);
                }
            }
        } else if (flag == kChangeY) {
            for (int r = 0; r < s.axisY.count; ++r) {
                if (sel.rowSelected(r)) {
                    stepValue(-1, r, n);
                }
            }
        } else {
            for (int r = 0; r < s.axisY.count; ++r) {
                for (int c = 0; c < s.axisX.count; ++c) {
                    if (sel.cellSelected(c, r)) {
                        stepValue(c, r, n);
                    }
                }
            }
        }
        Change(flag, key);
    }
    notify(kNoticeRepaint | kNoticeGeometry);
}
