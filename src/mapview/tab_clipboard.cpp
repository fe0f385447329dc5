// The control's clipboard glue: the texts and the graph picture to and from the system
// clipboard, and the Paste button following what the clipboard offers.

#include "mapview/ttab.h"

#include "i18n/language.h"
#include "mapview/paint_primitives.h"
#include "mapview/tab_shared.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using tab_shared::menuText;
using tab_shared::toInt;

// Offers the plain text and the sheet text side by side in one object, so that the receiving
// program can take the one it understands. With both empty the clipboard keeps what it holds. The
// sheet text goes under two type names, the same two that refreshClipboardFormats looks for and
// pasteFromClipboard tries in turn.
void TabClipboard::copyToClipboard(const QByteArray &plain, const QByteArray &labelled) {
    if (plain.isEmpty() && labelled.isEmpty()) {
        return;
    }
    auto *mime = new QMimeData;
    if (!plain.isEmpty()) {
        mime->setData(QStringLiteral("text/plain"), plain);
    }
    if (!labelled.isEmpty()) {
        mime->setData(QString::fromLatin1(TTab::kSheetMimeWindows), labelled);
        mime->setData(QString::fromLatin1(TTab::kSheetMime), labelled);
    }
    // The clipboard takes ownership of mime here, so it must be neither deleted nor used
    // afterwards.
    QApplication::clipboard()->setMimeData(mime);
    refreshClipboardFormats();
}

// Turns the offered types into the kClipText and kClipSheet bits; both may be set, and no
// clipboard data gives 0. Clearing the stale flag spares later ticks the read until
// clipboardChanged sets it again.
void TabClipboard::refreshClipboardFormats() {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    int formats = 0;
    if (mime != nullptr) {
        if (mime->hasFormat(QStringLiteral("text/plain"))) {
            formats |= kClipText;
        }
        if (mime->hasFormat(QString::fromLatin1(TTab::kSheetMime)) ||
            mime->hasFormat(QString::fromLatin1(TTab::kSheetMimeWindows))) {
            formats |= kClipSheet;
        }
    }
    m_tab.m_model.view().clipboardFormat = formats;
    m_formatsStale = false;
}

void TabClipboard::followClipboardAndStates() {
    // The old formats and button states must be taken first, as the two updates below overwrite
    // them in place.
    const int formats = m_tab.m_model.view().clipboardFormat;
    std::vector<bool> before;
    for (const TabButton &button : m_tab.m_model.view().buttons) {
        before.push_back(button.enabled);
    }
    if (m_formatsStale) {
        refreshClipboardFormats();
    }
    m_tab.m_model.view().updateButtonStates();
    bool changed = formats != m_tab.m_model.view().clipboardFormat;
    // Both bounds keep the comparison inside the two lists, should their lengths differ.
    for (size_t i = 0; i < m_tab.m_model.view().buttons.size() && i < before.size(); ++i) {
        changed = changed || before[i] != m_tab.m_model.view().buttons[i].enabled;
    }
    if (changed) {
        m_tab.schedulePaint();
    }
}

void TabClipboard::pasteFromClipboard() {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr) {
        return;
    }
    // Clipboard contents come from anywhere: read a bounded amount of each format.
    const auto bounded = [&](const QString &type) {
        return mime->data(type).left(SheetDocument::kClipboardReadLimit - 1);
    };
    QByteArray labelled = bounded(QString::fromLatin1(TTab::kSheetMime));
    if (labelled.isEmpty()) {
        labelled = bounded(QString::fromLatin1(TTab::kSheetMimeWindows));
    }
    QByteArray plain = bounded(QStringLiteral("text/plain"));
    // Some programs offer text only under another type, which Qt can still deliver as text.
    // Characters outside Latin-1 are lost in the conversion.
    if (plain.isEmpty() && mime->hasText()) {
        plain = mime->text().toLatin1().left(SheetDocument::kClipboardReadLimit - 1);
    }
    m_tab.m_model.view().clipboard().Paste(plain, labelled);
}

// Without a graph the picture is null and the clipboard stays as it was.
void TabClipboard::copyGraph() {
    const QImage picture = m_tab.graphPicture();
    if (!picture.isNull()) {
        QApplication::clipboard()->setImage(picture);
    }
}
