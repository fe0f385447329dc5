// The 2D graph: plot background with the selected curve's band, limiter shading, grid,
// labels, axes, the live speed line, the stacked curves with their selected segments,
// points, hover marks and the rubber band.
#include "i18n/language.h"
#include "mapmodel/value_format.h"
#include "mapview/map_painters.h"
#include "mapview/paint_overlays.h"
#include "mapview/paint_primitives.h"
#include "mapview/raster.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace mapcolour;

constexpr quint32 kPlotBackground = 0xF0FBFF; // behind the curves that are not selected
constexpr quint32 kLimiterShade = 0xDDDDDD;
constexpr quint32 kLimiterShadeOthers = 0xC0D5DD;
constexpr quint32 kGridPen = 0xC0C0C0;
constexpr int kTick = 3;       // grid lines reach past the axes
constexpr int kLabelGap = 4;   // horizontal labels below the plot
constexpr int kLabelInset = 5; // value and curve labels beside the plot
constexpr int kPointSize = 6;
constexpr int kSelectedSize = 10;
constexpr int kHoverSize = 9;
constexpr int kLiveInner = 7;
constexpr int kLiveOuter = 8;
constexpr int kCurvesNoEnds = kSheetCurveNoEnds;
constexpr int kOverlaidSelectedWidth = 3;

int toInt(double v) {
    return int(v);
}

QString scaled(const CAxe &axis, qint32 stored, const NumberMarks &marks) {
    return valueText(stored, axis.scale, marks, axis.unit, true);
}

// The image the grid, the curves' segments and the points go straight into, where the
// painter draws into a 32-bit image unturned and unclipped: the graph's logical
// coordinates are scaled to the image's device pixels here. At a whole ratio they land
// on the pixels the painter draws at that ratio; at a fractional one on the nearest
// whole pixels, with lines as many pixels wide as the ratio rounds to.
class DirectPixels {
public:
    explicit DirectPixels(QPainter &p) {
        if (p.device() == nullptr || p.device()->devType() != QInternal::Image ||
            !p.transform().isIdentity() || p.hasClipping()) {
            return;
        }
        auto *image = static_cast<QImage *>(p.device());
        const qreal ratio = image->devicePixelRatio();
        if (image->depth() != 32 || ratio < 1.0) {
            return;
        }
        m_image = image;
        m_ratio = ratio;
        m_lineWidth = std::max(1, int(std::lround(ratio)));
    }
    explicit operator bool() const { return m_image != nullptr; }
    qreal ratio() const { return m_ratio; }

    // A one-pixel grid line along a row or a column, both ends included, as the painter
    // draws its one-pixel pen scaled: the scaled width, centred on the scaled line.
    void gridLine(const QLine &l, QRgb colour) const {
        const int k = m_lineWidth;
        const int lead = k / 2;
        const QRect all = m_image->rect();
        if (l.x1() == l.x2()) {
            const int y1 = device(std::min(l.y1(), l.y2())) - lead;
            const int y2 = device(std::max(l.y1(), l.y2())) + k - 1 - lead;
            for (int d = 0; d < k; ++d) {
                raster2d::columnLine(*m_image, all, device(l.x1()) - lead + d, y1, y2, colour);
            }
        } else {
            const int x1 = device(std::min(l.x1(), l.x2())) - lead;
            const int x2 = device(std::max(l.x1(), l.x2())) + k - 1 - lead;
            for (int d = 0; d < k; ++d) {
                raster2d::rowLine(*m_image, all, device(l.y1()) - lead + d, x1, x2, colour);
            }
        }
    }
    void wideLine(QPoint a, QPoint b, int width, QRgb colour) const {
        raster2d::wideLine(*m_image, m_image->rect(), device(a), device(b),
                           std::max(1, int(std::lround(width * m_ratio))), colour);
    }
    // A stamp drawn at the image's ratio, its top left corner at logical `at`.
    void stamp(const QImage &stamp, QPoint at) const {
        raster2d::stamp(*m_image, m_image->rect(), stamp, device(at));
    }

private:
    int device(int v) const { return m_ratio == 1.0 ? v : int(std::floor(v * m_ratio + 0.5)); }
    QPoint device(QPoint p) const { return QPoint(device(p.x()), device(p.y())); }

    QImage *m_image = nullptr;
    qreal m_ratio = 1.0;
    int m_lineWidth = 1;
};

