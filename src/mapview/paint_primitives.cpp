/*
 * Paints the bevelled boxes, checker fills, corner triangles, live marker and scroll bars that the
 * map painters are built from. Colours arrive as packed integers and pass through toColor at the
 * moment of drawing. ditherFill writes image memory directly and so works out its device pixels
 * through deviceRect; the other drawing routines go through the caller's QPainter. The box
 * routines leave their last pen set on it, while the corner marks, the ellipse and the scroll bar
 * save and restore its state.
 */
#include "mapview/paint_primitives.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

// Red sits in the low byte: 0xFF8844 gives red 0x44, green 0x88 and blue 0xFF, the reverse of a
// QRgb.
QColor toColor(quint32 tcolor) {
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

QRect deviceRect(const QRect &r, qreal ratio) {
    if (ratio == 1.0) {
        return r;
    }
    // Rounds half up with floor, so negative coordinates round the same way as positive ones. At
    // ratio 1.5 a rectangle at 1 of width 3 has edges 2 and 6 and covers pixels 2 to 5; its
    // neighbour starting at 4 begins at 6, with no gap or overlap.
    auto edge = [ratio](int v) { return int(std::floor(v * ratio + 0.5)); };
    return QRect(QPoint(edge(r.left()), edge(r.top())),
                 QPoint(edge(r.left() + r.width()) - 1, edge(r.top() + r.height()) - 1));
}

namespace {

constexpr quint32 kLightEdge = 0xFFFFFF;
constexpr quint32 kDarkEdge = 0xC0C0C0;
// Scroll bar parts under the pointer: a lighter face for arrows and thumb, a darker
// checker for the track.
constexpr quint32 kHotFace = 0xFFEAD6;
constexpr quint32 kHotTrack = 0x808080;

// The bottom and right lines are drawn last, so they own the two corners shared with the top and
// left lines.
void bevelBox(QPainter &p, const QRect &r, quint32 face, quint32 topLeft, quint32 bottomRight) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(r, toColor(face));
    const int x2 = r.x() + r.width() - 1;
    const int y2 = r.y() + r.height() - 1;
    p.setPen(toColor(topLeft));
    p.drawLine(r.x(), r.y(), x2, r.y());
    p.drawLine(r.x(), r.y(), r.x(), y2);
    p.setPen(toColor(bottomRight));
    p.drawLine(r.x(), y2, x2, y2);
    p.drawLine(x2, r.y(), x2, y2);
}

} // namespace

void drawSunkenBox(QPainter &p, const QRect &r, quint32 face) {
    bevelBox(p, r, face, kDarkEdge, kLightEdge);
}

void drawRaisedBox(QPainter &p, const QRect &r, quint32 face) {
    bevelBox(p, r, face, kLightEdge, kDarkEdge);
}

void ditherFill(QImage &image, const QRect &r, quint32 tcolor) {
    const QRect area = deviceRect(r, image.devicePixelRatio()).intersected(image.rect());
    // The loop below stores whole QRgb values, so an image of another depth is left untouched.
    if (area.isEmpty() || image.depth() != 32)
        return;
    const QRgb rgb = toColor(tcolor).rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Starts on the first x whose sum with y is even: from left 3, row 0 starts at 4 and row 1
        // at 3. The pattern hangs on the image rather than on r, so neighbouring fills line up.
        for (int x = area.left() + ((area.left() + y) & 1); x <= area.right(); x += 2)
            line[x] = rgb;
    }
}

void drawDoubleBox(QPainter &p, const QRect &r, bool pressed, quint32 face) {
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    constexpr quint32 kButtonDark = 0x808080;
    p.fillRect(r, toColor(face));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    p.setPen(toColor(pressed ? kButtonDark : kLightEdge));
    p.drawLine(x1, y1, x2, y1);
    p.drawLine(x1, y1, x1, y2);
    p.setPen(toColor(pressed ? kLightEdge : kButtonDark));
    p.drawLine(x1, y2, x2, y2);
    p.drawLine(x2, y1, x2, y2);
    p.setPen(toColor(kButtonDark));
    // The second line of the two-pixel edge lies one pixel inside, on the dark side: top and left
    // when pressed, bottom and right when raised.
    if (pressed) {
        p.drawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
        p.drawLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    } else {
        p.drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
        p.drawLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
    }
}

