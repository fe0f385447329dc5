// The 3D surface: axes with their names, the quads (near to far into the pixels, each
// pixel set once; far to near for the references), each as four triangles filled flat,
// in a colour gradient banded where the colour changes, or as a wire frame; value
// labels, the live point, the colour legend with the live value's arrow and the angle
// read-out.
#include "i18n/language.h"
#include "mapmodel/value_format.h"
#include "mapview/map_painters.h"
#include "mapview/paint_overlays.h"
#include "mapview/paint_primitives.h"
#include "mapview/raster.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace mapcolour;

constexpr quint32 kFlatFill = 0xFF8888; // quality 1: the front of every triangle
constexpr quint32 kBackFill = 0xC0C0C0; // the back of the surface
constexpr quint32 kSelectedLabelDark = 0x440000;
constexpr quint32 kCornerLabelDark = 0x004400;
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
constexpr int kSmallestSplit = 4; // pixels

int roundPixel(double v) {
    return int(std::floor(v + 0.5));
}

// Where the graph's points (logical coordinates, as the painter takes them) fall among the
// image's pixels: the one place the surface drawn straight into the pixels meets the
// device's resolution, so that it lies under the axes and labels the painter draws scaled.
class ImagePixels {
public:
    explicit ImagePixels(qreal ratio)
        : m_ratio(ratio), m_lineWidth(std::max(1, int(std::lround(ratio)))) {}

    QPoint operator()(const QPointF &p) const {
        if (m_ratio == 1.0) {
            return QPoint(roundPixel(p.x()), roundPixel(p.y()));
        }
        return QPoint(roundPixel(p.x() * m_ratio), roundPixel(p.y() * m_ratio));
    }
    QRect rect(const QRect &r) const { return deviceRect(r, m_ratio); }
    // A length of logical pixels in device pixels (the gradient's parts are split as far
    // at every ratio: the same colour steps, drawn sharper).
    int devicePixels(int logical) const { return std::max(1, roundPixel(logical * m_ratio)); }
    // A line of one logical pixel is this many device pixels wide: side by side across
    // its run (a mostly level line is widened up and down), placed as the painter places a
    // one-pixel pen's scaled lines.
    template <class Raster> void line(Raster &raster, QPoint a, QPoint b, QRgb colour) const {
        const int from = -(m_lineWidth / 2);
        const bool level = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
        for (int d = from; d < from + m_lineWidth; ++d) {
            const QPoint step = level ? QPoint(0, d) : QPoint(d, 0);
            raster.line(a + step, b + step, colour);
        }
    }

private:
    qreal m_ratio;
    int m_lineWidth;
};

QRgb rgbOf(quint32 tcolor) {
    return toColor(tcolor).rgb();
}

QRgb paletteRgb(double coordinate) {
    // floor(coordinate + 0.5) without a library call: this runs for every part of the
    // gradient. Coordinates are clamped first, so the conversion cannot overflow.
    const double v = std::clamp(coordinate + 0.5, 0.0, double(kPaletteSize - 1));
    const int k = int(v);
    static const Palette &palette = graphPalette();
    return 0xFF000000u | palette[size_t(k)];
}

struct Vertex {
    QPointF at;
    double colour;
};

// The surface far to near, each triangle over what lies behind it: into the pixels, or as
// QPainter polygons.
class SurfacePainter {
public:
    SurfacePainter(QPainter &p, QImage &image, const Graph3DGeometry &g, SurfaceFill fill,
                   const ImagePixels &px)
        : m_p(p), m_raster(image, px.rect(g.area)), m_fill(fill), m_px(px) {}

