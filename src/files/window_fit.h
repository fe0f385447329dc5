#pragma once
// Fitting a saved window rectangle to the monitor it overhangs least, so a window saved
// on a monitor that is gone opens on one that is there.

#include <QRect>
#include <QVector>

// The window rectangle as the settings hold it; the right edge is Left + Width and the
// bottom edge Top + Height. Any int values are allowed.
struct WindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect &o) const {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
};

// `monitors` are the available monitor geometries in the platform's order (QScreen
// geometry: x, y, width, height). The first monitor wins ties. With no overhang the
// rectangle is returned unchanged; otherwise it is shifted onto the chosen monitor and cut
// down to it when larger. No monitors: unchanged.
WindowRect fitWindowRect(const WindowRect &rect, const QVector<QRect> &monitors);
