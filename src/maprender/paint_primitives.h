#pragma once
// Drawing primitives shared by the map editor's painters.
//
// Colours are kept as TColor values (0x00BBGGRR, the byte order the sheets and their
// hosts store); toColor is the one conversion to a QColor.

#include "maprender/scroll_bar.h"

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

// A scroll bar (scroll_bar.h) with its arrows, a checkered trough and the thumb: the part
// under the pointer lighter, a held arrow sunken and a held track part black.
void drawScrollBar(QPainter &p, const ScrollBarState &bar, quint32 face);
