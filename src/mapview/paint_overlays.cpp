/*
 * Draws what lies over the graphs of a sheet: a tint per cell, the figures behind that tint, and a
 * fading trail in the flat and the surface view. Each painter takes geometry that is already
 * worked out and returns before touching the painter when there is nothing to show. The tint and
 * the figures share one cell lookup and one test of whether to show. Both trails turn their points
 * into parallel lists and hand them to one drawing routine. The painter's state is saved and
 * restored around each overlay.
 */
#include "mapview/paint_overlays.h"

#include "mapview/map_painters.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kTintFloor = 0.2; // the least-visited reached cell still shows
constexpr int kFigureGap = 5;      // between a point and its figure
constexpr int kTrailWidth = 2;
constexpr int kSurfaceTrailWidth = 3; // over the coloured surface, a little stronger
constexpr int kTrailHalo = 6;         // the light line under the trail on the surface
constexpr double kTrailOldestAlpha = 0.12;
constexpr int kTrailHead = 3; // radius of the dot at the newest end

// Linear mix per channel: f = 0 gives from and f = 1 gives to. Alpha is not carried over, so the
// result is opaque. Keep f within 0 to 1, or a channel can leave the range QColor accepts.
QColor blend(const QColor &from, const QColor &to, double f) {
    return QColor(int(from.red() + (to.red() - from.red()) * f),
                  int(from.green() + (to.green() - from.green()) * f),
                  int(from.blue() + (to.blue() - from.blue()) * f));
}

// (col, row) of point i of curve k.
void cellOf(const GraphAxes &a, int point, int curve, int *col, int *row) {
    // The index is flat, row by row. If the stride were 16, index 35 would be column 3 of row 2.
    const int index = a.cellIndexOf(point, curve);
    *col = index % kRowStride;
    *row = index / kRowStride;
}

// The test on the maximum also keeps the division by it in paintGraph2DTint away from zero.
bool tintShown(const TabView &view) {
    return view.tint.shown() && view.tint.maxValue() > 0;
}

// Hits are whole counts; in other modes the value is divided by 1000 and shown to one decimal, so
// 2340 reads 2.3.
QString figureText(const CellTint &t, qint64 v) {
    return t.mode == CellTint::Hits ? QString::number(v)
                                    : QString::number(double(v) / 1000.0, 'f', 1);
}

// Pixel y of a value (stored counts) lifted as curve `curve` (fractional) of the graph.
double yOfValue(const Graph2DGeometry &g, double value, double curve) {
    const GraphAxes &a = g.axes;
    // The first curve is lifted most and the last not at all. With 4 curves and an offset of 10,
    // curve 0 rises by 30, curve 3 by 0, and a point halfway between curves 1 and 2 by 15.
    const double lift = a.kind == kGraphCurves && !a.overlaid
                            ? (a.curveCount - curve - 1) * double(a.curveOffset)
                            : 0.0;
    // Pixel y grows downward, hence the subtraction: the smallest value without lift lands on
    // plotBottom.
    return g.plotBottom - (value - a.v.min + lift) * g.vScale;
}