    void triangle(const QPoint &a, const QPoint &b, const QPoint &c, QRgb colour) {
        if (m_fill == SurfaceFill::FarToNearRaster) {
            m_raster.fillTriangle(a, b, c, colour);
            return;
        }
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(QColor::fromRgb(colour));
        const QPoint points[3] = {a, b, c};
        m_p.drawPolygon(points, 3);
    }
    void line(const QPoint &a, const QPoint &b, QRgb colour) {
        if (m_fill == SurfaceFill::FarToNearRaster) {
            m_px.line(m_raster, a, b, colour);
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
        const bool split = depth > 0 && std::max(box.width(), box.height()) >= kSmallestSplit &&
                           (std::abs(std::trunc(a.colour - b.colour)) >= 1.0 ||
                            std::abs(std::trunc(b.colour - c.colour)) >= 1.0);
        // Every level is filled before its parts: where a part's rounded corner leaves a
        // crack against a neighbour that was not split, the parent's colour shows.
        triangle(m_px(a.at), m_px(b.at), m_px(c.at),
                 paletteRgb((a.colour + b.colour + c.colour) / 3.0));
        if (!split) {
            return;
        }
        auto mid = [](const Vertex &x, const Vertex &y) {
            return Vertex{(x.at + y.at) / 2.0, (x.colour + y.colour) / 2.0};
        };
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
    const ImagePixels &m_px;
};

// The surface drawn near to far into the pixels: every pixel is set once, by the nearest
// thing that covers it, and the far parts behind it cost no writes. A gradient triangle is
// filled once, each pixel in the colour of the part of the split it lies in, so there are
// no parts to fit together and no cracks between them.
class NearFirstSurface {
public:
    static constexpr int kSub = NearFirstRaster::kSub;

    struct Corner {
        QPoint at; // in kSub units
        double colour;
    };

    NearFirstSurface(QImage &image, const QRect &clip, const ImagePixels &px)
        : m_raster(image, px.rect(clip)), m_px(px),
          m_smallestSplit(px.devicePixels(kSmallestSplit) * kSub) {}

    static QPoint sub(const QPoint &pixel) { return pixel * kSub; }
    void triangle(const QPoint &a, const QPoint &b, const QPoint &c, QRgb colour) {
        m_raster.fillTriangle(sub(a), sub(b), sub(c), colour);
    }
    bool hidden(const QPoint &a, const QPoint &b, const QPoint &c) const {
        return m_raster.hidden(sub(a), sub(b), sub(c));
    }
    void line(const QPoint &a, const QPoint &b, QRgb colour) { m_px.line(m_raster, a, b, colour); }
    // The triangle in the bands of its colour: in the colour of its average coordinate,
    // split at its edges' middles while the colour changes by a palette step or more and
    // depth is left, each part in the colour of its own middle. The whole triangle is
    // filled in one pass, each pixel in the colour of the part it lies in.
    void gradient(const Corner &a, const Corner &b, const Corner &c, int depth) {
        const int w =
            std::max({a.at.x(), b.at.x(), c.at.x()}) - std::min({a.at.x(), b.at.x(), c.at.x()});
        const int h =
            std::max({a.at.y(), b.at.y(), c.at.y()}) - std::min({a.at.y(), b.at.y(), c.at.y()});
        // Parts smaller than a few pixels would only share out the same pixels.
        const BandedShading shading(a.colour, b.colour, c.colour, depth, std::max(w, h),
                                    m_smallestSplit);
        if (shading.flat()) {
            m_raster.fillTriangle(a.at, b.at, c.at, paletteRgb(shading.colourOf(0)));
        } else {
            m_raster.fillShaded(a.at, b.at, c.at, shading, paletteRgb);
        }
    }

private:
    NearFirstRaster m_raster;
    const ImagePixels &m_px;
    int m_smallestSplit; // in kSub units
};

// Text centred on a point in `ink` inside a one-pixel halo of `halo`, so that it reads on
// every colour of the surface and no grid line runs through it (unless `plain`).
void haloText(QPainter &p, const QPointF &at, const QString &text, quint32 ink, quint32 halo,
              bool plain) {
    const QFontMetrics fm(p.font());
    const int x = roundPixel(at.x()) - fm.horizontalAdvance(text) / 2;
    const int y = roundPixel(at.y()) - fm.height() / 2 + fm.ascent();
    if (!plain) {
        p.setPen(toColor(halo));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) {
                    p.drawText(x + dx, y + dy, text);
                }
            }
        }
    }
    p.setPen(toColor(ink));
    p.drawText(x, y, text);
}