void drawCornerMarks(QPainter &p, const QRect &r, int corners, quint32 tcolor) {
    if (corners == 0) {
        return;
    }
    // Integer half of the shorter side: a 20 by 9 box gets legs of 4 pixels.
    const int e = std::min(r.width(), r.height()) / 2;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    p.save();
    p.setPen(toColor(tcolor));
    p.setBrush(toColor(tcolor));
    if (corners & 1) {
        p.drawPolygon(QPolygon({QPoint(x1, y1), QPoint(x1, y1 + e), QPoint(x1 + e, y1)}));
    }
    if (corners & 2) {
        p.drawPolygon(QPolygon({QPoint(x2, y1), QPoint(x2, y1 + e), QPoint(x2 - e, y1)}));
    }
    if (corners & 4) {
        p.drawPolygon(QPolygon({QPoint(x1, y2), QPoint(x1, y2 - e), QPoint(x1 + e, y2)}));
    }
    if (corners & 8) {
        p.drawPolygon(QPolygon({QPoint(x2, y2), QPoint(x2, y2 - e), QPoint(x2 - e, y2)}));
    }
    p.restore();
}

void drawLiveEllipse(QPainter &p, const QRect &r, quint32 tcolor) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // Halves the three channels in one shift; the mask drops the bit that slides in from the
    // channel above. 0x00FFFF shifts to 0x007FFF and masks to 0x007F7F.
    const quint32 shadow = (tcolor >> 1) & 0x7F7F7F;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    p.setPen(QPen(toColor(shadow), 3));
    // Both ellipses have the same size; this one lies 2 pixels right and 1 down, and is drawn
    // first so the coloured one covers it.
    p.drawEllipse(QRect(QPoint(x + 4, y + 3), QPoint(x + w - 1, y + h - 2)));
    p.setPen(QPen(toColor(tcolor), 3));
    p.drawEllipse(QRect(QPoint(x + 2, y + 2), QPoint(x + w - 3, y + h - 3)));
    p.restore();
}

void drawScrollBar(QPainter &p, const ScrollBarState &bar, quint32 face) {
    const ScrollBarParts parts = bar.parts();
    if (parts.track.isNull())
        return;
    p.save();
    // The trough: a checker of white and the face colour.
    p.fillRect(parts.track, toColor(face));
    p.fillRect(parts.track, QBrush(Qt::white, Qt::Dense4Pattern));
    // A held track part wins over a hovered one, since the pressed test comes first.
    auto trackPart = [&](const QRect &r, int part) {
        if (r.isEmpty())
            return;
        if (bar.pressedPart == part)
            p.fillRect(r, Qt::black);
        else if (bar.hotPart == part)
            p.fillRect(r, QBrush(toColor(kHotTrack), Qt::Dense4Pattern));
    };
    trackPart(parts.pageBefore, kScrollPageBefore);
    trackPart(parts.pageAfter, kScrollPageAfter);
    const bool thumbLit = bar.hotPart == kScrollThumb || bar.pressedPart == kScrollThumb;
    drawRaisedBox(p, parts.thumb, thumbLit ? kHotFace : face);
    for (const int part : {kScrollStartArrow, kScrollEndArrow}) {
        const QRect box = part == kScrollStartArrow ? parts.start : parts.end;
        const bool held = bar.pressedPart == part;
        const quint32 fill = bar.hotPart == part ? kHotFace : face;
        (held ? drawSunkenBox : drawRaisedBox)(p, box, fill);
        // The arrow head moves with the sunken face, one pixel right and down.
        const QPoint c = box.center() + (held ? QPoint(1, 1) : QPoint());
        // Half the base of the arrow head; a 16 pixel box gives 4, so the base is 8 long and the
        // head 4 deep.
        const int n = std::max(2, box.width() / 4);
        const bool first = part == kScrollStartArrow;
        QPolygon head;
        if (bar.horizontal)
            head << QPoint(first ? c.x() - n / 2 : c.x() + n / 2, c.y())
                 << QPoint(first ? c.x() + n / 2 : c.x() - n / 2, c.y() - n)
                 << QPoint(first ? c.x() + n / 2 : c.x() - n / 2, c.y() + n);
        else
            head << QPoint(c.x(), first ? c.y() - n / 2 : c.y() + n / 2)
                 << QPoint(c.x() - n, first ? c.y() + n / 2 : c.y() - n / 2)
                 << QPoint(c.x() + n, first ? c.y() + n / 2 : c.y() - n / 2);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(head);
    }
    p.restore();
}
