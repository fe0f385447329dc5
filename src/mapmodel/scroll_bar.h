#pragma once
// The table's own scroll bars: geometry, hit testing, thumb dragging and the auto-repeat
// of a held arrow or track part. Painting is in paint_primitives.h.
//
// The owner keeps `rect` (empty: hidden), `total`, `page` and `position` up to date, feeds
// the pointer and the presses, and calls tick() once per timer tick; whenever a call
// reports a changed position it copies `position` into the axis it scrolls.

#include <QPoint>
#include <QRect>

// Parts of a bar, also the bits of `pressedPart` and `hotPart`.
constexpr int kScrollStartArrow = 1;
constexpr int kScrollEndArrow = 2;
constexpr int kScrollThumb = 4;
constexpr int kScrollPageBefore = 8;
constexpr int kScrollPageAfter = 16;

// An arrow box at each end (as long as the bar is thick), the track between them, the
// thumb inside the track and the two page parts of the track beside the thumb.
struct ScrollBarParts {
    QRect start;
    QRect end;
    QRect track;
    QRect thumb;
    QRect pageBefore; // empty when the thumb touches the start arrow
    QRect pageAfter;
};

// The thumb is never shorter than this, however many items there are.
constexpr int kMinThumbLength = 10;

// Empty parts when the bar is hidden, has no items or shows them all.
ScrollBarParts scrollBarParts(const QRect &bar, bool horizontal, int total, int page, int position);

class ScrollBarState {
public:
    // Results of the events.
    static constexpr int kNothing = 0;
    static constexpr int kLookChanged = 1;
    static constexpr int kPositionChanged = 2;
    static constexpr int kReleasedOverPart = 4;
    static constexpr int kPressed = 5;
    static constexpr int kPressedAndMoved = 6;
    // Ticks after a press before a held part repeats (it repeats on the third).
    static constexpr int kRepeatDelay = 3;

    bool horizontal = true;
    QRect rect; // empty: hidden
    int total = 0;
    int page = 0;
    int position = 0;
    int pressedPart = 0;
    int hotPart = 0;

    bool active() const { return !rect.isEmpty() && total > 0 && page < total; }
    ScrollBarParts parts() const;
    // The part under a pixel (0 outside the bar or when it is inactive).
    int partAt(QPoint pointer) const;
    // Pointer moved: updates the hot part, drags the thumb, cancels a press the pointer
    // left. kNothing, kLookChanged or kPositionChanged.
    int moved(QPoint pointer);
    // Button pressed at the last pointer: steps by one item on an arrow and by page - 1 on
    // the track, or starts a thumb drag. kNothing when no part is hot, else kPressed or
    // kPressedAndMoved.
    int pressed();
    // Button released: kPressed when a press or drag ended, kReleasedOverPart when a part is
    // hot without a press, else kNothing.
    int released();
    // One timer tick: a held arrow or track part repeats its step from the third tick
    // after the press while the pointer stays on it; a track press ends when the thumb
    // reaches the pointer (kLookChanged). kPositionChanged when the position moved.
    int tick();
    // Forgets a press or drag (the owner hides the bar or loses the mouse).
    void cancel();

private:
    int lastAlong() const;
    int step(int part) const;
    bool applyStep(int part);
    QPoint m_pointer{-1, -1};
    bool m_thumbDrag = false;
    int m_dragStartAlong = 0;
    int m_dragStartPosition = 0;
    int m_pressTick = 0;
    int m_tickCounter = 0;
};
