/*
 * Measures how far a window sticks out of each monitor, moves it onto the one with the smallest
 * total and trims what still does not fit. Both rectangle types become 64-bit edges first, and
 * only the final result is narrowed to int.
 */
#include "files/window_fit.h"

#include <algorithm>
#include <limits>

namespace {

// Edges with right = left + width and bottom = top + height, in 64 bits so that
// settings values near the int limits cannot overflow.
struct Edges {
    qint64 left, top, right, bottom;
    // QRect::right() is one less than x + width, so the edges are built from the sizes.
    explicit Edges(const QRect &r)
        : left(r.x()), top(r.y()), right(qint64(r.x()) + r.width()),
          bottom(qint64(r.y()) + r.height()) {}
    explicit Edges(const WindowRect &r)
        : left(r.Left), top(r.Top), right(qint64(r.Left) + r.Width),
          bottom(qint64(r.Top) + r.Height) {}
};

// Sums distances, not areas, over the four sides; 0 means that `w` lies wholly inside `m`.
qint64 overhang(const Edges &w, const Edges &m) {
    qint64 sum = 0;
    if (w.left < m.left)
        sum += m.left - w.left;
    if (w.right > m.right)
        sum += w.right - m.right;
    if (w.top < m.top)
        sum += m.top - w.top;
    if (w.bottom > m.bottom)
        sum += w.bottom - m.bottom;
    return sum;
}

int clampToInt(qint64 v) {
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

WindowRect fitWindowRect(const WindowRect &rect, const QVector<QRect> &monitors) {
    Edges w(rect);
    qint64 best = -1;
    int chosen = -1;
    for (int i = 0; i < monitors.size(); ++i) {
        const qint64 o = overhang(w, Edges(monitors[i]));
        if (chosen < 0 || o < best) {
            best = o;
            chosen = i;
        }
    }
    if (chosen < 0 || best == 0)
        return rect;

    const Edges m(monitors[chosen]);
    if (w.right > m.right) {
        w.left -= w.right - m.right;
        w.right = m.right;
    }
    if (w.bottom > m.bottom) {
        w.top -= w.bottom - m.bottom;
        w.bottom = m.bottom;
    }
    // Left and top are corrected last so that they win for an oversized window: 0..3000 on 0..1920
    // becomes -1080..1920, then 0..3000, and is finally cut to 0..1920.
    if (w.left < m.left) {
        w.right += m.left - w.left;
        w.left = m.left;
    }
    if (w.top < m.top) {
        w.bottom += m.top - w.top;
        w.top = m.top;
    }
    w.right = std::min(w.right, m.right);
    w.bottom = std::min(w.bottom, m.bottom);
    return WindowRect{clampToInt(w.left), clampToInt(w.top), clampToInt(w.right - w.left),
                      clampToInt(w.bottom - w.top)};
}
