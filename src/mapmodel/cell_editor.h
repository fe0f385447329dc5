#pragma once
// Text model of the in-place editor that opens over a cell or an axis value.
//
// The widget draws editText with the caret and forwards keys and mouse placement here;
// TabView opens it on an element and commits it (see TabView::OpenEditor/CommitEditor).

#include <QByteArray>
#include <QString>

#include <vector>

class CellEditor {
public:
    static constexpr int kMaxLength = 16;

    int editing = 0;
    int editCol = -2;
    int editRow = -2;
    QString editText;
    int caret = 0;
    int editSelStart = -1; // equal start and end: no text selection
    int editSelEnd = -1;
    int blink = 0;      // caret blink counter 0..15, caret shown below 8
    int overEditor = 0; // the mouse is over the edited element (set by the widget)

    void open(int col, int row, const QString &text);
    void close();

    bool hasSelection() const { return editSelStart != editSelEnd && editSelStart >= 0; }
    QString selectedText() const;
    void clearSelection() { editSelStart = editSelEnd = -1; }
    void selectAll();

    // Space, ",", "-", ".", "0".."9": replaces the text selection and inserts at the
    // caret while the text is shorter than kMaxLength. Other characters are refused.
    bool typeChar(QChar ch);
    static bool isTypingChar(QChar ch);
    // Caret to pos (limited to the text); with extend the text selection runs from its
    // anchor (the caret before the first extending move) to the new caret, else it is
    // cleared.
    void moveCaret(int pos, bool extend);
    void backspace();
    void deleteForward();
    // Text paste: digits, "-", blanks and the decimal point ("," or ".", as in a pasted
    // table, written as `decimal`, the mark the editor shows) stay, a tab or line feed ends
    // the text, everything else is dropped; replaces the selection, is cut to the room left
    // and lands at the caret.
    void insertPasted(const QByteArray &clip, QChar decimal);

    // Caret index for a mouse x, given the pixel offset of every character boundary
    // (offsets[0] the text start, the last the text end): the first boundary whose midpoint
    // to the next lies right of x, else the end.
    static int boundaryAt(const std::vector<int> &offsets, int x);

    // Commit reading in a language (plainNumberText): blanks and the language's digit
    // grouping are dropped, the decimal mark read. False when it does not read as a number.
    bool value(double *out, int language) const;

private:
    void deleteSelection();
};
