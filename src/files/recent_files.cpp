/*
 * Keeps the history ordered from newest to oldest and within its size limit, and turns paths into
 * numbered menu captions.
 */
#include "files/recent_files.h"

void RecentFiles::insert(const QString &name) {
    if (name.isEmpty())
        return;
    const int at = m_entries.indexOf(name);
    if (at >= 0) {
        m_entries.move(at, 0);
        return;
    }
    m_entries.prepend(name);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

void RecentFiles::setEntries(const QStringList &entries) {
    m_entries = entries.mid(0, kMaxEntries);
    // Gaps below the highest used entry stay as empty entries, as the menu numbers them.
    while (!m_entries.isEmpty() && m_entries.last().isEmpty())
        m_entries.removeLast();
}

QString RecentFiles::captionFor(int i, const QString &fileName) {
    // A slash is tried only when the path has no backslash.
    int cut = fileName.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        cut = fileName.lastIndexOf(QLatin1Char('/'));
    QString caption = QString::number(i) + QLatin1Char(' ') + fileName.mid(cut + 1);
    // The folder is already gone here, so its full stops cannot cut the caption: entry 2,
    // "C:\a.b\race.qtr", gives "2 race".
    const int dot = caption.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        caption.truncate(dot);
    return caption.left(kMaxCaptionLength);
}
