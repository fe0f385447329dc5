#include "maprender/paint_primitives.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

QColor toColor(quint32 tcolor) {
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

namespace {

constexpr quint32 kLightEdge = 0xFFFFFF;
constexpr quint32 kDarkEdge = 0xC0C0C0;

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
    const QRect area = r.intersected(image.rect());
    if (area.isEmpty() || image.depth() != 32)
        return;
    const QRgb rgb = toColor(tcolor).rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = area.left() + ((area.left() + y) & 1); x <= area.right(); x += 2)
            line[x] = rgb;
    }
}

void drawCornerMarks(QPainter &p, const QRect &r, int corners, quint32 tcolor) {
    if (corners == 0)
        return;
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
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.restore();
}

ScrollBarParts scrollBarParts(const QRect &bar, bool horizontal, int total, int page,
                              int position) {
    ScrollBarParts parts;
    if (bar.isEmpty() || total <= 0 || page >= total)
        return parts;
    const int b = horizontal ? bar.height() : bar.width();
    const int length = horizontal ? bar.width() : bar.height();
    const int trackLen = std::max(0, length - 2 * b);
    const int thumbLen = std::min(trackLen, std::max(8, trackLen * page / total));
    const int range = total - page;
    const int offset = (trackLen - thumbLen) * std::clamp(position, 0, range) / range;
    if (horizontal) {
        parts.start = QRect(bar.left(), bar.top(), b, b);
        parts.end = QRect(bar.right() - b + 1, bar.top(), b, b);
        parts.track = QRect(bar.left() + b, bar.top(), trackLen, b);
        parts.thumb = QRect(parts.track.left() + offset, bar.top(), thumbLen, b);
    } else {
        parts.start = QRect(bar.left(), bar.top(), b, b);
        parts.end = QRect(bar.left(), bar.bottom() - b + 1, b, b);
        parts.track = QRect(bar.left(), bar.top() + b, b, trackLen);
        parts.thumb = QRect(bar.left(), parts.track.top() + offset, b, thumbLen);
    }
    return parts;
}

int scrollBarDragPosition(const ScrollBarParts &parts, bool horizontal, int total, int page,
                          int startPosition, int moved) {
    const int trackLen = horizontal ? parts.track.width() : parts.track.height();
    const int thumbLen = horizontal ? parts.thumb.width() : parts.thumb.height();
    const int free = trackLen - thumbLen;
    if (free <= 0 || total <= page)
        return startPosition;
    const int position = startPosition + moved * (total - page) / free;
    return std::clamp(position, 0, total - page);
}

void drawScrollBar(QPainter &p, const ScrollBarParts &parts, bool horizontal, quint32 face) {
    if (parts.track.isNull())
        return;
    drawSunkenBox(p, parts.track, 0xE0E0E0);
    drawRaisedBox(p, parts.thumb, face);
    for (const QRect &box : {parts.start, parts.end}) {
        drawRaisedBox(p, box, face);
        const QPoint c = box.center();
        const int n = std::max(2, box.width() / 4);
        const bool first = box == parts.start;
        QPolygon head;
        if (horizontal)
            head << QPoint(first ? c.x() - n / 2 : c.x() + n / 2, c.y())
                 << QPoint(first ? c.x() + n / 2 : c.x() - n / 2, c.y() - n)
                 << QPoint(first ? c.x() + n / 2 : c.x() - n / 2, c.y() + n);
        else
            head << QPoint(c.x(), first ? c.y() - n / 2 : c.y() + n / 2)
                 << QPoint(c.x() - n, first ? c.y() + n / 2 : c.y() - n / 2)
                 << QPoint(c.x() + n, first ? c.y() + n / 2 : c.y() - n / 2);
        p.save();
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(head);
        p.restore();
    }
}
