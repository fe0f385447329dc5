#pragma once
// Fitting a saved window rectangle to the monitor it overhangs least, so a window saved
// on a monitor that is gone opens on one that is there.

#include <QRect>
#include <QVector>

// `rect` and `monitors` are given by left, top, width and height (QRect::x(), y(),
// width(), height()); the right edge is left + width. The first monitor wins ties. With
// no overhang the rectangle is returned unchanged; otherwise it is shifted onto the
// chosen monitor and cut down to it when larger. No monitors: unchanged.
QRect fitWindowRect(const QRect &rect, const QVector<QRect> &monitors);
