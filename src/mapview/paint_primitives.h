#pragma once
// Drawing primitives shared by the map editor's painters.
//
// Colours are kept as TColor values (0x00BBGGRR, the byte order the sheets and their
// hosts store); toColor is the one conversion to a QColor.

#include "mapmodel/scroll_bar.h"

#include <QColor>
#include <QRect>
#include <QtGlobal>

class QImage;
class QPainter;

QColor toColor(quint32 tcolor);

// The image's device pixels that a fill of the logical rectangle r covers, as a QPainter
// fills it on an image of `ratio` device pixels per logical pixel: the pixels whose
// centres lie inside r scaled (a centre on the left or top edge lies outside).
QRect deviceRect(const QRect &r, qreal ratio);

// Colours shared by the table and the graphs (TColor).
namespace mapcolour {
constexpr quint32 kLive = 0x44F444;    // the live operating point's marker
constexpr quint32 kPreview = 0x00AAAA; // interpolation preview
constexpr quint32 kGrey = 0x808080;
constexpr quint32 kLightGrey = 0xC0C0C0;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kBlue = 0xFF0000;
constexpr quint32 kYellow = 0x00FFFF;
constexpr quint32 kGreen = 0x00FF00;
constexpr quint32 kDarkGreen = 0x008000;
} // namespace mapcolour

// A box with a 1-pixel bevel filled with `face`: sunken has its dark edge top/left, raised
// bottom/right.
void drawSunkenBox(QPainter &p, const QRect &r, quint32 face);
void drawRaisedBox(QPainter &p, const QRect &r, quint32 face);
// Writes every second device pixel of the logical rectangle r (a checker pattern) with
// the colour, straight into the image; clipped to the image.
void ditherFill(QImage &image, const QRect &r, quint32 tcolor);
// A button's box with two-pixel edges, pressed or raised, filled with `face`.
void drawDoubleBox(QPainter &p, const QRect &r, bool pressed, quint32 face);
// Right triangles with legs of half the shorter side in the corners of r: bit 1 top-left,
// 2 top-right, 4 bottom-left, 8 bottom-right.
void drawCornerMarks(QPainter &p, const QRect &r, int corners, quint32 tcolor);
// The marker around a live value: an ellipse 3 pixels wide inside r over its shadow (the
// colour at half strength, shifted right and down).
void drawLiveEllipse(QPainter &p, const QRect &r, quint32 tcolor);

// A scroll bar (scroll_bar.h) with its arrows, a checkered trough and the thumb: the part
// under the pointer lighter, a held arrow sunken and a held track part black.
void drawScrollBar(QPainter &p, const ScrollBarState &bar, quint32 face);
