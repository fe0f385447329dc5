/*
 * Keeps snapshots of the parameter image in a ring, where undo and redo only move the current
 * position and step writes a new entry after it.
 */
#include "params/history.h"

void History::start(const ParamImage &image, int activePage) {
    m_first = m_current = m_last = 0;
    store(image, activePage);
}

void History::store(const ParamImage &image, int page) {
    m_entries[m_current].image = image;
    m_entries[m_current].page = page;
}

bool History::step(const ParamImage &image, int activePage) {
    if (image == m_entries[m_current].image)
        return false;
    m_current = next(m_current);
    m_last = m_current;
    // With entries 0 to 199 in use, m_current wraps to 0 and meets m_first, which moves on to 1.
    // Left equal, the two would tell undo that there is nothing to take back.
    if (m_first == m_current)
        m_first = next(m_first);
    store(image, activePage);
    return true;
}

std::optional<History::Restore> History::undo() {
    if (m_current == m_first)
        return std::nullopt;
    const int undone = m_current;
    m_current = previous(m_current);
    // Show the page on which the undone change was made.
    return Restore{m_entries[m_current].image, m_entries[undone].page};
}

std::optional<History::Restore> History::redo() {
    if (m_current == m_last)
        return std::nullopt;
    m_current = next(m_current);
    return Restore{m_entries[m_current].image, m_entries[m_current].page};
}
