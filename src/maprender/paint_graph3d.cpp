// The 3D surface: axes with their names, the quads far to near, each as four triangles
// filled flat, in a colour gradient subdivided where the colour changes, or as a wire
// frame; value labels, the live point, the colour legend with the live value's arrow and
// the angle read-out.
#include "i18n/language.h"
#include "maprender/map_painters.h"
#include "maprender/paint_primitives.h"
#include "maprender/raster.h"
#include "maprender/value_format.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using namespace mapcolour;

// The constants down to the label colours are TColor values, so the low byte is red: 0xFF8888 has
// red 0x88, green 0x88 and blue 0xFF and shows as a light blue. They must pass through rgbOf or
// toColor before they reach Qt.
constexpr quint32 kFlatFill = 0xFF8888; // quality 1: the front of every triangle
constexpr quint32 kBackFill = 0xC0C0C0; // the back of the surface
constexpr quint32 kSelectedLabelDark = 0x440000;
constexpr quint32 kSelectedLabelLight = 0xDD0000;
constexpr quint32 kCornerLabelDark = 0x004400;
constexpr quint32 kCornerLabelLight = 0x00DD00;
constexpr int kAxisBoxMinWidth = 32;
constexpr int kAxisBoxHeight = 16;
constexpr int kLabelFont = 9;
constexpr int kAllLabelsFont = 7;
constexpr int kLiveRadius = 6;
constexpr int kLiveRadiusMin = 7;
constexpr int kLegendLeft = 30;
constexpr int kLegendRight = 90;
constexpr int kLegendTop = 45;
constexpr int kReadoutTop = 25;
constexpr int kDegreesPerStep = 5;
constexpr int kFirstGradientQuality = 2;
// Compared with the longer side of a triangle's bounding box, so a long thin triangle can still be
// split.
constexpr double kSmallestSplit = 4.0; // pixels

// Adding a half and taking the floor sends halves upwards on both sides of zero: 2.5 becomes 3 and
// -2.5 becomes -2. Points left of or above the origin therefore round in the same direction as all
// others, and shared corners land on one pixel.
int roundPixel(double v) {
    return int(std::floor(v + 0.5));
}

QPoint pixel(const QPointF &p) {
    return QPoint(roundPixel(p.x()), roundPixel(p.y()));
}

// QColor::rgb returns 0xAARRGGBB with full alpha, the reverse of TColor's red and blue order.
QRgb rgbOf(quint32 tcolor) {
    return toColor(tcolor).rgb();
}

// Rounds a palette coordinate to the nearest entry and clamps it: 12.4 gives entry 12, 12.5 gives
// 13, and anything below 0 gives entry 0. The palette entries are already in QRgb order, so they
// are combined with the alpha byte directly and must not go through toColor.
QRgb paletteRgb(double coordinate) {
    const int k = std::clamp(int(std::floor(coordinate + 0.5)), 0, kPaletteSize - 1);
    return 0xFF000000u | graphPalette()[size_t(k)];
}

// A corner of a gradient triangle. The position stays in floating point so that repeated halving
// does not pile up rounding errors, and colour is a palette coordinate that can be averaged, not
// an RGB value.
struct Vertex {
    QPointF at;
    double colour;
};

// Sends triangles and lines either to the Raster, which writes to the image, or to the QPainter.
// Raster drawing bypasses the painter's pen, brush, clip and hints, so the graph area is handed to
// it separately. Both routes have to end in the same picture for the drawing order to hold.
class SurfacePainter {
public:
    SurfacePainter(QPainter &p, QImage &image, const Graph3DGeometry &g, SurfaceFill fill)
        : m_p(p), m_raster(image, g.area), m_fill(fill) {}

