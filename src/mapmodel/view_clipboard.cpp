// The clipboard texts of a TabView: the editor's text while it is open, else the sheet's.

#include "i18n/language.h"
#include "mapmodel/number_text.h"
#include "mapmodel/tab_view.h"

QByteArray ViewClipboard::CopyText() const {
    if (m_view.editor.editing) {
        // The editor shows the language's number marks; the clipboard gets the fixed form.
        QByteArray text = plainNumberText(m_view.editor.selectedText(), currentLanguage());
        if (currentLanguage() == LangCzech) {
            text.replace('.', ',');
        }
        return text;
    }
    return m_doc.clipboard().SelectionText();
}

void ViewClipboard::Paste(const QByteArray &plain, const QByteArray &labelled) {
    if (!labelled.isEmpty()) {
        m_view.editing().CommitEditor();
        m_doc.clipboard().PasteLabelled(labelled);
        m_view.notify(kNoticeSheet);
    } else if (!plain.isEmpty()) {
        if (m_view.editor.editing) {
            m_view.editing().PasteIntoEditor(plain);
        } else {
            m_doc.clipboard().PasteText(plain);
        }
    }
}
