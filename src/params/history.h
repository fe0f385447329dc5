#pragma once
// The undo/redo ring: snapshots of the parameter image, each with the tab page that was
// active when it was recorded.

#include "params/param_image.h"

#include <array>
#include <optional>

class History {
public:
    static constexpr int kEntryCount = 200; // at most kEntryCount - 1 steps back

    struct Restore {
        ParamImage image; // the image to load
        int page;         // the page to show
    };

    // Empties the ring and stores `image` as its only entry.
    void start(const ParamImage &image, int activePage);

    // Records a new entry after the current one when `image` differs from it; drops the
    // steps that could have been redone and, when the ring is full, the oldest entry.
    // Returns whether an entry was recorded.
    bool step(const ParamImage &image, int activePage);

    // One step back/forward; nothing when there is none. The page to show is the page on
    // which the undone (or redone) change was made.
    std::optional<Restore> undo();
    std::optional<Restore> redo();

    bool canUndo() const { return m_current != m_first; }
    bool canRedo() const { return m_current != m_last; }

    int first() const { return m_first; }
    int current() const { return m_current; }
    int last() const { return m_last; }
    const ParamImage &currentImage() const { return m_entries[m_current].image; }

private:
    struct Entry {
        ParamImage image{};
        int page = 0;
    };
    void store(const ParamImage &image, int page);
    static int next(int n) { return (n + 1) % kEntryCount; }
    static int previous(int n) { return (n + kEntryCount - 1) % kEntryCount; }

    std::array<Entry, kEntryCount> m_entries{};
    int m_first = 0;
    int m_current = 0;
    int m_last = 0;
};
