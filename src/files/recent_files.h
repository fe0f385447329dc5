#pragma once
// The most-recent-file list of the File menu: up to ten full file names, entry 0 being
// the file in use, and the captions of the menu items that show entries 1..9.

#include <QString>
#include <QStringList>

class RecentFiles {
public:
    static constexpr int kMaxEntries = 10;
    static constexpr int kMaxCaptionLength = 127;
    // Menu items MenuHistory1..MenuHistory9 show entries 1..9.
    static constexpr int kFirstMenuEntry = 1;
    static constexpr int kLastMenuEntry = 9;

    // Puts `name` at entry 0. A name already in the list (exact, case-sensitive) moves up
    // and the count stays; a new name pushes the others down and the oldest falls out
    // when the list is full. An empty name is ignored.
    void insert(const QString &name);

    // Replaces the list with `entries` as the settings hold them (index 0..9): the
    // count becomes (highest index whose text is not empty) + 1.
    void setEntries(const QStringList &entries);

    int count() const { return m_entries.size(); }
    // Entry i (0..count-1), else an empty text.
    QString entry(int i) const { return m_entries.value(i); }
    QStringList entries() const { return m_entries; }

    // "<i> <name part without folder, cut at its last full stop>", at most 127 characters.
    QString caption(int i) const { return captionFor(i, entry(i)); }
    static QString captionFor(int i, const QString &fileName);

    // Whether the menu item showing entry i (1..9) is visible: i < count.
    bool menuItemVisible(int i) const {
        return i >= kFirstMenuEntry && i <= kLastMenuEntry && i < count();
    }
    // Whether the separator MenuHistoryEnd below the items is visible: count > 1.
    bool separatorVisible() const { return count() > 1; }

private:
    QStringList m_entries;
};
