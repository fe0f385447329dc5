/*
 * Paints the program's icons in code, so no image files are needed. toolGlyph() picks a drawing by
 * name on a transparent 44 by 44 pixmap, with helpers for the shapes that are shared or have
 * variants. appIcon() instead repeats one drawing at several sizes. In both, later shapes cover
 * earlier ones, so the order of the drawing calls matters.
 */
#include "app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 44; // drawn at twice the shown size

void drawPage(QPainter &p) {
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(28, 4);
    page.lineTo(36, 12);
    page.lineTo(36, 40);
    page.lineTo(10, 40);
    page.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawPath(page);
    // These two lines close the cut corner into a folded one.
    p.drawLine(28, 4, 28, 12);
    p.drawLine(28, 12, 36, 12);
}

// The two directions mirror each other about x = 22, the middle of the pixmap: each x becomes 44 -
// x, so the arc's end at 10 becomes 34. Change both branches together. The middle point of the
// head is the end of the arc, which joins the two.
void drawArrow(QPainter &p, bool left) {
    p.setPen(QPen(QColor(30, 90, 170), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    if (left) {
        arc.moveTo(34, 34);
        arc.cubicTo(38, 16, 20, 10, 10, 20);
        p.drawPath(arc);
        p.drawPolyline(QPolygon({QPoint(8, 10), QPoint(10, 20), QPoint(20, 20)}));
    } else {
        arc.moveTo(10, 34);
        arc.cubicTo(6, 16, 24, 10, 34, 20);
        p.drawPath(arc);
        p.drawPolyline(QPolygon({QPoint(36, 10), QPoint(34, 20), QPoint(24, 20)}));
    }
}

void drawPadlock(QPainter &p, bool open) {
    p.setPen(QPen(QColor(90, 90, 90), 4));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree from three o'clock, counterclockwise, so 180 * 16
    // is the upper half of the ellipse. Open moves the arc 3 right and 2 up.
    if (open)
        p.drawArc(QRect(16, 4, 18, 22), 0, 180 * 16);
    else
        p.drawArc(QRect(13, 6, 18, 22), 0, 180 * 16);
    // The right leg moves with the arc, from x = 31 to 34, while the left one stays at 13. The
    // body is painted afterwards and covers the lower ends.
    p.drawLine(open ? 34 : 31, 15, open ? 34 : 31, 20);
    p.drawLine(13, 15, 13, 20);
    p.setPen(QPen(QColor(120, 80, 10), 2));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRect(8, 20, 28, 20), 3, 3);
    p.setBrush(QColor(80, 50, 0));
    p.drawEllipse(QPoint(22, 29), 3, 3);
}

} // namespace

QIcon toolGlyph(const QString &name) {
    QPixmap pm(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("new")) {
        drawPage(p);
        // A plus sign centred on (30, 32), over the lower right part of the page.
        p.setPen(QPen(QColor(230, 160, 0), 3));
        p.drawLine(30, 26, 30, 38);
        p.drawLine(24, 32, 36, 32);
    } else if (name == QLatin1String("open")) {
        p.setPen(QPen(QColor(140, 100, 20), 2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(4, 12, 30, 26);
        p.setBrush(QColor(250, 220, 120));
        p.drawPolygon(QPolygon({QPoint(10, 20), QPoint(42, 20), QPoint(34, 38), QPoint(4, 38)}));
    } else if (name == QLatin1String("save")) {
        p.setPen(QPen(QColor(30, 40, 90), 2));
        p.setBrush(QColor(60, 90, 170));
        p.drawRoundedRect(QRect(6, 6, 32, 32), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(12, 6, 20, 12);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(12, 26, 20, 12);
    } else if (name == QLatin1String("print")) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(Qt::white);
        p.drawRect(12, 4, 20, 14);
        // The body hides the lower edge of the upper sheet, and the second sheet is then painted
        // over the body, so paper seems to pass through.
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRect(4, 16, 36, 16), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(12, 26, 20, 14);
    } else if (name == QLatin1String("undo")) {
        drawArrow(p, true);
    } else if (name == QLatin1String("redo")) {
        drawArrow(p, false);
    } else if (name == QLatin1String("lock")) {
        drawPadlock(p, false);
    } else if (name == QLatin1String("unlock")) {
        drawPadlock(p, true);
    } else if (name == QLatin1String("read")) {
        // Arrow pointing down; "program" below is the same shape flipped by y = 44 - y in another
        // colour, so the tip at 36 becomes 8.
        p.setPen(QPen(QColor(20, 120, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(22, 6, 22, 34);
        p.drawPolyline(QPolygon({QPoint(12, 24), QPoint(22, 36), QPoint(32, 24)}));
    } else if (name == QLatin1String("verify")) {
        p.setPen(QPen(QColor(20, 140, 40), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(8, 24), QPoint(18, 34), QPoint(36, 10)}));
    } else if (name == QLatin1String("program")) {
        p.setPen(QPen(QColor(180, 40, 20), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(22, 38, 22, 10);
        p.drawPolyline(QPolygon({QPoint(12, 20), QPoint(22, 8), QPoint(32, 20)}));
    } else if (name == QLatin1String("record")) {
        // A red disk; while checked (recording) it glows brighter inside a dark ring.
        p.setPen(QPen(QColor(120, 20, 20), 2));
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(QPoint(22, 22), 13, 13);
        p.end();
        QPixmap on(kSize, kSize);
        on.fill(Qt::transparent);
        QPainter q(&on);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(QColor(60, 0, 0), 4));
        q.setBrush(QColor(255, 40, 40));
        q.drawEllipse(QPoint(22, 22), 16, 16);
        q.end();
        // Two pixmaps in one icon: a checkable button or action shows the On one while checked,
        // without the caller swapping icons. Its disk has radius 16 against 13.
        QIcon icon;
        icon.addPixmap(pm, QIcon::Normal, QIcon::Off);
        icon.addPixmap(on, QIcon::Normal, QIcon::On);
        return icon;
    } else {
        // An unknown name gives a null icon, which callers can detect with isNull().
        return QIcon();
    }
    // Painting ends before the icon takes the pixmap.
    p.end();
    return QIcon(pm);
}

QIcon appIcon() {
    QIcon icon;
    // Each size is painted afresh instead of scaled from one bitmap, so edges stay sharp; QIcon
    // picks the fitting one.
    for (const int size : {16, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // All coordinates below are on a 64 by 64 grid. At size 16 the factor is 0.25, so the
        // 60-unit square becomes 15 pixels and the 2-unit outline half a pixel. The divisor must
        // be 64.0: integer division would give 0 for sizes below 64.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 44, 76));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        QPainterPath bolt;
        bolt.moveTo(38, 6);
        bolt.lineTo(16, 36);
        bolt.lineTo(30, 36);
        bolt.lineTo(24, 58);
        bolt.lineTo(48, 26);
        bolt.lineTo(34, 26);
        bolt.closeSubpath();
        p.setPen(QPen(QColor(255, 240, 180), 2));
        p.setBrush(QColor(255, 196, 40));
        p.drawPath(bolt);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
