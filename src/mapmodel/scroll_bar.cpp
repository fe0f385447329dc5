/*
 * Lays out a scroll bar and turns pointer and timer events into position changes. moved() records
 * the pointer and the part below it, pressed() acts on that part, tick() repeats the action while
 * it is held, and released() or cancel() ends it. pressed() therefore depends on an earlier
 * moved(). The returned codes tell the caller whether the position, the look or nothing changed.
 */
#include "mapmodel/scroll_bar.h"

#include <algorithm>

ScrollBarParts scrollBarParts(const QRect &bar, bool horizontal, int total, int page,
                              int position) {
    ScrollBarParts parts;
    // Content that fits on one page yields empty parts; this also keeps range above zero for the
    // division below.
    if (bar.isEmpty() || total <= 0 || page >= total)
        return parts;
    const int b = horizontal ? bar.height() : bar.width();
    const int length = horizontal ? bar.width() : bar.height();
    const int c = std::max(0, length - 2 * b);
    // A horizontal bar of 200 by 20 with total 100, page 25 and position 30 has a track of 160, a
    // thumb of 40 unless kMinThumbLength is larger, and a gap before it of 120 * 30 / 75 = 48.
    const int f = std::min(c, std::max(kMinThumbLength, c * page / total));
    const int range = total - page;
    int g = std::max(0, (c - f) * std::clamp(position, 0, range) / range);
    if (f + g > c)
        g = c - f;
    auto along = [&](int from, int len) {
        return horizontal ? QRect(bar.left() + from, bar.top(), len, b)
                          : QRect(bar.left(), bar.top() + from, b, len);
    };
    parts.start = along(0, b);
    parts.end = along(length - b, b);
    parts.track = along(b, c);
    parts.thumb = along(b + g, f);
    if (g > 0)
        parts.pageBefore = along(b, g);
    if (c - f - g > 0)
        parts.pageAfter = along(b + g + f, c - f - g);
    return parts;
}

ScrollBarParts ScrollBarState::parts() const {
    return scrollBarParts(rect, horizontal, total, page, position);
}

int ScrollBarState::partAt(QPoint pointer) const {
    if (!active() || !rect.contains(pointer))
        return 0;
    const ScrollBarParts p = parts();
    const int b = horizontal ? rect.height() : rect.width();
    // The offset counts from the end of the start arrow, so a negative value means that arrow. The
    // tests below run from start to end and depend on that order.
    const int o = (horizontal ? pointer.x() - rect.left() : pointer.y() - rect.top()) - b;
    const int c = horizontal ? p.track.width() : p.track.height();
    const int g = horizontal ? p.thumb.left() - p.track.left() : p.thumb.top() - p.track.top();
    const int f = horizontal ? p.thumb.width() : p.thumb.height();
    if (o < 0)
        return kScrollStartArrow;
    if (o >= c)
        return kScrollEndArrow;
    if (o < g)
        return kScrollPageBefore;
    if (o >= f + g)
        return kScrollPageAfter;
    return kScrollThumb;
}

int ScrollBarState::lastAlong() const {
    return horizontal ? m_pointer.x() : m_pointer.y();
}

int ScrollBarState::moved(QPoint pointer) {
    m_pointer = pointer;
    if (!active()) {
        const bool had = hotPart != 0 || pressedPart != 0;
        hotPart = 0;
        cancel();
        return had ? kLookChanged : kNothing;
    }
    if (m_thumbDrag) {
        const ScrollBarParts p = parts();
        const int c = std::max(1, horizontal ? p.track.width() : p.track.height());
        // The target is computed from where the drag began, so rounding does not add up over many
        // moves. With total 100 and a track of 160, moving 16 pixels gives 10 units. The pointer
        // may leave the bar during a drag, as partAt is not asked.
        const int target = std::clamp(
            total * (lastAlong() - m_dragStartAlong) / c + m_dragStartPosition, 0, total - page);
        if (target == position)
            return kNothing;
        position = target;
        return kPositionChanged;
    }
    // Both parts are packed into one number so that a single comparison notices a change in
    // either.
    const int before = hotPart * 64 + pressedPart;
    hotPart = partAt(pointer);
    if (hotPart == 0)
        pressedPart = 0; // the pointer left the bar: the held part is let go
    return hotPart * 64 + pressedPart != before ? kLookChanged : kNothing;
}

int ScrollBarState::step(int part) const {
    // Paging keeps one unit of the old page in view: a page of 10 moves by 9. Pages smaller than 2
    // still move by 1.
    const int pageStep = page >= 2 ? page - 1 : 1;
    switch (part) {
    case kScrollStartArrow:
        return -1;
    case kScrollEndArrow:
        return 1;
    case kScrollPageBefore:
        return -pageStep;
    case kScrollPageAfter:
        return pageStep;
    default:
        return 0;
    }
}

bool ScrollBarState::applyStep(int part) {
    // The upper bound is held at 0 or more, since clamp needs ordered bounds even when the page
    // exceeds the total.
    const int target = std::clamp(position + step(part), 0, std::max(0, total - page));
    if (target == position)
        return false;
    position = target;
    return true;
}

int ScrollBarState::pressed() {
    if (!active() || hotPart == 0)
        return kNothing;
    pressedPart = hotPart;
    // Arrows and page areas act at once on the press; this tick marks the start of the delay
    // before tick() repeats them.
    m_pressTick = m_tickCounter;
    if (pressedPart == kScrollThumb) {
        m_thumbDrag = true;
        m_dragStartAlong = lastAlong();
        m_dragStartPosition = position;
        return kPressed;
    }
    return applyStep(pressedPart) ? kPressedAndMoved : kPressed;
}

int ScrollBarState::released() {
    if (m_thumbDrag || pressedPart != 0) {
        cancel();
        return kPressed;
    }
    // No press is left here if the pointer slid off the bar or paging brought the thumb under it,
    // yet the release may still fall on a part.
    return hotPart != 0 ? kReleasedOverPart : kNothing;
}

int ScrollBarState::tick() {
    ++m_tickCounter;
    if (pressedPart == 0 || m_thumbDrag || m_tickCounter - m_pressTick < kRepeatDelay)
        return kNothing;
    // The thumb moves while the pointer rests, so the part below it is looked up again before each
    // repeat.
    hotPart = partAt(m_pointer);
    if (hotPart != pressedPart) {
        // The thumb has come under the pointer, or the pointer went elsewhere.
        const bool paging = pressedPart == kScrollPageBefore || pressedPart == kScrollPageAfter;
        if (paging && hotPart == kScrollThumb) {
            pressedPart = 0;
            return kLookChanged;
        }
        // The press stays held, so stepping resumes when the pointer returns to the same part.
        return kNothing;
    }
    return applyStep(pressedPart) ? kPositionChanged : kNothing;
}

void ScrollBarState::cancel() {
    // The position and hotPart are left alone, so a cancelled drag stays where it had got to.
    pressedPart = 0;
    m_thumbDrag = false;
}