    void triangle(const QPoint &a, const QPoint &b, const QPoint &c, QRgb colour) {
        if (m_fill == SurfaceFill::Raster) {
            m_raster.fillTriangle(a, b, c, colour);
            return;
        }
        // Without a pen the polygon gets no border, which would otherwise appear as lines between
        // the parts of a gradient.
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(QColor::fromRgb(colour));
        const QPoint points[3] = {a, b, c};
        m_p.drawPolygon(points, 3);
    }
    void line(const QPoint &a, const QPoint &b, QRgb colour) {
        if (m_fill == SurfaceFill::Raster) {
            m_raster.line(a, b, colour);
            return;
        }
        m_p.setPen(QColor::fromRgb(colour));
        m_p.drawLine(a, b);
    }
    // A triangle in the colour of its average coordinate, split at its edges' middles
    // while the colour changes by a palette step or more and depth is left.
    void gradient(const Vertex &a, const Vertex &b, const Vertex &c, int depth) {
        // Parts smaller than a few pixels would only repaint the same pixels.
        const QRectF box = QRectF(a.at, b.at).normalized().united(QRectF(c.at, c.at));
        // The differences are truncated, so less than one whole palette step counts as no change:
        // 10.0 against 10.9 gives 0, while 10.0 against 11.0 gives 1 and asks for a split. The
        // size limit ends the recursion early on small triangles even if depth is left.
        const bool split = depth > 0 && std::max(box.width(), box.height()) >= kSmallestSplit &&
                           (std::abs(std::trunc(a.colour - b.colour)) >= 1.0 ||
                            std::abs(std::trunc(b.colour - c.colour)) >= 1.0);
        // Every level is filled before its parts: where a part's rounded corner leaves a
        // crack against a neighbour that was not split, the parent's colour shows.
        triangle(pixel(a.at), pixel(b.at), pixel(c.at),
                 paletteRgb((a.colour + b.colour + c.colour) / 3.0));
        if (!split) {
            return;
        }
        auto mid = [](const Vertex &x, const Vertex &y) {
            return Vertex{(x.at + y.at) / 2.0, (x.colour + y.colour) / 2.0};
        };
        // The three middles cut the triangle into one part at each corner and one in the centre,
        // all with the parent's winding. One level costs up to 5 fills (1 + 4) and two levels up
        // to 21 (1 + 4 + 16), so each extra step of depth is about four times the work.
        const Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        gradient(a, ab, ca, depth - 1);
        gradient(ab, b, bc, depth - 1);
        gradient(ca, bc, c, depth - 1);
        gradient(ab, bc, ca, depth - 1);
    }

private:
    QPainter &m_p;
    Raster m_raster;
    SurfaceFill m_fill;
};

// Text centred on a point, drawn in a dark colour and again one pixel up and left in a
// light one (unless `plain`).
void shadowedText(QPainter &p, const QPointF &at, const QString &text, quint32 dark, quint32 light,
                  bool plain) {
    const QFontMetrics fm(p.font());
    const int x = roundPixel(at.x()) - fm.horizontalAdvance(text) / 2;
    // drawText expects the baseline, so the ascent is added to the top of the centred text. With a
    // height of 14, an ascent of 11 and a centre at 100 the baseline is 100 - 7 + 11 = 104.
    const int y = roundPixel(at.y()) - fm.height() / 2 + fm.ascent();
    p.setPen(toColor(dark));
    p.drawText(x, y, text);
    if (!plain) {
        p.setPen(toColor(light));
        p.drawText(x - 1, y - 1, text);
    }
}

void axisLabel(QPainter &p, const QPointF &end, const QString &name, quint32 face) {
    const QFontMetrics fm(p.font());
    const int tw = fm.horizontalAdvance(name);
    // Leaves two pixels on either side of the name but never goes below the minimum: a name 40
    // wide gets a box of 44, one 20 wide gets 32.
    const int w = std::max(tw + 4, kAxisBoxMinWidth);
    const QRect box(roundPixel(end.x()) - w / 2, roundPixel(end.y()) - kAxisBoxHeight / 2, w,
                    kAxisBoxHeight);
    p.setPen(Qt::black);
    p.setBrush(toColor(face));
    p.drawRoundedRect(box, 2, 2);
    // The brush is cleared because later shapes drawn with the same painter would otherwise be
    // filled with the box's face.
    p.setBrush(Qt::NoBrush);
    p.drawText(roundPixel(end.x()) - tw / 2, roundPixel(end.y()) - 7 + fm.ascent(), name);
}

} // namespace

