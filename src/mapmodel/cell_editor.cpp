#include "mapmodel/cell_editor.h"

#include "mapmodel/number_text.h"

#include <algorithm>

void CellEditor::open(int col, int row, const QString &text) {
    editing = 1;
    editCol = col;
    editRow = row;
    editText = text.left(kMaxLength);
    caret = editText.size();
    clearSelection();
    blink = 0;
}

void CellEditor::close() {
    editing = 0;
    editText.clear();
    caret = 0;
    clearSelection();
    overEditor = 0;
}

QString CellEditor::selectedText() const {
    if (!hasSelection()) {
        return QString();
    }
    const int a = std::min(editSelStart, editSelEnd);
    const int b = std::max(editSelStart, editSelEnd);
    return editText.mid(a, b - a);
}

void CellEditor::selectAll() {
    editSelStart = 0;
    editSelEnd = editText.size();
    caret = editText.size();
}

bool CellEditor::isTypingChar(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QLatin1Char(',') || ch == QLatin1Char('-') ||
           ch == QLatin1Char('.') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
}

void CellEditor::deleteSelection() {
    if (!hasSelection()) {
        return;
    }
    const int a = std::clamp(std::min(editSelStart, editSelEnd), 0, int(editText.size()));
    const int b = std::clamp(std::max(editSelStart, editSelEnd), 0, int(editText.size()));
    editText.remove(a, b - a);
    caret = a;
    clearSelection();
}

bool CellEditor::typeChar(QChar ch) {
    if (!isTypingChar(ch) || editText.size() >= kMaxLength) {
        return false;
    }
    deleteSelection();
    caret = std::clamp(caret, 0, int(editText.size()));
    editText.insert(caret, ch);
    ++caret;
    return true;
}

void CellEditor::moveCaret(int pos, bool extend) {
    pos = std::clamp(pos, 0, int(editText.size()));
    if (extend) {
        if (!hasSelection()) {
            editSelStart = caret;
        }
        editSelEnd = pos;
    } else {
        clearSelection();
    }
    caret = pos;
}

void CellEditor::backspace() {
    if (hasSelection()) {
        deleteSelection();
    } else if (caret > 0 && caret <= editText.size()) {
        editText.remove(caret - 1, 1);
        --caret;
    }
}

void CellEditor::deleteForward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (caret >= 0 && caret < editText.size()) {
        editText.remove(caret, 1);
    }
}

void CellEditor::insertPasted(const QByteArray &clip, QChar decimal) {
    QString filtered;
    for (char c : clip) {
        if (c == '\t' || c == '\n') {
            break;
        }
        if (c == ',' || c == '.') {
            filtered += decimal;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == ' ') {
            filtered += QLatin1Char(c);
        }
    }
    deleteSelection();
    filtered.truncate(std::max(0, kMaxLength - int(editText.size())));
    caret = std::clamp(caret, 0, int(editText.size()));
    editText.insert(caret, filtered);
    caret += filtered.size();
}

bool CellEditor::value(double *out, int language) const {
    return readLeadingNumber(plainNumberText(editText, language), out);
}

int CellEditor::boundaryAt(const std::vector<int> &offsets, int x) {
    const int n = static_cast<int>(offsets.size());
    for (int i = 0; i + 1 < n; ++i) {
        if ((offsets[i] + offsets[i + 1]) / 2 > x) {
            return i;
        }
    }
    return std::max(n - 1, 0);
}
