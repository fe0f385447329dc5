/*
 * Draws the small shapes of the maps: bevelled boxes, checker fills, corner marks, an ellipse
 * outline and whole scroll bars. Colours arrive as packed numbers and pass through toColor. The
 * raised and sunken boxes are one bevel with its edge colours swapped, and the scroll bar builds
 * its thumb and arrows from them. ditherFill writes straight into an image's pixels, while the
 * others draw through a painter. The marks, the ellipse and the scroll bar restore the painter's
 * state; the boxes leave their last pen set.
 */
#include "maprender/paint_primitives.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

// Red sits in the lowest byte, the reverse of QRgb: 0xFFEAD6 gives red 0xD6, green 0xEA and blue
// 0xFF.
QColor toColor(quint32 tcolor) {
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

namespace {

constexpr quint32 kLightEdge = 0xFFFFFF;
constexpr quint32 kDarkEdge = 0xC0C0C0;
// Scroll bar parts under the pointer: a lighter face for arrows and thumb, a darker
// checker for the track.
constexpr quint32 kHotFace = 0xFFEAD6;
constexpr quint32 kHotTrack = 0x808080;

void bevelBox(QPainter &p, const QRect &r, quint32 face, quint32 topLeft, quint32 bottomRight) {
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(r, toColor(face));
    const int x2 = r.x() + r.width() - 1;
    const int y2 = r.y() + r.height() - 1;
    p.setPen(toColor(topLeft));
    p.drawLine(r.x(), r.y(), x2, r.y());
    p.drawLine(r.x(), r.y(), r.x(), y2);
    // Drawn second, so the bottom and right colour also takes the two corners shared with the
    // first pair of lines.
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
    // The clipping is needed because the loop writes to raw scan lines, which have no bounds
    // check. The depth must be 32 as each pixel is written as one QRgb.
    const QRect area = r.intersected(image.rect());
    if (area.isEmpty() || image.depth() != 32)
        return;
    const QRgb rgb = toColor(tcolor).rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Fills the pixels whose x + y is even: from left 3, row 4 starts at 4 and row 5 at 3. The
        // pattern hangs on image coordinates, so adjoining areas continue it without a seam.
        for (int x = area.left() + ((area.left() + y) & 1); x <= area.right(); x += 2)
            line[x] = rgb;
    }
}

void drawCornerMarks(QPainter &p, const QRect &r, int corners, quint32 tcolor) {
    if (corners == 0)
        return;
    // A third of the shorter side, but at least 3: a 24 x 12 box gets marks of 4 pixels. The bits
    // are 1 top left, 2 top right, 4 bottom left and 8 bottom right, and can be combined.
    const int s = qMax(3, qMin(r.width(), r.height()) / 3);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(toColor(tcolor));
    if (corners & 1)
        p.drawPolygon(QPolygon({QPoint(x1, y1), QPoint(x1 + s, y1), QPoint(x1, y1 + s)}));
    if (corners & 2)
        p.drawPolygon(QPolygon({QPoint(x2, y1), QPoint(x2 - s, y1), QPoint(x2, y1 + s)}));
    if (corners & 4)
        p.drawPolygon(QPolygon({QPoint(x1, y2), QPoint(x1 + s, y2), QPoint(x1, y2 - s)}));
    if (corners & 8)
        p.drawPolygon(QPolygon({QPoint(x2, y2), QPoint(x2 - s, y2), QPoint(x2, y2 - s)}));
    p.restore();
}

void drawLiveEllipse(QPainter &p, const QRect &r, quint32 tcolor) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(toColor(tcolor), 2));
    p.setBrush(Qt::NoBrush);
    // Half of the 2 pixel pen falls outside the outline, so the inset of 1 keeps the stroke within
    // r.
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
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
    auto trackPart = [&](const QRect &r, int part) {
        if (r.isEmpty())
            return;
        // Pressed is tested first and so wins over hot when the pointer rests on the held part.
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
        // A held arrow moves one pixel down and right, along with the sunken edge.
        const QPoint c = box.center() + (held ? QPoint(1, 1) : QPoint());
        // A box 16 wide gives n = 4: the head is 4 deep and 8 across, centred on c, with its tip
        // towards the bar's outer end.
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