// A point's rounded square drawn once, to be stamped at every point of its kind: with a
// thousand and more points, a path built and filled per point is most of the paint.
class PointStamp {
public:
    // Drawn at `ratio` device pixels per logical pixel, the image's that it is stamped on.
    PointStamp(const QColor &pen, const QColor &brush, int size, int radius, qreal ratio)
        : m_image(QSize(size + 2 * kMargin, size + 2 * kMargin) * ratio,
                  QImage::Format_ARGB32_Premultiplied),
          m_size(size) {
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter p(&m_image);
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(QRect(kMargin, kMargin, size, size), radius, radius);
    }
    // The same pixels as the square drawn at centre `c` (no antialiasing, whole pixels):
    // straight into `image` when there is one, else through the painter.
    void draw(QPainter &p, const DirectPixels &direct, QPoint c) const {
        const QPoint at(c.x() - m_size / 2 - kMargin, c.y() - m_size / 2 - kMargin);
        if (direct) {
            direct.stamp(m_image, at);
        } else {
            p.drawImage(at, m_image);
        }
    }

private:
    static constexpr int kMargin = 2; // the pen's pixels right of and below the rectangle
    QImage m_image;
    int m_size;
};

} // namespace

void paintGraph2D(QPainter &p, const SheetDocument &doc, const TabView &view,
                  const Graph2DGeometry &g, const PaintStyle &style) {
    if (!g.valid || doc.sheet == nullptr || !doc.sheet->enabled) {
        return;
    }
    const CSheet &s = *doc.sheet;
    const GraphAxes &a = g.axes;
    const CAxe &H = *a.horizontal;
    const CAxe &C = *a.curve;
    const CAxe &V = *a.value;
    const TSel &sel = s.sel;
    const NumberMarks marks = screenMarks(currentLanguage());
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    const int selected = std::clamp(view.g2.selectedCurve, 0, std::max(0, curves - 1));
    const QRect plot = g.plotRect();
    const int plotTop = g.plotTop();
    // Several curves stacked each in its own band, or overlaid on one value axis.
    const bool stacked = curves > 1 && !a.overlaid;
    p.save();
    p.setFont(style.font);
    const QFontMetrics fm(style.font);

    // Background, and the selected curve's band.
    p.fillRect(g.area, toColor(style.background));
    auto bandOfSelected = [&](int left, int right) {
        const int bottom =
            toInt(g.plotBottom -
                  std::floor((curves - selected - 1) * double(a.curveOffset) * g.vScale + 0.5 - 1));
        const int top =
            std::max(plotTop, toInt(bottom - std::floor((double(a.v.max) - a.v.min) * g.vScale)));
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    if (stacked) {
        p.fillRect(plot, toColor(kPlotBackground));
        p.fillRect(bandOfSelected(plot.left(), plot.right()), Qt::white);
    } else {
        p.fillRect(plot, Qt::white);
    }
    if (g.limiter) {
        const int x = std::max(plot.left(), g.xOf(doc.markerB));
        if (x <= plot.right()) {
            if (stacked) {
                p.fillRect(QRect(QPoint(x, plotTop), plot.bottomRight()),
                           toColor(kLimiterShadeOthers));
                p.fillRect(bandOfSelected(x, plot.right()), toColor(kLimiterShade));
            } else {
                p.fillRect(QRect(QPoint(x, plotTop), plot.bottomRight()), toColor(kLimiterShade));
            }
        }
    }

    // Where the engine ran, under the grid and the curves.
    paintGraph2DTint(p, doc, view, g);

    // Where the painter draws unscaled and unclipped into an image, the grid, the curves'
    // segments and the points go straight into its pixels: a QPainter line or stroke per
    // grid line or segment costs more than all the rest of the graph.
    const DirectPixels direct(p);

    // Grid.
    p.setPen(toColor(kGridPen));
    const double hScaleUnits = H.scale > 0.0 ? H.scale : 1.0;
    const double vScaleUnits = V.scale > 0.0 ? V.scale : 1.0;
    const double hGrid = std::max(1e-9, a.h.grid[kGridLine] / (H.proportional ? hScaleUnits : 1.0));
    const double vGrid = std::max(1e-9, a.v.grid[kGridLine] / vScaleUnits);
    constexpr int kMaxLines = 400; // a malformed grid table cannot stall the paint
    // The whole grid in one call.
    std::vector<QLine> grid;
    grid.reserve(64);
    int n = 0;
    for (double r = a.h.min; r <= a.h.max + 1e-9 && n < kMaxLines; r += hGrid, ++n) {
        const int x = toInt(std::floor((r - a.h.min) * g.hScale + 0.5) + g.plotLeft);
        grid.emplace_back(x, g.plotBottom + kTick, x, plotTop);
    }
    n = 0;
    for (double r = a.v.min; r <= a.valueTop + 1e-9 && n < kMaxLines; r += vGrid, ++n) {
        const int y = toInt(g.plotBottom - std::floor((r - a.v.min) * g.vScale + 0.5));
        grid.emplace_back(g.plotLeft - kTick, y, plot.right(), y);
    }
    if (stacked) {
        const int y = bandOfSelected(plot.left(), plot.right()).bottom();
        grid.emplace_back(g.plotLeft - kTick, y, plot.right(), y);
    }
    if (direct) {
        const QRgb rgb = toColor(kGridPen).rgb();
        for (const QLine &l : grid) {
            direct.gridLine(l, rgb);
        }
    } else {
        p.drawLines(grid.data(), int(grid.size()));
    }

    // Horizontal labels.
    p.setPen(toColor(kGrey));
    const double hLabel =
        std::max(1e-9, a.h.grid[kGridLabel] / (H.proportional ? hScaleUnits : 1.0));
    int lastRight = std::numeric_limits<int>::min();
    n = 0;
    for (double r = a.h.min; r <= a.h.max + 1e-9 && n < kMaxLines; r += hLabel, ++n) {
        QString text;
        if (H.proportional) {
            text = engineeringText(a.h.grid[kGridLabel], r * H.scale, marks);
        } else {
            const int index = std::clamp(toInt(std::floor(r + 0.5)), 0, std::max(0, H.count - 1));
            text = valueText(H.values[size_t(index)], H.scale, marks, H.unit, true);
        }
        const int x = toInt(std::floor((r - a.h.min) * g.hScale + 0.5) + g.plotLeft);
        const int w = fm.horizontalAdvance(text);
        const int left = x - w / 2;
        // A blank's width apart, so that neighbouring labels never read as one number.
        if (left > lastRight + fm.horizontalAdvance(QLatin1Char(' '))) {
            p.drawText(left, g.plotBottom + kLabelGap + fm.ascent(), text);
            lastRight = left + w;
        }
    }

    // Value labels, following the selected curve.
    const double vLabel = std::max(1e-9, a.v.grid[kGridLabel] / vScaleUnits);
    int lastY = std::numeric_limits<int>::max();
    n = 0;
    for (double r = a.v.min; r <= a.v.max + 1e-9 && n < kMaxLines; r += vLabel, ++n) {
        const int y = toInt(
            g.plotBottom -
            std::floor((r - a.v.min + (curves - selected - 1) * double(a.curveOffset)) * g.vScale +
                       0.5));
        if (y < plotTop) {
            break;
        }
        if (lastY - y <= fm.height() + 2) {
            continue;
        }
        const QString text = engineeringText(a.v.grid[kGridLabel], r * V.scale, marks) + V.unit;
        const int w = fm.horizontalAdvance(text);
        const int x = !stacked ? g.plotLeft - kLabelInset - w : plot.right() + kLabelInset;
        p.drawText(x, y - fm.height() / 2 + fm.ascent(), text);
        lastY = y;
    }

    // Axes.
    p.setPen(Qt::black);
    p.drawLine(g.plotLeft, plotTop, g.plotLeft, g.plotBottom + 1);
    p.drawLine(g.plotLeft - 1, plotTop, g.plotLeft - 1, g.plotBottom + 1);
    p.drawLine(g.plotLeft - 1, g.plotBottom, plot.right(), g.plotBottom);
    p.drawLine(g.plotLeft - 1, g.plotBottom + 1, plot.right(), g.plotBottom + 1);

    // Live speed line.
    if (const int x = liveSpeedLineX(doc, g); x != kNoSpeedLine) {
        p.setPen(toColor(kGreen));
        p.drawLine(x, plotTop, x, g.plotBottom);
    }

    // The preview of an interpolation while the pointer rests on its corner.
    const bool preview = view.interpHover && sel.rectValid && sel.col1 >= 0 && sel.row1 >= 0;
    auto pointAt = [&](int i, int k) {
        if (!preview) {
            return g.points[size_t(k)][size_t(i)];
        }
        const int index = a.cellIndexOf(i, k);
        if (!(sel.cellFlags[size_t(index)] & kSelSelected)) {
            return g.points[size_t(k)][size_t(i)];
        }
        const double v =
            double(view.preview[size_t(index)]) - a.v.min + double(curves - k - 1) * a.curveOffset;
        return QPoint(g.points[size_t(k)][size_t(i)].x(), toInt(g.plotBottom - v * g.vScale));
    };
    auto flagsAt = [&](int i, int k) { return sel.cellFlags[size_t(a.cellIndexOf(i, k))]; };

    // Curves, the selected one last so that it lies on top.
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool noEnds = (s.options & kCurvesNoEnds) != 0;
    const int axisEnd = toInt(g.plotLeft + (double(a.h.max) - a.h.min) * g.hScale);
    // Overlaid, the selected curve stands out by its weight as well as its colour.
    auto widthOf = [&](int k) {
        if (!a.overlaid) {
            return 2;
        }
        return k == selected ? kOverlaidSelectedWidth : 1;
    };
    // A curve as few polylines as its colours allow: each run of segments of one colour
    // (the curve's, or blue between marked points) is one stroke with one pen.
    QPolygon run;
    run.reserve(Graph2DGeometry::kMaxPoints + 2);
    auto drawCurve = [&](int k) {
        const QColor colour = toColor(k == selected ? kRed : kGrey);
        if (points == 0) {
            return;
        }
        const int width = widthOf(k);
        const QPen plain(colour, width);
        const QPen marked(toColor(kBlue), width);
        if (!noEnds && direct) {
            const QRgb rgb = colour.rgb();
            const QPoint first = pointAt(0, k);
            const QPoint base(g.plotLeft, g.baseY[size_t(k)]);
            const QPoint last = pointAt(points - 1, k);
            direct.wideLine(base, QPoint(first.x(), base.y()), width, rgb);
            direct.wideLine(QPoint(first.x(), base.y()), first, width, rgb);
            direct.wideLine(last, QPoint(axisEnd, last.y()), width, rgb);
        } else if (!noEnds) {
            const QPoint first = pointAt(0, k);
            p.setPen(plain);
            p.drawPolyline(QPolygon({QPoint(g.plotLeft, g.baseY[size_t(k)]),
                                     QPoint(first.x(), g.baseY[size_t(k)]), first}));
            const QPoint last = pointAt(points - 1, k);
            p.drawLine(last, QPoint(axisEnd, last.y()));
        }
        if (direct) {
            const QRgb plainRgb = colour.rgb();
            const QRgb markedRgb = toColor(kBlue).rgb();
            for (int i = 0; i + 1 < points; ++i) {
                const bool isMarked = flagsAt(i, k) != 0 && flagsAt(i + 1, k) != 0;
                direct.wideLine(pointAt(i, k), pointAt(i + 1, k), width,
                                isMarked ? markedRgb : plainRgb);
            }
            return;
        }
        int i = 0;
        while (i + 1 < points) {
            const bool isMarked = flagsAt(i, k) != 0 && flagsAt(i + 1, k) != 0;
            run.clear();
            run << pointAt(i, k);
            while (i + 1 < points && (flagsAt(i, k) != 0 && flagsAt(i + 1, k) != 0) == isMarked) {
                run << pointAt(i + 1, k);
                ++i;
            }
            p.setPen(isMarked ? marked : plain);
            p.drawPolyline(run);
        }
    };
    for (int k = 0; k < curves; ++k) {
        if (k != selected) {
            drawCurve(k);
        }
    }
    drawCurve(selected);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (a.overlaid && points > 0) {
        // Each curve named where it ends, right of the plot; the selected one first, then
        // the others where they leave room.
        std::vector<int> taken; // label centre lines drawn so far
        QFont bold = style.font;
        bold.setBold(true);
        std::vector<int> order{selected};
        for (int k = 0; k < curves; ++k) {
            if (k != selected) {
                order.push_back(k);
            }
        }
        for (int k : order) {
            const QPoint last = pointAt(points - 1, k);
            const int y = std::clamp(last.y(), plotTop, g.plotBottom);
            const bool clear = std::none_of(taken.begin(), taken.end(),
                                            [&](int t) { return std::abs(t - y) < fm.height(); });
            if (!clear) {
                continue;
            }
            taken.push_back(y);
            const QString text = scaled(C, C.values[size_t(k)], marks);
            p.setFont(k == selected ? bold : style.font);
            p.setPen(k == selected ? toColor(kRed) : QColor(Qt::black));
            p.drawText((noEnds ? last.x() : axisEnd) + kLabelInset,
                       y - fm.height() / 2 + fm.ascent(), text);
        }
        p.setFont(style.font);
    } else if (curves > 1) {
        p.setPen(Qt::black);
        for (int k = 0; k < curves; ++k) {
            const QString text = scaled(C, C.values[size_t(k)], marks);
            const int y = g.baseY[size_t(k)];
            p.drawText(g.plotLeft - kLabelInset - fm.horizontalAdvance(text),
                       y - fm.height() / 2 + fm.ascent(), text);
        }
    }

    // Points.
    auto square = [&](QPoint c, int size, int radius) {
        p.drawRoundedRect(QRect(c.x() - size / 2, c.y() - size / 2, size, size), radius, radius);
    };
    // The two plain kinds of point, stamped; a painter that scales or turns draws them
    // itself.
    // Through the painter, the stamp's pixels are the device's only at ratio 1.
    const bool stamps = p.transform().isIdentity() && !p.hasClipping() &&
                        (direct || p.device()->devicePixelRatio() == 1.0);
    const qreal stampRatio = direct ? direct.ratio() : 1.0;
    const PointStamp greyPoint(toColor(kGrey), toColor(kGrey), kPointSize, 3, stampRatio);
    const PointStamp selectedCurvePoint(toColor(kRed), toColor(kYellow), kPointSize, 3, stampRatio);
    auto plainPoint = [&](QPoint c, bool onSelectedCurve) {
        if (stamps) {
            (onSelectedCurve ? selectedCurvePoint : greyPoint).draw(p, direct, c);
            return;
        }
        p.setPen(toColor(onSelectedCurve ? kRed : kGrey));
        p.setBrush(toColor(onSelectedCurve ? kYellow : kGrey));
        square(c, kPointSize, 3);
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < curves; ++k) {
            if ((pass == 0) == (k == selected)) {
                continue;
            }
            for (int i = 0; i < points; ++i) {
                const QPoint c = pointAt(i, k);
                const quint16 f = flagsAt(i, k);
                if (f & kSelSelected) {
                    const int index = a.cellIndexOf(i, k);
                    const bool changed =
                        preview && view.preview[size_t(index)] != s.data.values[size_t(index)];
                    p.setPen(toColor(kBlue));
                    p.setBrush(changed ? toColor(kYellow)
                                       : toColor((f & kSelCorner) ? kDarkGreen : kBlue));
                    square(c, kPointSize, 3);
                    p.setBrush(Qt::NoBrush);
                    square(c, kSelectedSize, 5);
                } else {
                    plainPoint(c, k == selected);
                }
            }
            if (g.basePoint) {
                plainPoint(QPoint(g.plotLeft, g.baseY[size_t(k)]), k == selected);
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    paintGraph2DTintFigures(p, doc, view, g, style);
    paintGraph2DTrail(p, doc, view, g);
    if ((s.options & kSheetLiveTracking) && s.liveState == 1) {
        int col = s.axisX.collapsed ? s.axisX.fixedIndex : s.liveCol;
        int row = s.axisY.collapsed ? s.axisY.fixedIndex : s.liveRow;
        const int point = a.swapped ? row : col;
        const int curve = a.kind == kGraphCurves ? (a.swapped ? col : row) : 0;
        if (point >= 0 && point < points && curve >= 0 && curve < curves) {
            const QPoint c = pointAt(point, curve);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(toColor(kLive), 1));
            p.drawEllipse(QPointF(c), kLiveInner, kLiveInner);
            p.drawEllipse(QPointF(c), kLiveOuter, kLiveOuter);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }

    // Hover marks.
    const Graph2DState &st = view.g2;
    const int item = st.dragging ? st.dragItem : st.hovered;
    p.setPen(toColor(st.dragging ? kBlue : kRed));
    if (item == Graph2DState::kBasePoint && g.basePoint) {
        for (int k = 0; k < curves; ++k) {
            square(QPoint(g.plotLeft, g.baseY[size_t(k)]), kHoverSize, 0);
        }
    } else if (item >= 0) {
        const int k0 = item / kMaxColumns;
        const int i0 = item % kMaxColumns;
        for (int k = 0; k < curves; ++k) {
            for (int i = 0; i < points; ++i) {
                if (graph2DMovesWith(doc, a, i, k, i0, k0, view.shiftDown != 0,
                                     view.ctrlDown != 0)) {
                    square(pointAt(i, k), kHoverSize, 0);
                }
            }
        }
    } else if (item == Graph2DState::kLimiter && g.limiter) {
        const int x = g.xOf(doc.markerB);
        p.setPen(QPen(toColor(st.dragging ? kBlue : kRed), 2));
        p.drawLine(x, plotTop, x, g.plotBottom);
    }

    // Rubber band.
    if (st.band && (sel.bandKind & kBandInGraph)) {
        p.setPen(toColor(kRed));
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRect(QPoint(sel.anchorX, sel.anchorY), QPoint(sel.bandX, sel.bandY)).normalized());
    }
    p.restore();
}
