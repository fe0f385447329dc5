#include "maprender/paint_primitives.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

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
