// The in-place editor and the spin pair of a TabView.

#include "i18n/language.h"
#include "mapmodel/number_text.h"
#include "mapmodel/tab_view.h"
#include "mapmodel/value_format.h"

#include <algorithm>

bool ViewEditing::OpenEditor(int col, int row, bool withValue) {
    CSheet *sheet = m_doc.sheet;
    if (!m_doc.elementValid(col, row) || !sheet->elementEditable(col, row)) {
        return false;
    }
    QString text;
    if (withValue) {
        const CAxe &axis = sheet->axisOf(col, row);
        const qint32 stored = sheet->valueAt(col, row);
        // Data cells format themselves through cellText; an axis value goes through valueText with
        // the language's marks. Comparing addresses tells the two apart, as axisOf returns a
        // reference into the sheet.
        text = &axis == &sheet->data
                   ? axis.cellText(stored, false)
                   : valueText(stored, axis.scale, screenMarks(currentLanguage()));
    }
    m_view.editor.open(col, row, text);
    m_view.notify(kNoticeRepaint);
    return true;
}

void ViewEditing::CommitEditor() {
    if (!m_view.editor.editing) {
        return;
    }
    // Position and value are taken from the editor before it closes. Text that cannot be read as a
    // number still closes the editor, and the element keeps its old value.
    const int col = m_view.editor.editCol;
    const int row = m_view.editor.editRow;
    double value = 0.0;
    const bool ok = m_view.editor.value(&value, currentLanguage());
    m_view.editor.close();
    m_view.notify(kNoticeRepaint);
    if (ok && m_doc.elementValid(col, row)) {
        m_doc.SetElement(col, row, storedFromDisplay(value, m_doc.sheet->axisOf(col, row).scale));
    }
}

void ViewEditing::CancelEditor() {
    if (m_view.editor.editing) {
        m_view.editor.close();
        m_view.notify(kNoticeRepaint);
    }
}

void ViewEditing::SpinPress(bool up) {
    // An open edit is written first, so that the later step starts from the typed value.
    CommitEditor();
    m_view.spinPressedUp = up ? 1 : 0;
    m_view.spinPressedDown = up ? 0 : 1;
    m_view.spinRepeating = 0;
    m_view.spinPressTick = m_view.m_tick;
}

void ViewEditing::SpinRelease(int overBox) {
    // Read before both flags are cleared. A release outside the two boxes (overBox 0) ends the
    // press without a step, and so does one after auto-repeat has begun.
    const bool wasPressed = m_view.spinPressedUp || m_view.spinPressedDown;
    m_view.spinPressedUp = m_view.spinPressedDown = 0;
    if (!wasPressed || m_view.spinRepeating) {
        return;
    }
    if (overBox == 1) {
        StepSpinElement(1);
    } else if (overBox == 2) {
        StepSpinElement(-1);
    }
}

// The limits are inclusive: 16 ticks give 0, 17 to 36 give 1, 37 to 44 give 10, and 45 or more
// give 100.
int ViewEditing::spinRepeatStep(int ticksHeld) {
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

void ViewEditing::StepSpinElement(int n) {
    if (m_view.spinShown) {
        m_doc.StepElement(m_view.spinCol, m_view.spinRow, n);
    }
}

void ViewEditing::PasteIntoEditor(const QByteArray &text) {
    if (!m_view.editor.editing) {
        return;
    }
    m_view.editor.insertPasted(DocumentClipboard::boundedClipboard(text),
                               decimalMark(currentLanguage()));
    m_view.editor.blink = 0;
    m_view.notify(kNoticeRepaint);
}
