// TabView's in-place editor, spin pair, clipboard texts and block drags.

#include "i18n/language.h"
#include "mapmodel/number_text.h"
#include "mapmodel/tab_view.h"
#include "mapmodel/value_format.h"

#include <algorithm>

// Routes edits of one element or a block to the document's sheet. The in-place editor keeps its
// own text until CommitEditor parses it, closes the editor and stores the value, while
// CancelEditor drops it. A spin press commits open text first and leaves the single step to the
// release. Copy and paste of plain text go to the editor while it is open and otherwise to the
// sheet. A drag runs through StartDrag, UpdateDragTarget and ApplyDrag, which share dragMode and
// dragTarget.
bool TabView::OpenEditor(int col, int row, bool withValue) {
    CSheet *sheet = m_doc.sheet;
    if (!m_doc.elementValid(col, row) || !sheet->elementEditable(col, row)) {
        return false;
    }
    QString text;
    if (withValue) {
        const CAxe &axis = sheet->axisOf(col, row);
        const qint32 stored = sheet->valueAt(col, row);
        // The data area is recognised by address: its cells format themselves, while axis values
        // go through valueText with the language's marks.
        text = &axis == &sheet->data
                   ? axis.cellText(stored, false)
                   : valueText(stored, axis.scale, screenMarks(currentLanguage()));
    }
    editor.open(col, row, text);
    notify(kNoticeRepaint);
    return true;
}

void TabView::CommitEditor() {
    if (!editor.editing) {
        return;
    }
    // The position is copied and the text parsed before close(), so nothing later depends on the
    // editor. Text that does not parse closes it without a write.
    const int col = editor.editCol;
    const int row = editor.editRow;
    double value = 0.0;
    const bool ok = editor.value(&value, currentLanguage());
    editor.close();
    notify(kNoticeRepaint);
    if (ok && m_doc.elementValid(col, row)) {
        m_doc.SetElement(col, row, storedFromDisplay(value, m_doc.sheet->axisOf(col, row).scale));
    }
}

void TabView::CancelEditor() {
    if (editor.editing) {
        editor.close();
        notify(kNoticeRepaint);
    }
}

void TabView::SpinPress(bool up) {
    CommitEditor();
    spinPressedUp = up ? 1 : 0;
    spinPressedDown = up ? 0 : 1;
    spinRepeating = 0;
    spinPressTick = m_tick;
}

void TabView::SpinRelease(int overBox) {
    const bool wasPressed = spinPressedUp || spinPressedDown;
    spinPressedUp = spinPressedDown = 0;
    // A press that has already repeated gets no extra step on release, and neither does a release
    // off both boxes.
    if (!wasPressed || spinRepeating) {
        return;
    }
    if (overBox == 1) {
        StepSpinElement(1);
    } else if (overBox == 2) {
        StepSpinElement(-1);
    }
}

// Zero means no step yet: 16 ticks give 0, 17 to 36 give 1, 37 to 44 give 10, and longer holds
// give 100.
int TabView::spinRepeatStep(int ticksHeld) {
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

void TabView::StepSpinElement(int n) {
    if (spinShown) {
        m_doc.StepElement(spinCol, spinRow, n);
    }
}

// ---- clipboard texts --------------------------------------------------------------------

QByteArray TabView::CopyText() const {
    if (editor.editing) {
        // The editor shows the language's number marks; the clipboard gets the fixed form.
        QByteArray text = plainNumberText(editor.selectedText(), currentLanguage());
        // Czech takes a decimal comma on the clipboard too, matching clipboardMarks.
        if (currentLanguage() == LangCzech) {
            text.replace('.', ',');
        }
        return text;
    }
    return m_doc.clipboard().SelectionText();
}

void TabView::Paste(const QByteArray &plain, const QByteArray &labelled) {
    // Labelled data wins when both forms arrive, and it ends an open edit first.
    if (!labelled.isEmpty()) {
        CommitEditor();
        m_doc.clipboard().PasteLabelled(labelled);
        notify(kNoticeSheet);
    } else if (!plain.isEmpty()) {
        if (editor.editing) {
            PasteIntoEditor(plain);
        } else {
            m_doc.clipboard().PasteText(plain);
        }
    }
}

void TabView::PasteIntoEditor(const QByteArray &text) {
    if (!editor.editing) {
        return;
    }
    editor.insertPasted(DocumentClipboard::boundedClipboard(text), decimalMark(currentLanguage()));
    editor.blink = 0;
    notify(kNoticeRepaint);
}

// ---- interpolation preview and block drags ----------------------------------------------

bool TabView::ComputePreview() {
    return m_doc.blocks().interpolationValues(preview);
}

bool TabView::StartDrag(int mode) {
    const CSheet *sheet = m_doc.sheet;
    if (sheet == nullptr || sheet->sel.count == 0 || (mode != kDragExtend && mode != kDragCopy)) {
        return false;
    }
    const TSel &sel = sheet->sel;
    dragMode = mode;
    // The selection's corners may come in either order; columns 5 to 2 become 2 to 5 here.
    dragTarget = CellRect{std::min(sel.col1, sel.col2), std::min(sel.row1, sel.row2),
                          std::max(sel.col1, sel.col2), std::max(sel.row1, sel.row2)};
    return true;
}

void TabView::UpdateDragTarget(int dc, int dr) {
    if (m_doc.sheet == nullptr || dragMode == kDragNone) {
        return;
    }
    const CellRect t = m_doc.blocks().DragTarget(dragMode, dc, dr);
    if (t.col1 != dragTarget.col1 || t.col2 != dragTarget.col2 || t.row1 != dragTarget.row1 ||
        t.row2 != dragTarget.row2) {
        dragTarget = t;
        notify(kNoticeRepaint);
    }
}

void TabView::ApplyDrag() {
    const int mode = dragMode;
    // Cleared before the block is applied, so UpdateDragTarget ignores further moves; the local
    // copy still carries the mode.
    dragMode = kDragNone;
    m_doc.blocks().ApplyBlockDrag(mode, dragTarget, preview);
    notify(kNoticeRepaint);
}