// The box of an axis name centred on the axis end, moved where it can be read: inside the
// plot part of the graph area (right of the legend panel) and clear of the preset buttons.
QRect axisLabelBox(const QFontMetrics &fm, const QPointF &end, const QString &name,
                   const QRect &area, const std::vector<QRect> &avoid) {
    const int w = std::max(fm.horizontalAdvance(name) + 4, kAxisBoxMinWidth);
    QRect box(roundPixel(end.x()) - w / 2, roundPixel(end.y()) - kAxisBoxHeight / 2, w,
              kAxisBoxHeight);
    const QRect room(QPoint(std::max(area.left(), kLegendPanel) + 1, area.top() + 1),
                     area.bottomRight() - QPoint(1, 1));
    auto keepInside = [&] {
        box.moveLeft(std::clamp(box.left(), room.left(), std::max(room.left(), room.right() - w)));
        box.moveTop(std::clamp(box.top(), room.top(),
                               std::max(room.top(), room.bottom() - kAxisBoxHeight)));
    };
    keepInside();
    for (size_t tries = 0; tries < avoid.size(); ++tries) {
        const auto hit = std::find_if(avoid.begin(), avoid.end(),
                                      [&](const QRect &r) { return r.intersects(box); });
        if (hit == avoid.end()) {
            break;
        }
        box.moveLeft(hit->right() + 3);
        keepInside();
    }
    return box;
}

void axisLabel(QPainter &p, const QRect &box, const QString &name, quint32 face) {
    const QFontMetrics fm(p.font());
    p.setPen(Qt::black);
    p.setBrush(toColor(face));
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(Qt::NoBrush);
    p.drawText(box.center().x() + 1 - fm.horizontalAdvance(name) / 2, box.top() + 1 + fm.ascent(),
               name);
}

} // namespace

