#pragma once
// Drawing primitives shared by the map editor's painters.
//
// Colours are kept as TColor values (0x00BBGGRR, the byte order the sheets and their
// hosts store); toColor is the one conversion to a QColor.

#include <QColor>
#include <QRect>
#include <QtGlobal>

class QImage;
class QPainter;

QColor toColor(quint32 tcolor);

// A box with a 1-pixel bevel filled with `face`: sunken has its dark edge top/left, raised
// bottom/right.
void drawSunkenBox(QPainter &p, const QRect &r, quint32 face);
void drawRaisedBox(QPainter &p, const QRect &r, quint32 face);
// Writes every second pixel of r (a checker pattern) with the colour, straight into the
// image; clipped to the image.
void ditherFill(QImage &image, const QRect &r, quint32 tcolor);
// Small triangles in the corners of r: bit 1 top-left, 2 top-right, 4 bottom-left,
// 8 bottom-right.
void drawCornerMarks(QPainter &p, const QRect &r, int corners, quint32 tcolor);
// The marker around a live value: an ellipse outline 2 pixels wide inside r.
void drawLiveEllipse(QPainter &p, const QRect &r, quint32 tcolor);

// A scroll bar's parts: an arrow box at each end (as long as the bar is thick), the track
// between them and the thumb inside the track, sized by page / total.
struct ScrollBarParts {
    QRect start;
    QRect end;
    QRect track;
    QRect thumb;
};
ScrollBarParts scrollBarParts(const QRect &bar, bool horizontal, int total, int page, int position);
// Position for a thumb dragged by `moved` pixels from where it was at `startPosition`.
int scrollBarDragPosition(const ScrollBarParts &parts, bool horizontal, int total, int page,
                          int startPosition, int moved);
void drawScrollBar(QPainter &p, const ScrollBarParts &parts, bool horizontal, quint32 face);
