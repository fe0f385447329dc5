#pragma once
// DocumentClipboard: the clipboard texts of a SheetDocument — the selection and the whole
// table as text, and the pastes of plain and labelled texts. A view moves the texts to
// and from the clipboard.

#include <QByteArray>

class SheetDocument;

class DocumentClipboard {
public:
    explicit DocumentClipboard(SheetDocument &doc) : m_doc(doc) {}

    // The selection as text; empty when there is nothing to copy.
    QByteArray SelectionText() const;
    QByteArray CopyTablePlainText() const;
    QByteArray CopyTableLabelledText() const;
    void PasteText(const QByteArray &text);
    void PasteLabelled(const QByteArray &text);
    // The usable part of clipboard data: up to the first zero byte, within the read limit.
    static QByteArray boundedClipboard(const QByteArray &text);

private:
    void storePasted(int col, int row, const QByteArray &token, int &flags, bool write);

    SheetDocument &m_doc;
};