// The three lists run in parallel, oldest point first. joined[i] tells whether a line runs from
// point i - 1 to point i, so joined[0] is never read.
void drawFading(QPainter &p, const std::vector<QPointF> &at, const std::vector<double> &age,
                const std::vector<bool> &joined, bool halo) {
    const QColor colour = trailColour();
    p.setBrush(Qt::NoBrush);
    auto alphaOf = [&](size_t i) {
        // Opacity follows the mean age of the two ends: age 0 is opaque and age 1 leaves 0.12.
        // Ages 0.5 and 0.3 average 0.4, giving 1 - 0.88 * 0.4 = 0.648. It reads i - 1, so i must
        // be at least 1.
        return 1.0 - (1.0 - kTrailOldestAlpha) * (age[i - 1] + age[i]) / 2.0;
    };
    // On the surface a light line first, all of it, so that no part covers the line.
    for (size_t i = 1; halo && i < at.size(); ++i) {
        if (!joined[i])
            continue;
        QColor light(Qt::white);
        light.setAlphaF(float(alphaOf(i) * 0.8));
        p.setPen(QPen(light, kTrailHalo, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at[i - 1], at[i]);
    }
    for (size_t i = 1; i < at.size(); ++i) {
        if (!joined[i])
            continue;
        QColor c = colour;
        c.setAlphaF(float(alphaOf(i)));
        p.setPen(QPen(c, halo ? kSurfaceTrailWidth : kTrailWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at[i - 1], at[i]);
    }
    // The dot marks the last point even when no line leads to it, as with a trail of a single
    // point.
    if (!at.empty()) {
        p.setPen(halo ? QPen(Qt::white, 1) : Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(at.back(), kTrailHead, kTrailHead);
        p.setBrush(Qt::NoBrush);
    }
}

// The boxes written so far, found by the squares of a coarse grid they touch: with a
// figure at each of a thousand and more points, testing every box against every other is
// most of the paint.
class TakenBoxes {
public:
    // The extra square per direction covers the remainder: a width of 100 gives 100 / 32 + 1 = 4
    // columns. At least one square exists even for an empty area, so the clamping in forSquares
    // has a valid range.
    explicit TakenBoxes(const QRect &area)
        : m_area(area), m_cols(std::max(1, area.width() / kSquare + 1)),
          m_rows(std::max(1, area.height() / kSquare + 1)), m_squares(size_t(m_cols * m_rows)) {}
    // A box that lies in several squares may be tested more than once, which doesn't change the
    // answer. After the first clash the remaining tests are skipped, though the squares are still
    // walked.
    bool free(const QRect &r) const {
        bool clear = true;
        forSquares(r, [&](size_t square) {
            for (int i : m_squares[square])
                clear = clear && !m_boxes[size_t(i)].intersects(r);
        });
        return clear;
    }
    void take(const QRect &r) {
        // Read before the push, so it is the position the new box will get. Squares hold positions
        // rather than pointers, because m_boxes may move its contents as it grows.
        const int index = int(m_boxes.size());
        m_boxes.push_back(r);
        forSquares(r, [&](size_t square) { m_squares[square].push_back(index); });
    }

private:
    static constexpr int kSquare = 32;
    // Calls f for each square the rectangle touches. Parts outside the area are clamped into the
    // edge squares, the same way for free and take, so two overlapping boxes still meet in at
    // least one square. A box from 20 to 70 across touches columns 0, 1 and 2.
    template <typename F> void forSquares(const QRect &r, F f) const {
        const int c1 = std::clamp((r.left() - m_area.left()) / kSquare, 0, m_cols - 1);
        const int c2 = std::clamp((r.right() - m_area.left()) / kSquare, 0, m_cols - 1);
        const int r1 = std::clamp((r.top() - m_area.top()) / kSquare, 0, m_rows - 1);
        const int r2 = std::clamp((r.bottom() - m_area.top()) / kSquare, 0, m_rows - 1);
        for (int y = r1; y <= r2; ++y)
            for (int x = c1; x <= c2; ++x)
                f(size_t(y * m_cols + x));
    }
    QRect m_area;
    int m_cols;
    int m_rows;
    // Must stay declared after m_cols and m_rows: members are initialised in order of declaration,
    // and its size is computed from both.
    std::vector<std::vector<int>> m_squares;
    std::vector<QRect> m_boxes;
};

} // namespace

void paintGraph2DTint(QPainter &p, const SheetDocument &doc, const TabView &view,
                      const Graph2DGeometry &g) {
    if (!tintShown(view) || !g.valid || doc.sheet == nullptr)
        return;
    const GraphAxes &a = g.axes;
    const CellTint &t = view.tint;
    // Capped because g.points is indexed with these counts below.
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    if (points == 0)
        return;
    const QRect plot = g.plotRect();
    const QColor strong = tintStrongColour();
    struct Region {
        QPolygonF shape;
        QColor fill;
        // Pixel y of the cell's point, so a smaller number is higher on the screen.
        int top;
    };
    std::vector<Region> regions;
    const bool stacked = curves > 1 && !a.overlaid;
    // The stretch of point i along curve k: halfway to the neighbours, the ends reaching as
    // far out as their inner side does, inside the plot.
    auto stretch = [&](int k, int i, QPointF *left, QPointF *right) {
        // With points at x = 100, 140 and 200, the middle one stretches from 120 to 170. The first
        // reaches from 80 to 120 and the last from 170 to 230, unless the plot edge comes sooner.
        const QPointF c = g.points[size_t(k)][size_t(i)];
        *left = i > 0 ? (c + QPointF(g.points[size_t(k)][size_t(i - 1)])) / 2.0 : c;
        *right = i + 1 < points ? (c + QPointF(g.points[size_t(k)][size_t(i + 1)])) / 2.0 : c;
        // A lone point has no neighbour to measure by, so it takes the whole width at its own
        // height.
        if (points == 1) {
            *left = QPointF(plot.left(), c.y());
            *right = QPointF(plot.right(), c.y());
            return;
        }
        // Mirrors the inner side, so the right end must already be set here, as the left one must
        // be for the last point.
        if (i == 0)
            *left = QPointF(std::max<double>(plot.left(), c.x() - (right->x() - c.x())), c.y());
        if (i + 1 == points)
            *right = QPointF(std::min<double>(plot.right(), c.x() + (c.x() - left->x())), c.y());
    };
    for (int k = 0; k < curves; ++k) {
        for (int i = 0; i < points; ++i) {
            int col = 0, row = 0;
            cellOf(a, i, k, &col, &row);
            const qint64 v = t.value(col, row);
            if (v <= 0)
                continue;
            const QPointF c = g.points[size_t(k)][size_t(i)];
            QPointF left, right;
            stretch(k, i, &left, &right);
            QPolygonF shape;
            shape << left << c << right;
            if (stacked && k + 1 < curves) {
                // Down to the curve below: the band between the two is this cell's.
                QPointF belowLeft, belowRight;
                stretch(k + 1, i, &belowLeft, &belowRight);
                // The lower edge runs from right to left, so the outline goes round once instead
                // of crossing itself.
                shape << belowRight << QPointF(g.points[size_t(k + 1)][size_t(i)]) << belowLeft;
            } else {
                // No curve below, or all on one foot: the area goes down to the smallest value at
                // this curve's own lift, which is plotBottom for overlaid curves.
                const double foot = yOfValue(g, a.v.min, k);
                shape << QPointF(right.x(), foot) << QPointF(left.x(), foot);
            }
            // Half the maximum gives 0.2 + 0.8 * 0.5 = 0.6 of the strong colour, and the maximum
            // itself gives 1.
            const double f = kTintFloor + (1.0 - kTintFloor) * double(v) / double(t.maxValue());
            regions.push_back(Region{shape, blend(Qt::white, strong, f), int(c.y())});
        }
    }
    // Overlaid curves share one foot: the higher stretches first, so that a lower one
    // stays in view over them.
    if (a.overlaid)
        std::stable_sort(regions.begin(), regions.end(),
                         [](const Region &x, const Region &y) { return x.top < y.top; });
    p.save();
    p.setClipRect(plot);
    p.setPen(Qt::NoPen);
    for (const Region &r : regions) {
        p.setBrush(r.fill);
        p.drawPolygon(r.shape);
    }
    p.restore();
}

void paintGraph2DTintFigures(QPainter &p, const SheetDocument &doc, const TabView &view,
                             const Graph2DGeometry &g, const PaintStyle &style) {
    if (!tintShown(view) || !g.valid || doc.sheet == nullptr)
        return;
    const GraphAxes &a = g.axes;
    const CellTint &t = view.tint;
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    struct Figure {
        qint64 value;
        QPoint at;
    };
    std::vector<Figure> figures;
    for (int k = 0; k < curves; ++k)
        for (int i = 0; i < points; ++i) {
            int col = 0, row = 0;
            cellOf(a, i, k, &col, &row);
            if (const qint64 v = t.value(col, row); v > 0)
                figures.push_back(Figure{v, g.points[size_t(k)][size_t(i)]});
        }
    // Larger values choose their place first, so in a crowded plot it is the small ones that go
    // without. Equal values keep the order of curve and point.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure &x, const Figure &y) { return x.value > y.value; });
    const QFont small = style.font;
    const QFontMetrics fm(small);
    const int narrowest = fm.horizontalAdvance(QStringLiteral("0")) + 4;
    const QRect plot = g.plotRect();
    // Each point's own marker stays clear of figures.
    TakenBoxes taken(plot.adjusted(-kFigureGap, -kFigureGap, kFigureGap, kFigureGap));
    // All markers are entered before the first figure is placed; otherwise an early figure could
    // cover the marker of a point that comes later. Each is a square of 9 pixels centred on its
    // point.
    for (const Figure &f : figures)
        taken.take(QRect(f.at - QPoint(4, 4), QSize(9, 9)));
    p.save();
    p.setFont(small);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Figure &f : figures) {
        const int h = fm.height();
        // Above the point, else below it, else beside it.
        auto candidates = [&](int w) {
            return std::array<QRect, 4>{QRect(f.at.x() - w / 2, f.at.y() - kFigureGap - h, w, h),
                                        QRect(f.at.x() - w / 2, f.at.y() + kFigureGap, w, h),
                                        QRect(f.at.x() + kFigureGap, f.at.y() - h / 2, w, h),
                                        QRect(f.at.x() - kFigureGap - w, f.at.y() - h / 2, w, h)};
        };
        // Where not even the narrowest figure fits, its text is never made.
        const auto narrow = candidates(narrowest);
        // A wider box at the same place contains the narrow one, so where the narrow one fails the
        // full text would fail too. This saves formatting and measuring for points in crowded
        // stretches.
        if (std::none_of(narrow.begin(), narrow.end(), [&](const QRect &box) {
                return plot.contains(box) && taken.free(box.adjusted(-1, -1, 1, 1));
            }))
            continue;
        const QString text = figureText(t, f.value);
        const int w = fm.horizontalAdvance(text) + 4;
        // The first place that fits wins. If none does, the figure is left out.
        for (const QRect &box : candidates(w)) {
            if (!plot.contains(box))
                continue;
            // The margin is only tested, not entered, which leaves at least one empty pixel
            // between neighbouring figures.
            const QRect room = box.adjusted(-1, -1, 1, 1);
            if (!taken.free(room))
                continue;
            taken.take(box);
            QColor back(Qt::white);
            back.setAlpha(215);
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            p.drawRect(box);
            p.setPen(QColor(110, 50, 0));
            p.drawText(box, Qt::AlignCenter, text);
            break;
        }
    }
    p.restore();
}

void paintGraph2DTrail(QPainter &p, const SheetDocument &doc, const TabView &view,
                       const Graph2DGeometry &g) {
    if (!view.trail.shown || view.trail.points.empty() || !g.valid || doc.sheet == nullptr)
        return;
    const CSheet &s = *doc.sheet;
    const GraphAxes &a = g.axes;
    // Picks which of the two axes in a TrailAt runs horizontally; 1 - h is then the other one.
    const int h = a.swapped ? 1 : 0;
    const bool hProportional = a.horizontal->proportional;
    std::vector<QPointF> at;
    std::vector<double> age;
    std::vector<bool> joined;
    bool last = false;
    for (const TrailPoint &tp : view.trail.points) {
        const TrailAt t = trailAt(s, tp.in, doc.baseValue);
        if (!t.valid) {
            // Breaks the line instead of bridging the gap. For valid, valid, invalid, valid, three
            // points are kept with joined false, true, false.
            last = false;
            continue;
        }
        // A proportional axis is spaced by its values, any other by the position among its cells.
        const double pos = hProportional ? t.counts[h] : t.index[h];
        const double curve = a.kind == kGraphCurves ? t.index[1 - h] : 0.0;
        // The position isn't limited to the axis range, so the trail can run out of the plot; the
        // clip below cuts it there.
        at.emplace_back(g.plotLeft + (pos - a.h.min) * g.hScale, yOfValue(g, t.value, curve));
        age.push_back(tp.age);
        joined.push_back(last);
        last = true;
    }
    p.save();
    // Widened by the dot's radius, so that a dot sitting on the plot's edge is drawn whole.
    p.setClipRect(g.plotRect().adjusted(-kTrailHead, -kTrailHead, kTrailHead, kTrailHead));
    p.setRenderHint(QPainter::Antialiasing, true);
    drawFading(p, at, age, joined, false);
    p.restore();
}

void paintGraph3DTrail(QPainter &p, const SheetDocument &doc, const TabView &view,
                       const Graph3DGeometry &g) {
    if (!view.trail.shown || view.trail.points.empty() || !g.valid || doc.sheet == nullptr)
        return;
    const CSheet &s = *doc.sheet;
    const GraphAxes &a = g.axes;
    const int first = a.swapped ? 1 : 0;
    // Along a ground axis: its position on the mesh (a collapsed axis is one strip across
    // the whole range whose far edge holds the cells and the live point).
    auto ground = [&](const CAxe &axis, const AxisRange &range, double span, double counts,
                      double index) {
        if (axis.collapsed)
            return span;
        const double pos = axis.proportional ? counts : index;
        // Keeps the trail on the mesh: with a minimum of 10 and a span of 40, position 55 is held
        // at 40. The span must not be negative.
        return std::clamp(pos - range.min, 0.0, span);
    };
    std::vector<QPointF> at;
    std::vector<double> age;
    std::vector<bool> joined;
    bool last = false;
    for (const TrailPoint &tp : view.trail.points) {
        const TrailAt t = trailAt(s, tp.in, doc.baseValue);
        if (!t.valid) {
            last = false;
            continue;
        }
        const double g1 = ground(*a.horizontal, a.h, g.range1, t.counts[first], t.index[first]);
        const double g2 = ground(*a.curve, a.c, g.range2, t.counts[1 - first], t.index[1 - first]);
        // Only the ground position is held to the mesh. The height is the value above the axis
        // minimum and isn't clamped.
        at.push_back(g.projection.project(g1, t.value - a.v.min, g2));
        age.push_back(tp.age);
        joined.push_back(last);
        last = true;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    drawFading(p, at, age, joined, true);
    p.restore();
}