void paintGraph3D(QPainter &p, QImage &image, const SheetDocument &doc, const TabView &view,
                  const Graph3DGeometry &g, const PaintStyle &style, SurfaceFill fill) {
    // Returns before the painter is saved or touched. The axis pointers in g.axes are dereferenced
    // right below, so this check has to stay ahead of them.
    if (!g.valid || doc.sheet == nullptr || !doc.sheet->enabled) {
        return;
    }
    const GraphAxes &a = g.axes;
    const CAxe &V = *a.value;
    const int quality = view.g3.quality;
    const int mode = view.g3.labelMode;
    p.save();
    p.setFont(style.font);
    p.setClipRect(g.area);
    p.fillRect(g.area, toColor(style.background));

    // Lines come before the name boxes, so that a box covers the end of its own axis and of the
    // others drawn in the same call. The function runs once before the surface and once after it
    // for the axes lying in front.
    auto drawAxes = [&](bool first, bool value, bool second) {
        p.setPen(Qt::black);
        if (first) {
            p.drawLine(g.origin, g.end1);
        }
        if (value) {
            p.drawLine(g.origin, g.endV);
        }
        if (second) {
            p.drawLine(g.origin, g.end2);
        }
        if (first) {
            axisLabel(p, g.end1, lookupText(kTableMapEditor, a.horizontal->name), style.background);
        }
        if (value) {
            axisLabel(p, g.endV, lookupText(kTableMapEditor, V.name), style.background);
        }
        if (second) {
            axisLabel(p, g.end2, lookupText(kTableMapEditor, a.curve->name), style.background);
        }
    };
    drawAxes(true, true, true);

    // The surface, far to near.
    QFont labelFont = style.font;
    // Label modes from 3 upwards use the smaller font.
    labelFont.setPointSize(mode >= 3 ? kAllLabelsFont : kLabelFont);
    if (fill == SurfaceFill::PainterPolygons) {
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    SurfacePainter surface(p, image, g, fill);
    // With quality 0 nothing is filled, so the edges are black against the background; on a filled
    // surface they are white.
    const QRgb edgeFront = rgbOf(quality != 0 ? kWhite : kBlack);
    const QRgb flat = rgbOf(kFlatFill);
    const QRgb back = rgbOf(kBackFill);
    // Quality 2 gives depth 0, one fill per triangle, and quality 3 gives depth 1. The value is
    // negative for qualities 0 and 1, which never reach the gradient call.
    const int gradientDepth = quality - kFirstGradientQuality;
    auto drawLabel = [&](const MeshPoint &m, bool isLive) {
        p.setFont(labelFont);
        const QFontMetrics fm(labelFont);
        if (isLive) {
            int radius = kLiveRadius;
            // The disc grows to hold its text: a text 30 wide in a font 16 high gives 15 + 4 + 2 =
            // 21. Short texts fall back to the minimum, and a live point without a label keeps the
            // plain radius.
            if (m.label) {
                radius = std::max(kLiveRadiusMin,
                                  fm.horizontalAdvance(m.text) / 2 + fm.height() / 4 + 2);
            }
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::white);
            p.setBrush(Qt::NoBrush);
            // The white ring is one pixel larger than the black-edged disc drawn over it, which
            // keeps the marker visible on dark parts of the surface.
            p.drawEllipse(m.screen, radius, radius);
            p.setPen(Qt::black);
            p.setBrush(toColor(kLive));
            p.drawEllipse(m.screen, radius - 1, radius - 1);
            p.setBrush(Qt::NoBrush);
            // The marker needs smooth edges in both fill modes. The hint goes back to what the
            // mode uses, because the next quad is drawn right after this label.
            p.setRenderHint(QPainter::Antialiasing, fill == SurfaceFill::PainterPolygons);
            if (m.label) {
                shadowedText(p, m.screen, m.text, kBlack, kBlack, true);
            }
            return;
        }
        // A point can carry both flags; the corner colours are tested first and win.
        const bool corner = (m.flags & kSelCorner) != 0;
        const bool selected = (m.flags & kSelSelected) != 0;
        shadowedText(p, m.screen, m.text,
                     corner     ? kCornerLabelDark
                     : selected ? kSelectedLabelDark
                                : kBlack,
                     corner     ? kCornerLabelLight
                     : selected ? kSelectedLabelLight
                                : kWhite,
                     false);
    };
    // Labels are drawn inside this loop rather than after it, so nearer quads can hide the labels
    // of points behind them.
    for (size_t q = 0; q < g.order.size(); ++q) {
        const int i = g.order[q].x();
        const int j = g.order[q].y();
        // An entry of the order names the quad's higher corner, so i and j must be at least 1. The
        // sequence of the four corners matters: depths repeats it, and the a and b of each
        // QuadTriangle index into it.
        const MeshPoint *c[4] = {&g.at(i - 1, j - 1), &g.at(i - 1, j), &g.at(i, j - 1),
                                 &g.at(i, j)};
        const double cg1 = (c[0]->g1 + c[1]->g1 + c[2]->g1 + c[3]->g1) / 4.0;
        const double ch = (c[0]->height + c[1]->height + c[2]->height + c[3]->height) / 4.0;
        const double cg2 = (c[0]->g2 + c[1]->g2 + c[2]->g2 + c[3]->g2) / 4.0;
        // The centre is averaged before projection, so it is the picture of the quad's mean point
        // and not the mean of four screen points. All four triangles share it as their third
        // corner.
        const Vertex centre{g.projection.project(cg1, ch, cg2),
                            (c[0]->colour + c[1]->colour + c[2]->colour + c[3]->colour) / 4.0};
        const std::array<double, 4> depths{c[0]->depth, c[1]->depth, c[2]->depth, c[3]->depth};
        // The four triangles far to near, then the quad's outline over them: a thin quad's
        // triangles would otherwise cover pieces of its own edges.
        const std::array<QuadTriangle, 4> triangles = quadTriangles(depths);
        for (const QuadTriangle &t : triangles) {
            const MeshPoint &A = *c[t.a];
            const MeshPoint &B = *c[t.b];
            const QPoint pa = pixel(A.screen), pb = pixel(B.screen), pc = pixel(centre.at);
            // The cross product of the two sides leaving the centre, whose sign tells the winding
            // on screen. With the centre at (0,0), A at (0,10) and B at (10,0) it is 0 - 100 =
            // -100, the front; swapping A and B gives +100, the back. Zero means the triangle has
            // collapsed to a line and nothing is filled. The products are formed in 64 bits.
            const qint64 z = qint64(pa.x() - pc.x()) * (pb.y() - pc.y()) -
                             qint64(pa.y() - pc.y()) * (pb.x() - pc.x());
            if (quality == 0) {
                continue;
            }
            if (z < 0) {
                if (quality == 1) {
                    surface.triangle(pa, pb, pc, flat);
                } else {
                    surface.gradient(Vertex{A.screen, A.colour}, Vertex{B.screen, B.colour}, centre,
                                     gradientDepth);
                }
            } else if (z > 0) {
                surface.triangle(pa, pb, pc, back);
            }
        }
        // Draws just the side from A to B of each triangle, leaving out the lines to the centre,
        // so the quad appears undivided. This loop runs for quality 0 too, where it makes up the
        // whole wire frame.
        for (const QuadTriangle &t : triangles) {
            const MeshPoint &A = *c[t.a];
            const MeshPoint &B = *c[t.b];
            QRgb edge = edgeFront;
            // An edge turns blue only when both ends are selected, but one corner point is enough
            // for dark green, which is tested later and replaces the blue.
            if ((A.flags & kSelSelected) && (B.flags & kSelSelected)) {
                edge = rgbOf(kBlue);
            }
            if ((A.flags | B.flags) & kSelCorner) {
                edge = rgbOf(kDarkGreen);
            }
            surface.line(pixel(A.screen), pixel(B.screen), edge);
        }
        for (const MeshPoint *m : c) {
            // A point belongs to up to four quads. Its label waits for the last of them in drawing
            // order, since an earlier one would be painted over by the neighbours.
            if (m->lastQuad != int(q)) {
                continue;
            }
            // Compares addresses, which works because g.at refers to the stored mesh point. The
            // live point gets its marker even when it has no label.
            const bool isLive = g.live && m == &g.at(g.liveI, g.liveJ);
            if (m->label || isLive) {
                drawLabel(*m, isLive);
            }
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(style.font);
    // The axes in front of the surface again.
    drawAxes(g.dirB == -1 || g.topView, g.dirB == -1 || g.topView, g.dirA == -1 || g.topView);
    p.setClipping(false); // the legend's lowest label reaches below the graph area

    // Legend.
    const QRect area = g.area;
    const int barLeft = area.left() + kLegendLeft;
    const int barRight = area.left() + kLegendRight;
    const int bottom = view.layout.height - view.layout.graphBottomMargin;
    const int top = area.top() + kLegendTop;
    const double barH = bottom - top;
    for (int k = 0; k < kPaletteTop; ++k) {
        // Band k ends where band k + 1 begins, and both edges come from the same formula, so
        // rounding leaves no gap. QRect built from two points includes both, so neighbours share
        // one row of pixels.
        const int y1 = int(bottom - barH * k / kPaletteTop);
        const int y2 = int(bottom - barH * (k + 1) / kPaletteTop);
        p.fillRect(QRect(QPoint(barLeft, y2), QPoint(barRight, y1)),
                   QColor::fromRgb(graphPalette()[size_t(k)]));
    }
    const QFontMetrics fm(style.font);
    const NumberMarks marks = screenMarks(currentLanguage());
    const double width = g.colourHigh - g.colourLow;
    // Starts at the largest int so that the first label passes the distance test below.
    int lastY = std::numeric_limits<int>::max();
    constexpr int kMaxLines = 200;
    int n = 0;
    // The small tolerance keeps the top line when the steps add up to slightly too much: 0.1 added
    // three times exceeds 0.3 by a rounding error. The counter bounds the loop however small the
    // step is.
    for (double v = g.colourLow; v <= g.colourHigh + 1e-9 && n < kMaxLines;
         v += g.legendStep, ++n) {
        const int y = bottom - int(std::floor((v - g.colourLow) * barH / width + 0.5));
        p.setPen(toColor(kGrey));
        p.drawLine(barLeft, y, barRight, y);
        // Each step gets its grey line, but a label needs room above the previous one. With a font
        // height of 14 and the last label at y 200, the next is written once y is below 184.
        if (lastY - y > fm.height() + 2) {
            const QString text = engineeringText(g.legendLabelStep, v * V.scale, marks) + V.unit;
            p.setPen(Qt::black);
            p.drawText(barLeft - 5 - fm.horizontalAdvance(text), y - fm.height() / 2 + fm.ascent(),
                       text);
            lastY = y;
        }
    }
    if (g.live) {
        // The live position is a palette coordinate and is scaled by kPaletteTop, whereas the
        // lines above are scaled by the value range.
        const int y = bottom - int(std::floor(g.liveColour * barH / kPaletteTop + 0.5));
        const int tw = fm.horizontalAdvance(g.liveText);
        const int mid = (barLeft + barRight) / 2;
        // The white box covers the right half of the bar as well as the text's place, so the
        // stripe must be drawn after it. The stripe is six rows high, from y - 3 to y + 2.
        p.fillRect(QRect(QPoint(mid, y - 8), QPoint(barRight + tw + 20, y + 8)), Qt::white);
        p.setPen(toColor(kLive));
        for (int k = -3; k < 3; ++k) {
            p.drawLine(barLeft, y + k, barRight, y + k);
        }
        p.setPen(Qt::black);
        p.drawLine(barRight + 2, y, barRight + 8, y);
        p.drawLine(barRight + 2, y + 1, barRight + 8, y + 1);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(barRight, y), QPoint(barRight + 4, y - 3),
                                QPoint(barRight + 4, y + 4), QPoint(barRight, y + 1)}));
        p.setBrush(Qt::NoBrush);
        p.drawText(barRight + 10, y - fm.height() / 2 + fm.ascent(), g.liveText);
    }

    // Angle read-out.
    const QString readout = QStringLiteral("X:%1\u00B0  XY:%2\u00B0  XYZ:%3\u00B0")
                                .arg(view.g3.angleX * kDegreesPerStep)
                                .arg(view.g3.angleXY * kDegreesPerStep)
                                .arg(view.g3.angleXYZ * kDegreesPerStep);
    p.setPen(Qt::black);
    p.drawText(area.left() + (kLegendPanel - fm.horizontalAdvance(readout)) / 2,
               area.top() + kReadoutTop + fm.ascent(), readout);
    // Gives the caller back its font, clip, pen, brush and hints as they were before the save.
    p.restore();
}
