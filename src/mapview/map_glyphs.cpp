/*
 * Draws the button, toggle and check box pictures with plain QPainter calls, placing them by the
 * rectangle passed in. Three local helpers draw a table, a curve and a wire surface; the button
 * and toggle functions choose one and give it a rectangle and colours. The helpers change the
 * painter's pen and brush without putting them back, so their callers wrap the work in save and
 * restore. Within a picture the order of calls matters, because later shapes cover earlier ones.
 */
#include "mapview/map_glyphs.h"

#include "mapview/paint_primitives.h"

#include <QPainter>
#include <QPolygon>

namespace {

using namespace mapcolour;

// A small table: a frame with two inner lines each way.
void tableGlyph(QPainter &p, const QRect &r, const QColor &ink, int lines) {
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    for (int k = 1; k <= lines; ++k) {
        // Multiplying before dividing keeps the spacing even in whole pixels: a frame 28 wide with
        // two lines gets them 9 and 18 pixels from its left.
        const int x = r.left() + r.width() * k / (lines + 1);
        const int y = r.top() + r.height() * k / (lines + 1);
        p.drawLine(x, r.top(), x, r.bottom());
        p.drawLine(r.left(), y, r.right(), y);
    }
}

// Two axes and a rising curve.
void graphGlyph(QPainter &p, const QRect &r, const QColor &ink, const QColor &curve) {
    p.setPen(ink);
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.setPen(QPen(curve, 2));
    const int w = r.width(), h = r.height();
    p.drawPolyline(QPolygon(
        {QPoint(r.left() + 2, r.bottom() - h / 5), QPoint(r.left() + w * 2 / 5, r.bottom() - h / 2),
         QPoint(r.left() + w * 3 / 5, r.top() + h / 4), QPoint(r.right() - 1, r.top() + h / 5)}));
    p.setPen(QPen(ink, 1));
}

// A tilted wire surface.
void surfaceGlyph(QPainter &p, const QRect &r, const QColor &ink, bool enabled) {
    const int w = r.width(), h = r.height();
    // u runs to the right, v to the right and up as depth, z straight up, as shares of r. Heights
    // stay within 0.2 to 0.8, so the surface lies between 0.16 and 0.79 of h above the bottom.
    auto at = [&](double u, double v, double z) {
        return QPoint(int(r.left() + w * (0.1 + 0.55 * u + 0.35 * v)),
                      int(r.bottom() - h * (0.05 + 0.3 * v + 0.55 * z)));
    };
    auto height = [](double u, double v) { return 0.2 + 0.6 * u * (0.4 + 0.6 * v); };
    const QColor fills[] = {toColor(kBlue), toColor(kGreen), toColor(kYellow), toColor(kRed)};
    int k = 0;
    // The far row (larger v) goes first so that the near row is painted over it.
    for (int j = 1; j >= 0; --j) {
        for (int i = 0; i < 2; ++i) {
            const double u0 = i / 2.0, u1 = (i + 1) / 2.0, v0 = j / 2.0, v1 = (j + 1) / 2.0;
            const QPolygon quad({at(u0, v0, height(u0, v0)), at(u1, v0, height(u1, v0)),
                                 at(u1, v1, height(u1, v1)), at(u0, v1, height(u0, v1))});
            // The 2 x 2 quads use each fill once: blue and green behind, yellow and red in front.
            p.setBrush(enabled ? fills[k++ % 4] : toColor(kLightGrey));
            p.setPen(ink);
            p.drawPolygon(quad);
        }
    }
    p.setBrush(Qt::NoBrush);
}

} // namespace

void drawButtonGlyph(QPainter &p, TabCommand code, const QRect &face, bool enabled,
                     bool sheetOnClipboard) {
    const QColor ink = enabled ? QColor(Qt::black) : toColor(kGrey);
    p.save();
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    const QRect back(face.topLeft(), QSize(face.width() * 2 / 3, face.height() * 2 / 3));
    // In a 24 x 24 face both sheets are 16 x 16, the front one 8 pixels further right and down.
    const QRect front = back.translated(face.width() / 3, face.height() / 3);
    switch (code) {
    case TabCommand::Copy:
        // Two sheets.
        p.drawRect(back);
        // Hides the back sheet's lines where the front sheet overlaps them.
        p.fillRect(front, Qt::white);
        p.drawRect(front);
        break;
    case TabCommand::CopyTable:
        tableGlyph(p, face, ink, 2);
        break;
    case TabCommand::Paste: {
        // A clipboard board; with a table on the clipboard it holds a small table.
        const QRect board = face.adjusted(1, 2, -1, 0);
        p.drawRect(board);
        // The clip, 7 x 4 pixels, comes after the board so that it covers the middle of the
        // board's top edge.
        p.fillRect(QRect(face.center().x() - 3, face.top(), 7, 4), ink);
        if (sheetOnClipboard) {
            tableGlyph(p, board.adjusted(3, 5, -3, -3), ink, 1);
        }
        break;
    }
    case TabCommand::ViewTable: {
        const QRect r(face.center() - QPoint(14, 7), QSize(28, 15));
        p.fillRect(r, Qt::white);
        tableGlyph(p, r, ink, 2);
        break;
    }
    case TabCommand::View2D: {
        const QRect r(face.center() - QPoint(14, 8), QSize(28, 16));
        graphGlyph(p, r, ink, enabled ? toColor(kRed) : ink);
        break;
    }
    case TabCommand::View3D: {
        const QRect r(face.center() - QPoint(15, 9), QSize(30, 18));
        surfaceGlyph(p, r, ink, enabled);
        break;
    }
    default:
        break;
    }
    p.restore();
}

void drawViewToggleGlyph(QPainter &p, const QRect &r, bool showsTable) {
    p.save();
    drawRaisedBox(p, r, 0xFFFFFF);
    const QRect inner = r.adjusted(2, 2, -2, -2);
    if (showsTable) {
        graphGlyph(p, inner, Qt::black, toColor(kRed));
    } else {
        tableGlyph(p, inner, Qt::black, 1);
    }
    p.restore();
}

void drawCheckGlyph(QPainter &p, const QRect &r, bool on) {
    drawSunkenBox(p, r, 0xFFFFFF);
    if (on) {
        p.save();
        p.setPen(QPen(Qt::black, 2));
        // In a 13 x 13 box at the origin the tick runs from (3, 6) down to (5, 9) and up to (9,
        // 3).
        p.drawLine(r.left() + 3, r.center().y(), r.center().x() - 1, r.bottom() - 3);
        p.drawLine(r.center().x() - 1, r.bottom() - 3, r.right() - 3, r.top() + 3);
        p.restore();
    }
}