void paintGraph3D(QPainter &p, QImage &image, const SheetDocument &doc, const TabView &view,
                  const Graph3DGeometry &g, const PaintStyle &style, SurfaceFill fill) {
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
    };
    drawAxes(true, true, true);

    // The surface, far to near.
    QFont labelFont = style.font;
    labelFont.setPointSize(mode >= 3 ? kAllLabelsFont : kLabelFont);
    if (fill == SurfaceFill::PainterPolygons) {
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    const QRgb edgeFront = rgbOf(quality != 0 ? kWhite : kBlack);
    const QRgb flat = rgbOf(kFlatFill);
    const QRgb back = rgbOf(kBackFill);
    const int gradientDepth = quality - kFirstGradientQuality;
    // Labels go on after the whole surface, so that no later quad or edge covers them.
    std::vector<std::pair<const MeshPoint *, bool>> labels;
    auto drawLabel = [&](const MeshPoint &m, bool isLive) {
        p.setFont(labelFont);
        const QFontMetrics fm(labelFont);
        if (isLive) {
            int radius = kLiveRadius;
            if (m.label) {
                radius = std::max(kLiveRadiusMin,
                                  fm.horizontalAdvance(m.text) / 2 + fm.height() / 4 + 2);
            }
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::white);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(m.screen, radius, radius);
            p.setPen(Qt::black);
            p.setBrush(toColor(kLive));
            p.drawEllipse(m.screen, radius - 1, radius - 1);
            p.setBrush(Qt::NoBrush);
            p.setRenderHint(QPainter::Antialiasing, fill == SurfaceFill::PainterPolygons);
            if (m.label) {
                haloText(p, m.screen, m.text, kBlack, kBlack, true);
            }
            return;
        }
        const bool corner = (m.flags & kSelCorner) != 0;
        const bool selected = (m.flags & kSelSelected) != 0;
        haloText(p, m.screen, m.text,
                 corner     ? kCornerLabelDark
                 : selected ? kSelectedLabelDark
                            : kBlack,
                 kWhite, false);
    };
    // One quad: its corners, its centre and its four triangles far first.
    struct Quad {
        const MeshPoint *c[4];
        Vertex centre;
        std::array<QuadTriangle, 4> triangles;
    };
    auto quadAt = [&](size_t q) {
        const int i = g.order[q].x();
        const int j = g.order[q].y();
        Quad quad{{&g.at(i - 1, j - 1), &g.at(i - 1, j), &g.at(i, j - 1), &g.at(i, j)}, {}, {}};
        const MeshPoint *const *c = quad.c;
        const double cg1 = (c[0]->g1 + c[1]->g1 + c[2]->g1 + c[3]->g1) / 4.0;
        const double ch = (c[0]->height + c[1]->height + c[2]->height + c[3]->height) / 4.0;
        const double cg2 = (c[0]->g2 + c[1]->g2 + c[2]->g2 + c[3]->g2) / 4.0;
        quad.centre = Vertex{g.projection.project(cg1, ch, cg2),
                             (c[0]->colour + c[1]->colour + c[2]->colour + c[3]->colour) / 4.0};
        quad.triangles = quadTriangles({c[0]->depth, c[1]->depth, c[2]->depth, c[3]->depth});
        return quad;
    };
    auto edgeColour = [&](const MeshPoint &A, const MeshPoint &B) {
        QRgb edge = edgeFront;
        if ((A.flags & kSelSelected) && (B.flags & kSelSelected)) {
            edge = rgbOf(kBlue);
        }
        if ((A.flags | B.flags) & kSelCorner) {
            edge = rgbOf(kDarkGreen);
        }
        return edge;
    };
    // Where the engine ran: a triangle touching reached cells is filled in its own colour
    // blended toward the tint's strong colour by the mean share of its edge's two cells and
    // the quad's four (0: not reached, drawn as without the tint).
    const CellTint &cellTint = view.tint;
    const bool tinted = cellTint.shown() && cellTint.maxValue() > 0;
    auto shareOf = [&](const MeshPoint &m) {
        return m.col < 0 ? 0.0 : double(cellTint.value(m.col, m.row)) / cellTint.maxValue();
    };
    auto tintOf = [&](const auto &quad, const MeshPoint &A, const MeshPoint &B) {
        double all = 0.0;
        for (const MeshPoint *m : quad.c)
            all += shareOf(*m);
        const double mean = (shareOf(A) + shareOf(B) + all / 4.0) / 3.0;
        return mean > 0.0 ? 0.2 + 0.8 * mean : 0.0;
    };
    auto blendTint = [](QRgb base, double f) {
        const int sr = 235, sg = 110, sb = 30;
        return qRgb(int(qRed(base) + (sr - qRed(base)) * f),
                    int(qGreen(base) + (sg - qGreen(base)) * f),
                    int(qBlue(base) + (sb - qBlue(base)) * f));
    };
    // The fill of a front triangle in a reached cell, or 0 (no tint: drawn as without it).
    auto tintedFill = [&](const auto &quad, const MeshPoint &A, const MeshPoint &B) -> QRgb {
        const double f = tinted ? tintOf(quad, A, B) : 0.0;
        if (f <= 0.0)
            return 0;
        return blendTint(
            quality == 1 ? flat : paletteRgb((A.colour + B.colour + quad.centre.colour) / 3.0), f);
    };
    // The orientation of a triangle on the screen: below 0 its front faces the viewer.
    auto facing = [](const QPoint &pa, const QPoint &pb, const QPoint &pc) {
        return qint64(pa.x() - pc.x()) * (pb.y() - pc.y()) -
               qint64(pa.y() - pc.y()) * (pb.x() - pc.x());
    };
    // The painter scales the polygons itself; into the pixels, the points are mapped.
    const ImagePixels px(fill == SurfaceFill::PainterPolygons ? 1.0 : image.devicePixelRatio());
    if (fill == SurfaceFill::Raster) {
        // Near to far: within a quad its outline first (it lies over its triangles), then
        // its triangles near first; what a nearer quad covered is never painted again.
        NearFirstSurface near(image, g.area, px);
        for (size_t q = g.order.size(); q-- > 0;) {
            const Quad quad = quadAt(q);
            for (auto t = quad.triangles.rbegin(); t != quad.triangles.rend(); ++t) {
                const MeshPoint &A = *quad.c[t->a];
                const MeshPoint &B = *quad.c[t->b];
                near.line(px(A.screen), px(B.screen), edgeColour(A, B));
            }
            if (quality == 0) {
                continue;
            }
            const QPoint pc = px(quad.centre.at);
            for (auto t = quad.triangles.rbegin(); t != quad.triangles.rend(); ++t) {
                const MeshPoint &A = *quad.c[t->a];
                const MeshPoint &B = *quad.c[t->b];
                const QPoint pa = px(A.screen), pb = px(B.screen);
                const qint64 z = facing(pa, pb, pc);
                if (z != 0 && near.hidden(pa, pb, pc)) {
                    continue; // behind what is drawn already
                }
                if (z < 0) {
                    if (const QRgb tint = tintedFill(quad, A, B)) {
                        near.triangle(pa, pb, pc, tint);
                    } else if (quality == 1) {
                        near.triangle(pa, pb, pc, flat);
                    } else {
                        using C = NearFirstSurface::Corner;
                        near.gradient(C{NearFirstSurface::sub(pa), A.colour},
                                      C{NearFirstSurface::sub(pb), B.colour},
                                      C{NearFirstSurface::sub(pc), quad.centre.colour},
                                      gradientDepth);
                    }
                } else if (z > 0) {
                    near.triangle(pa, pb, pc, back);
                }
            }
        }
    } else {
        // Far to near, each quad's triangles and then its outline over earlier ones.
        SurfacePainter surface(p, image, g, fill, px);
        for (size_t q = 0; q < g.order.size(); ++q) {
            const Quad quad = quadAt(q);
            for (const QuadTriangle &t : quad.triangles) {
                const MeshPoint &A = *quad.c[t.a];
                const MeshPoint &B = *quad.c[t.b];
                const QPoint pa = px(A.screen), pb = px(B.screen), pc = px(quad.centre.at);
                const qint64 z = facing(pa, pb, pc);
                if (quality == 0) {
                    continue;
                }
                if (z < 0) {
                    if (const QRgb tint = tintedFill(quad, A, B)) {
                        surface.triangle(pa, pb, pc, tint);
                    } else if (quality == 1) {
                        surface.triangle(pa, pb, pc, flat);
                    } else {
                        surface.gradient(Vertex{A.screen, A.colour}, Vertex{B.screen, B.colour},
                                         quad.centre, gradientDepth);
                    }
                } else if (z > 0) {
                    surface.triangle(pa, pb, pc, back);
                }
            }
            for (const QuadTriangle &t : quad.triangles) {
                const MeshPoint &A = *quad.c[t.a];
                const MeshPoint &B = *quad.c[t.b];
                surface.line(px(A.screen), px(B.screen), edgeColour(A, B));
            }
        }
    }
    // The labels in the order of the last quad that touches each point.
    for (size_t q = 0; q < g.order.size(); ++q) {
        const int i = g.order[q].x();
        const int j = g.order[q].y();
        const MeshPoint *c[4] = {&g.at(i - 1, j - 1), &g.at(i - 1, j), &g.at(i, j - 1),
                                 &g.at(i, j)};
        for (const MeshPoint *m : c) {
            if (m->lastQuad != int(q)) {
                continue;
            }
            const bool isLive = g.live && m == &g.at(g.liveI, g.liveJ);
            if (m->label || isLive) {
                labels.emplace_back(m, isLive);
            }
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(style.font);
    // The engine's last seconds over the surface, under the labels.
    paintGraph3DTrail(p, doc, view, g);
    // The axes in front of the surface again.
    drawAxes(g.dirB == -1 || g.topView, g.dirB == -1 || g.topView, g.dirA == -1 || g.topView);
    if (fill == SurfaceFill::PainterPolygons) {
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    // Nearest first; a label that would run into one already drawn is left out (its
    // neighbour would make both unreadable), except the live point's.
    p.setFont(labelFont);
    const QFontMetrics labelMetrics(labelFont);
    std::vector<QRect> drawn;
    drawn.reserve(labels.size());
    std::stable_partition(labels.begin(), labels.end(),
                          [](const std::pair<const MeshPoint *, bool> &l) { return l.second; });
    std::reverse(labels.begin() + (labels.empty() || !labels.front().second ? 0 : 1), labels.end());
    for (const auto &[m, isLive] : labels) {
        const int w = labelMetrics.horizontalAdvance(m->text);
        const QRect box(roundPixel(m->screen.x()) - w / 2 - 1,
                        roundPixel(m->screen.y()) - labelMetrics.height() / 2 - 1, w + 2,
                        labelMetrics.height() + 2);
        if (!isLive && std::any_of(drawn.begin(), drawn.end(),
                                   [&](const QRect &r) { return r.intersects(box); })) {
            continue;
        }
        drawn.push_back(box);
        drawLabel(*m, isLive);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(style.font);
    // Every axis keeps its name in view, on top of the surface, whatever the angles.
    std::vector<QRect> presets;
    for (const TabButton &b : view.buttons) {
        if (b.code == TabCommand::TopView || b.code == TabCommand::Iso1View ||
            b.code == TabCommand::Iso2View) {
            presets.push_back(b.rect.adjusted(-1, -1, 1, 1));
        }
    }
    {
        const QFontMetrics nameMetrics(style.font);
        const struct {
            QPointF end;
            QString name;
        } names[] = {{g.end1, lookupText(kTableMapEditor, a.horizontal->name)},
                     {g.endV, lookupText(kTableMapEditor, V.name)},
                     {g.end2, lookupText(kTableMapEditor, a.curve->name)}};
        for (const auto &n : names) {
            axisLabel(p, axisLabelBox(nameMetrics, n.end, n.name, g.area, presets), n.name,
                      style.background);
        }
    }
    p.setClipping(false); // the legend's lowest label reaches below the graph area

    // Legend.
    const QRect area = g.area;
    const int barLeft = area.left() + kLegendLeft;
    const int barRight = area.left() + kLegendRight;
    const int bottom = view.layout.height - view.layout.graphBottomMargin;
    const int top = area.top() + kLegendTop;
    const double barH = bottom - top;
    for (int k = 0; k < kPaletteTop; ++k) {
        const int y1 = int(bottom - barH * k / kPaletteTop);
        const int y2 = int(bottom - barH * (k + 1) / kPaletteTop);
        p.fillRect(QRect(QPoint(barLeft, y2), QPoint(barRight, y1)),
                   QColor::fromRgb(graphPalette()[size_t(k)]));
    }
    const QFontMetrics fm(style.font);
    const NumberMarks marks = screenMarks(currentLanguage());
    const double width = g.colourHigh - g.colourLow;
    int lastY = std::numeric_limits<int>::max();
    constexpr int kMaxLines = 200;
    int n = 0;
    for (double v = g.colourLow; v <= g.colourHigh + 1e-9 && n < kMaxLines;
         v += g.legendStep, ++n) {
        const int y = bottom - int(std::floor((v - g.colourLow) * barH / width + 0.5));
        p.setPen(toColor(kGrey));
        p.drawLine(barLeft, y, barRight, y);
        if (lastY - y > fm.height() + 2) {
            const QString text = engineeringText(g.legendLabelStep, v * V.scale, marks) + V.unit;
            p.setPen(Qt::black);
            p.drawText(barLeft - 5 - fm.horizontalAdvance(text), y - fm.height() / 2 + fm.ascent(),
                       text);
            lastY = y;
        }
    }
    if (g.live) {
        const int y = bottom - int(std::floor(g.liveColour * barH / kPaletteTop + 0.5));
        const int tw = fm.horizontalAdvance(g.liveText);
        const int mid = (barLeft + barRight) / 2;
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
    // It stays inside the legend panel (a copy of the graph leaves the panel out).
    const QRect panel(QPoint(area.left(), area.top()), QPoint(kLegendPanel - 1, area.bottom()));
    QFont readoutFont = style.font;
    QFontMetrics rfm(readoutFont);
    while (rfm.horizontalAdvance(readout) > panel.width() - 4 && readoutFont.pointSize() > 6) {
        readoutFont.setPointSize(readoutFont.pointSize() - 1);
        rfm = QFontMetrics(readoutFont);
    }
    p.setFont(readoutFont);
    p.setClipRect(panel);
    p.setPen(Qt::black);
    p.drawText(panel.left() + (panel.width() - rfm.horizontalAdvance(readout)) / 2,
               area.top() + kReadoutTop + rfm.ascent(), readout);
    p.setClipping(false);
    p.restore();
}
