// In-place editor, spin pair and "+"/"-" steps of TabModel.

#include "i18n/language.h"
#include "mapedit/number_text.h"
#include "mapedit/tab_model.h"
#include "maprender/value_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Change keys of the steps. Each kind of step lives in its own range so that keys of
// different operations and elements never meet each other, 0 or the reserved keys.
constexpr int kKeyStepSelection = 0x10000; // + (selection size << 3) + kinds
// Stepping baseValue concerns no element, so one fixed key is enough and repeated steps fall into
// the same change group.
constexpr int kKeyStepBase = 0x20000;      // baseValue below the first rpm
constexpr int kKeyStepLiveCell = 0x30000;  // + cell index
// Adding 1 turns the header index -1 into 0, and the factor 64 keeps column and row apart as long
// as col + 1 stays below 64.
constexpr int kKeySpinElement = 0x40000;   // + (col + 1) + 64 * (row + 1)
constexpr int kKeySpinSelection = 0x50000; // + (selection size << 3) + kind

// The sum is formed in 64 bits and then clamped, because overflow of a signed 32-bit sum is
// undefined and a wrapped value would jump to the other end of the range. 2147483647 + 1 stays
// 2147483647.
qint32 addSaturated(qint32 v, int n) {
    const qint64 r = qint64(v) + n;
    return static_cast<qint32>(std::clamp<qint64>(r, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// Relies on the -1 header convention: (3, -1) gives kChangeX, (-1, 3) gives kChangeY and (3, 3)
// gives kChangeCells. Callers check the element first, as the corner (-1, -1) would come out as
// kChangeX.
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

// Returns false without touching the editor when the element is invalid or read-only. With
// withValue false the editor starts empty, so typed text replaces the old value; the stored value
// stays as it is until CommitEditor.
bool TabModel::OpenEditor(int col, int row, bool withValue) {
    if (!elementValid(col, row) || !sheet->elementEditable(col, row)) {
        return false;
    }
    QString text;
    if (withValue) {
        const CAxe &axis = sheet->axisOf(col, row);
        const qint32 stored = sheet->valueAt(col, row);
        // The axis is recognised by its address: cells are formatted by the data axis itself, X
        // and Y values by their axis scale with the marks of the current language.
        text = &axis == &sheet->data
                   ? axis.cellText(stored, false)
                   : valueText(stored, axis.scale, screenMarks(currentLanguage()));
    }
    editor.open(col, row, text);
    requestRepaint();
    return true;
}

void TabModel::CommitEditor() {
    if (!editor.editing) {
        return;
    }
    // Position and text are taken before close(), so nothing below depends on the state a closed
    // editor is left in.
    const int col = editor.editCol;
    const int row = editor.editRow;
    double v = 0.0;
    const bool ok = editor.value(&v, currentLanguage());
    editor.close();
    requestRepaint();
    // Text that gives no number drops the edit and keeps the old value. The element is checked
    // again because counts or editability may have changed since the editor was opened.
    if (!ok || !elementValid(col, row) || !sheet->elementEditable(col, row)) {
        return;
    }
    const qint32 stored = storedFromDisplay(v, sheet->axisOf(col, row).scale);
    // The group must be open before the value is written. The second call carries the kind of
    // element and key 0, which closes the group at once, so a typed value is reported by itself
    // and not merged with later steps.
    Change(0, groupOpen);
    sheet->setValueAt(col, row, stored);
    Change(changeFlagOf(col, row), 0);
    dirty |= kDirtyGeometry;
}

void TabModel::CancelEditor() {
    if (editor.editing) {
        editor.close();
        requestRepaint();
    }
}

// Adds n to the stored number, not to the scaled number on screen. It checks nothing and reports
// nothing: callers test editability and put the call between two Change calls with the same key.
void TabModel::stepElement(int col, int row, int n) {
    sheet->setValueAt(col, row, addSaturated(sheet->valueAt(col, row), n));
}

void TabModel::StepSelection(int n) {
    if (sheet == nullptr) {
        return;
    }
    CSheet &s = *sheet;
    const TSel &sel = s.sel;
    if (sel.count != 0) {
        // A first pass only collects which editable kinds are selected, since the key contains
        // them and the group has to be opened before the first write. Selected elements of a
        // read-only axis are left out while the others still step.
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
        // Leaves before a group is opened, so the host hears nothing of a step that changes
        // nothing.
        if (flags == 0) {
            return;
        }
        // The kinds fill the low three bits and the selection size sits above them: 3 selected
        // cells give 0x10000 + 24 + 4 = 0x1001C. Pressing "+" again on them yields the same key
        // and extends the open group.
        const int key = kKeyStepSelection + (sel.count << 3) + flags;
        Change(0, key);
        for (int c = 0; c < s.axisX.count; ++c) {
            if ((flags & kChangeX) && sel.colSelected(c)) {
                stepElement(c, -1, n);
            }
        }
        for (int r = 0; r < s.axisY.count; ++r) {
            if ((flags & kChangeY) && sel.rowSelected(r)) {
                stepElement(-1, r, n);
            }
            for (int c = 0; c < s.axisX.count; ++c) {
                if ((flags & kChangeCells) && sel.cellSelected(c, r)) {
                    stepElement(c, r, n);
                }
            }
        }
        Change(flags, key);
    } else {
        // Without a selection the step goes to the live point, which needs a sheet with live
        // tracking and a liveState of 1.
        if (!(s.options & kSheetLiveTracking) || s.liveState != 1) {
            return;
        }
        // Below the first column there is no live cell to change, so baseValue moves instead. It
        // is still reported as kChangeCells.
        if (s.liveCol == kLiveBelow && (s.options & kSheetClampBase)) {
            Change(0, kKeyStepBase);
            baseValue = addSaturated(baseValue, n);
            Change(kChangeCells, kKeyStepBase);
        } else if (s.liveCol >= 0 && s.liveCol < s.axisX.count && s.liveRow >= 0 &&
                   s.liveRow < s.axisY.count && s.data.editable) {
            // The cell index is part of the key, so steps made after the live point has moved to
            // another cell form a group of their own.
            const int key = kKeyStepLiveCell + cellIndex(s.liveCol, s.liveRow);
            Change(0, key);
            stepElement(s.liveCol, s.liveRow, n);
            Change(kChangeCells, key);
        } else {
            return;
        }
    }
    dirty |= kDirtyGeometry;
    requestRepaint();
}

void TabModel::StepSpinElement(int n) {
    if (!spinShown || !elementValid(spinCol, spinRow) ||
        !sheet->elementEditable(spinCol, spinRow)) {
        return;
    }
    CSheet &s = *sheet;
    const TSel &sel = s.sel;
    // The kind of the spin element decides what may move with it: selected elements of other kinds
    // are left alone, unlike in StepSelection.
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
        // For column 2, row 3 the key is 0x40000 + 3 + 64 * 4 = 0x40103.
        const int key = kKeySpinElement + (spinCol + 1) + 64 * (spinRow + 1);
        Change(0, key);
        stepElement(spinCol, spinRow, n);
        Change(flag, key);
    } else {
        const int key = kKeySpinSelection + (sel.count << 3) + flag;
        Change(0, key);
        if (flag == kChangeX) {
            for (int c = 0; c < s.axisX.count; ++c) {
                if (sel.colSelected(c)) {
                    stepElement(c, -1, n);
                }
            }
        } else if (flag == kChangeY) {
            for (int r = 0; r < s.axisY.count; ++r) {
                if (sel.rowSelected(r)) {
                    stepElement(-1, r, n);
                }
            }
        } else {
            for (int r = 0; r < s.axisY.count; ++r) {
                for (int c = 0; c < s.axisX.count; ++c) {
                    if (sel.cellSelected(c, r)) {
                        stepElement(c, r, n);
                    }
                }
            }
        }
        Change(flag, key);
    }
    dirty |= kDirtyGeometry;
    requestRepaint();
}

void TabModel::SpinPress(bool up) {
    // An open edit is stored first, so that the step starts from the number just typed. The press
    // itself changes no value: SpinRelease makes the single step and TabView::Tick the repeated
    // ones.
    CommitEditor();
    spinPressedUp = up ? 1 : 0;
    spinPressedDown = up ? 0 : 1;
    spinRepeating = 0;
    spinPressTick = tick;
}

void TabModel::SpinRelease(int overBox) {
    // Has to be read before the flags are cleared; a release without a press must not step.
    const bool wasPressed = spinPressedUp || spinPressedDown;
    spinPressedUp = spinPressedDown = 0;
    // Once the repeat has run, the release adds nothing, so the value stays where the repeat left
    // it.
    if (!wasPressed || spinRepeating) {
        return;
    }
    // The box under the pointer at release sets the direction, 1 up and 2 down; with any other
    // value nothing is stepped.
    if (overBox == 1) {
        StepSpinElement(1);
    } else if (overBox == 2) {
        StepSpinElement(-1);
    }
}

// Gives the step for one tick, growing with the time held. The 0 up to tick 16 leaves a short
// press to SpinRelease. Holding for 40 ticks adds 20 steps of 1 (ticks 17 to 36) and 4 of 10 (37
// to 40), 60 in all.
int TabModel::spinRepeatStep(int ticksHeld) {
    if (ticksHeld <= 16) {
        return 0;
    }
    if (ticksHeld <= 36) {
        return 1;
    }
    if (ticksHeld <= 44) {
        return 10;
    }
    return 100;
}
