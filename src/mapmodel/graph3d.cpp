/*
 * Turns the current sheet and the view's angles into a finished 3D mesh, and turns mouse input
 * back into view state. computeGraph3D() takes the axes, builds a projection and one ground grid
 * per axis, fills every mesh point, and then derives the draw order, live point, labels and legend
 * steps from them. These later steps read what the earlier ones stored, so their order matters.
 * Graph3DInput does not touch the geometry: it changes the view's Graph3DState or steps the
 * document's live value, then sends a repaint and geometry notice through the document.
 */
#include "mapmodel/graph3d.h"

#include "i18n/language.h"
#include "mapmodel/tab_view.h"
#include "mapmodel/value_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStepsPerHalfTurn = 36; // angle steps of 5 degrees
constexpr int kPlotGap = 10;
// Legend panel (140) plus a gap of 10 on both sides of the plot.
constexpr int kPlotWidthInset = 160;
constexpr int kPlotHeightInset = 20;
constexpr int kBaselineGap = 10;
constexpr double kStretchFactor = 0.95;
constexpr double kStretchSnapLow = 0.94;
constexpr double kStretchSnapHigh = 1.06;
constexpr double kTopViewReach = 0.001;
constexpr int kFewSelected = 5;   // below this many selected elements each gets a label
constexpr int kBaseSource = -100; // a grid line at the base value
constexpr int kMaxQuality = 5;
constexpr int kMaxLabelMode = 3;
constexpr int kHintTopBand = 45;
constexpr int kHintPanelReach = 10;
constexpr int kHintPlotReach = 20;
constexpr double kLegendShrink = 0.2;
constexpr int kRotationHelp = 1;
constexpr int kLiveValueHelp = 2;

const QString kRpmName = QStringLiteral("RPM");

// The ground positions of one axis: grid indices low..high with their position (counts
// above the range's minimum) and the axis index their heights come from.
struct AxisGrid {
    // Grid indices can start below 0, so the accessors subtract low before indexing the vectors.
    // Entries must therefore be pushed in index order, beginning with low.
    int low = 0;
    int high = 0;
    // Range of quads along this axis. Quad i spans grid points i - 1 and i, so quad1 must be at
    // least low + 1; quad1 > quad2 means there are no quads.
    int quad1 = 0;
    int quad2 = -1;
    std::vector<double> pos;
    std::vector<int> source;
    std::vector<bool> padding;
    double at(int i) const { return pos[size_t(i - low)]; }
    int sourceOf(int i) const { return source[size_t(i - low)]; }
    bool paddingAt(int i) const { return padding[size_t(i - low)]; }
};

AxisGrid groundGrid(const CAxe &axis, const AxisRange &range, bool baseStrip) {
    AxisGrid g;
    // The same lower bound of 1 as for range1 and range2 in computeGraph3D(), so the last position
    // pushed falls on the projected end of the axis.
    const double span = std::max(1.0, double(range.max) - range.min);
    auto push = [&g](double p, int source, bool padding) {
        g.pos.push_back(p);
        g.source.push_back(source);
        g.padding.push_back(padding);
    };
    // Only the second point is not padding, so the fixed line's cells get their selection flags
    // and labels once and not at both edges of the strip. Its index 0 is also the one a live point
    // uses on a collapsed axis.
    if (axis.collapsed) {
        // One strip across the whole axis, at the fixed line's heights.
        g.low = -1;
        g.high = 0;
        push(0.0, axis.fixedIndex, true);
        push(span, axis.fixedIndex, false);
        g.quad1 = g.quad2 = 0;
        return g;
    }
    // Evenly spaced points need no padding. With 4 entries the grid is 0..3 and the quads are
    // 1..3; a single entry gives quads 1..0, that is none.
    const int n = std::max(1, axis.count);
    if (!axis.proportional) {
        g.low = 0;
        g.high = n - 1;
        for (int i = 0; i < n; ++i) {
            push(double(i) - range.min, i, false);
        }
        g.quad1 = 1;
        g.quad2 = n - 1;
        return g;
    }
    auto value = [&](int i) { return double(axis.values[size_t(i)]) - range.min; };
    // The extra points lie below 0 and at n, so indices 0..n - 1 stay equal to the axis indices.
    // The live point and the cell lookup rely on this.
    g.low = baseStrip ? -2 : -1;
    g.high = n;
    // The two strip points and entry 0 give two quads: a flat one at the base value, then an
    // upright step from the base value to the first entry's height, both at the same ground
    // position.
    if (baseStrip) {
        push(0.0, kBaseSource, true);      // from speed 0 ...
        push(value(0), kBaseSource, true); // ... up to the first speed at the base value
    } else {
        push(0.0, 0, true);
    }
    for (int i = 0; i < n; ++i) {
        push(value(i), i, false);
    }
    // Carries the last entry's height on to the end of the range, as the first point does at the
    // start when there is no base strip.
    push(span, n - 1, true);
    g.quad1 = baseStrip ? -1 : 0;
    g.quad2 = n;
    return g;
}

// Adds up the sizes of the negative parts: {0.5, -0.3, -0.2} gives 0.5. For a projection row this
// is how far a unit box reaches below its origin, as a fraction of the plot.
double negativeSum(const std::array<double, 3> &row) {
    double sum = 0.0;
    for (double v : row) {
        if (v < 0.0) {
            sum -= v;
        }
    }
    return sum;
}

// The literal is read as Latin-1, so texts passed here must stay within that character set.
QString mapText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

} // namespace

const Palette &graphPalette() {
    static const Palette palette = [] {
        const int positions[] = {0, 15, 25, 32, 40, 52, 61};
        const quint32 keys[] = {0x000055, 0x0000FF, 0x00FF00, 0xFFFF00,
                                0xCCCC00, 0xFF0000, 0xFF00FF};
        Palette p{};
        for (int k = 0; k + 1 < 7; ++k) {
            // Each blend stops short of its end key, which the next segment writes as its own
            // start. Index 20 lies halfway between blue at 15 and green at 25 and becomes
            // 0x007F7F, as the channels are cut to whole numbers.
            for (int j = positions[k]; j < positions[k + 1]; ++j) {
                const double t = double(j - positions[k]) / (positions[k + 1] - positions[k]);
                quint32 c = 0;
                for (int shift : {16, 8, 0}) {
                    const double a = (keys[k] >> shift) & 0xFF;
                    const double b = (keys[k + 1] >> shift) & 0xFF;
                    c |= quint32(int((1.0 - t) * a + t * b)) << shift;
                }
                p[size_t(j)] = c;
            }
        }
        // The loop ends at 60, so the top colour is set here. The copy at 62 keeps index + 1
        // inside the array for the highest coordinate, 61.
        p[kPaletteTop] = p[kPaletteTop + 1] = keys[6];
        return p;
    }();
    return palette;
}

double snapStretch(double widthOverHeight) {
    // The factor is applied before the test, so ratios from about 0.99 to 1.115 give exactly 1; a
    // ratio of 1.2 gives 1.14 and is kept.
    const double s = widthOverHeight * kStretchFactor;
    return (s > kStretchSnapLow && s < kStretchSnapHigh) ? 1.0 : s;
}

Projection computeProjection(int angleX, int angleXY, int angleXYZ, const TabLayout &L,
                             double range1, double rangeV, double range2) {
    Projection P;
    P.plotLeft = L.graphLeft + kLegendPanel + kPlotGap;
    P.plotWidth = std::max(1, L.width - L.graphLeft - L.graphRightMargin - kPlotWidthInset);
    P.plotHeight = std::max(1, L.height - L.graphTop - L.graphBottomMargin - kPlotHeightInset);
    const double a = angleX * kPi / kStepsPerHalfTurn;
    const double b = angleXY * kPi / kStepsPerHalfTurn;
    const double c = angleXYZ * kPi / kStepsPerHalfTurn;
    // Turns a unit vector about x, then y, then z. The order matters, since rotations do not
    // commute.
    auto rotate = [&](std::array<double, 3> v) {
        double x = v[0], y = v[1], z = v[2];
        const double y1 = std::cos(a) * y - std::sin(a) * z;
        const double z1 = std::sin(a) * y + std::cos(a) * z;
        y = y1;
        z = z1;
        const double x2 = std::cos(b) * x - std::sin(b) * z;
        const double z2 = std::sin(b) * x + std::cos(b) * z;
        x = x2;
        z = z2;
        const double x3 = std::cos(c) * x - std::sin(c) * y;
        const double y3 = std::sin(c) * x + std::cos(c) * y;
        std::array<double, 3> r{x3, y3, z};
        // Dividing by the sum of the absolute parts makes them add up to 1, so a box with sides of
        // 1 spans exactly one plot height at any angle. The sum cannot be 0, because a rotated
        // unit vector keeps its length.
        const double sum = std::abs(r[0]) + std::abs(r[1]) + std::abs(r[2]);
        for (double &e : r) {
            e /= sum;
        }
        return r;
    };
    P.rowX = rotate({1.0, 0.0, 0.0});
    P.rowY = rotate({0.0, 1.0, 0.0});
    P.rowD = rotate({0.0, 0.0, 1.0});
    const double h = P.plotHeight;
    // Shifts the origin so that the box's leftmost and lowest corners stay inside the plot. This
    // needs the rows as fractions, so it must come before they are scaled to counts below.
    P.xOffset = int(h * negativeSum(P.rowX));
    P.baseline = int(L.height - L.graphBottomMargin - kBaselineGap - h * negativeSum(P.rowY));
    // Column k belongs to axis k, so a full range in counts becomes at most one plot height. The
    // horizontal direction uses the height too; stretch then fits it to the width.
    const double scales[3] = {h / std::max(1e-9, range1), h / std::max(1e-9, rangeV),
                              h / std::max(1e-9, range2)};
    for (auto *row : {&P.rowX, &P.rowY, &P.rowD}) {
        for (int k = 0; k < 3; ++k) {
            (*row)[size_t(k)] *= scales[k];
        }
    }
    P.rowD[1] = 0.0; // depth does not depend on the value
    P.stretch = snapStretch(double(P.plotWidth) / P.plotHeight);
    return P;
}

std::array<QuadTriangle, 4> quadTriangles(const std::array<double, 4> &d) {
    enum { c00, c01, c10, c11 };
    std::array<QuadTriangle, 4> t{
        {{c10, c00, 0.0}, {c00, c01, 0.0}, {c11, c10, 0.0}, {c01, c11, 0.0}}};
    for (QuadTriangle &q : t) {
        q.depth = 0.5 * (d[size_t(q.a)] + d[size_t(q.b)]);
    }
    // A stable sort keeps T0 to T3 in order at equal depth, so the result is repeatable. Depths 4,
    // 2, 1, 0 for c00, c01, c10, c11 give edge depths 2.5, 3, 0.5, 1 and the order T2, T3, T0, T1.
    std::stable_sort(t.begin(), t.end(), [](const QuadTriangle &x, const QuadTriangle &y) {
        return x.depth < y.depth;
    });
    return t;
}

// Modes build on each other: 0 shows nothing, 1 the live point, 2 adds selection corners, small
// selections and local extremes, 3 every point that is not padding. Reads neighbour heights and
// the live indices, so the whole mesh must be filled first.
bool labelShown(const Graph3DGeometry &g, const SheetDocument &doc, int mode, int i, int j) {
    if (mode <= 0 || doc.sheet == nullptr) {
        return false;
    }
    const MeshPoint &p = g.at(i, j);
    // Tested before the mode 1 exit, so the live point keeps its label in every mode above 0.
    if (g.live && i == g.liveI && j == g.liveJ) {
        return true;
    }
    if (mode == 1 || p.padding) {
        return false;
    }
    if (mode >= kMaxLabelMode) {
        return true;
    }
    if (p.flags & kSelCorner) {
        return true;
    }
    if ((p.flags & kSelSelected) && doc.sheet->sel.count < kFewSelected) {
        return true;
    }
    // Strict local peaks and valleys against the real neighbours.
    bool higher = true;
    bool lower = true;
    int neighbours = 0;
    // Points outside the mesh and padding copies do not count, so an edge point is judged by its
    // real neighbours alone. An equal neighbour rules out both results: in 3, 5, 5 neither 5 is a
    // peak, in 3, 5, 4 the 5 is.
    auto compare = [&](int ni, int nj) {
        if (ni < g.iLow || ni > g.iHigh || nj < g.jLow || nj > g.jHigh || g.at(ni, nj).padding) {
            return;
        }
        const double h = g.at(ni, nj).height;
        ++neighbours;
        higher = higher && p.height > h;
        lower = lower && p.height < h;
    };
    if (!g.axes.horizontal->collapsed) {
        compare(i - 1, j);
        compare(i + 1, j);
    }
    if (!g.axes.curve->collapsed) {
        compare(i, j - 1);
        compare(i, j + 1);
    }
    // Without a neighbour both flags are still true, so the count keeps a lone point from passing
    // as an extreme.
    return neighbours > 0 && (higher || lower);
}

Graph3DGeometry computeGraph3D(const SheetDocument &doc, const TabView &view) {
    Graph3DGeometry g;
    g.axes = computeGraphAxes(doc, false);
    if (!g.axes.valid) {
        return g;
    }
    const CSheet &s = *doc.sheet;
    const GraphAxes &a = g.axes;
    const CAxe &V = *a.value;
    g.valid = true;
    g.area = view.layout.graphArea();
    g.range1 = std::max(1.0, double(a.h.max) - a.h.min);
    g.rangeV = std::max(1.0, double(a.v.max) - a.v.min);
    g.range2 = std::max(1.0, double(a.c.max) - a.c.min);
    g.projection = computeProjection(view.g3.angleX, view.g3.angleXY, view.g3.angleXYZ, view.layout,
                                     g.range1, g.rangeV, g.range2);
    g.colourLow = V.colourByLimits ? V.min : a.v.min;
    g.colourHigh = V.colourByLimits ? V.max : a.v.max;
    // Keeps the colour range above zero, as colourScale divides by it and the legend step falls
    // back to it.
    if (g.colourHigh <= g.colourLow) {
        g.colourHigh = g.colourLow + 1.0;
    }
    const bool baseOption = (s.options & kSheetClampBase) != 0;
    const AxisGrid gridA = groundGrid(*a.horizontal, a.h,
                                      baseOption && a.horizontalRpm && !a.horizontal->collapsed &&
                                          a.horizontal->proportional);
    const AxisGrid gridB = groundGrid(
        *a.curve, a.c, baseOption && a.curveRpm && !a.curve->collapsed && a.curve->proportional);
    g.iLow = gridA.low;
    g.iHigh = gridA.high;
    g.jLow = gridB.low;
    g.jHigh = gridB.high;
    g.quadI1 = gridA.quad1;
    g.quadI2 = gridA.quad2;
    g.quadJ1 = gridB.quad1;
    g.quadJ2 = gridB.quad2;
    // Sizes the mesh from the index bounds set just above; at() must not be used before this.
    g.points.assign(size_t(g.columns() * (g.jHigh - g.jLow + 1)), MeshPoint{});
    const double vmin = a.v.min;
    const double colourScale = kPaletteTop / (g.colourHigh - g.colourLow);
    const Projection &P = g.projection;
    for (int j = g.jLow; j <= g.jHigh; ++j) {
        for (int i = g.iLow; i <= g.iHigh; ++i) {
            MeshPoint &p = g.at(i, j);
            p.g1 = gridA.at(i);
            p.g2 = gridB.at(j);
            p.padding = gridA.paddingAt(i) || gridB.paddingAt(j);
            const int si = gridA.sourceOf(i);
            const int sj = gridB.sourceOf(j);
            // A base point on either axis takes the base value and keeps col and row at -1, with
            // no flags and no text.
            if (si == kBaseSource || sj == kBaseSource) {
                p.height = double(doc.baseValue) - vmin;
            } else {
                // When swapped, the first ground axis runs over the sheet's rows: si = 3 and sj =
                // 5 then read cell(5, 3).
                const int col = a.swapped ? sj : si;
                const int row = a.swapped ? si : sj;
                p.height = double(s.cell(col, row)) - vmin;
                p.col = col;
                p.row = row;
                // Padding points repeat a real cell's height and text but not its flags, so a
                // selected cell is marked at one mesh point only.
                if (!p.padding) {
                    p.flags = s.sel.cellFlags[size_t(cellIndex(col, row))];
                }
                p.text = V.cellText(s.cell(col, row), false);
            }
            // Adding vmin back gives the stored value, as the colour range may start elsewhere
            // than the value axis. With colours from 0 to 122 a value of 40 lands at 20; values
            // outside the limits take the end colours.
            p.colour =
                std::clamp((p.height + vmin - g.colourLow) * colourScale, 0.0, double(kPaletteTop));
            p.screen = P.project(p.g1, p.height, p.g2);
            p.depth = P.depth(p.g1, p.height, p.g2);
        }
    }
    // Axes and the order of the quads, far to near.
    g.origin = P.project(0, 0, 0);
    g.end1 = P.project(g.range1, 0, 0);
    g.endV = P.project(0, g.rangeV, 0);
    g.end2 = P.project(0, 0, g.range2);
    // Larger depth is nearer, so walking an axis in its rising direction goes from far to near. A
    // direction of -1 reverses the index list below.
    g.dirA = P.depth(g.range1, 0, 0) >= P.depth(0, 0, 0) ? 1 : -1;
    g.dirB = P.depth(0, 0, g.range2) >= P.depth(0, 0, 0) ? 1 : -1;
    g.topView = std::abs(g.endV.x() - g.origin.x()) < kTopViewReach &&
                std::abs(g.endV.y() - g.origin.y()) < kTopViewReach;
    // The ground axis with the smaller horizontal reach on screen becomes the outer loop, so quads
    // along the wider axis are drawn one after another.
    const bool outerFirst =
        std::abs(g.end1.x() - g.origin.x()) < std::abs(g.end2.x() - g.origin.x());
    auto indices = [](int lo, int hi, int dir) {
        std::vector<int> out;
        for (int k = lo; k <= hi; ++k) {
            out.push_back(k);
        }
        if (dir < 0) {
            std::reverse(out.begin(), out.end());
        }
        return out;
    };
    const std::vector<int> is = indices(g.quadI1, g.quadI2, g.dirA);
    const std::vector<int> js = indices(g.quadJ1, g.quadJ2, g.dirB);
    if (outerFirst) {
        for (int i : is) {
            for (int j : js) {
                g.order.emplace_back(i, j);
            }
        }
    } else {
        for (int j : js) {
            for (int i : is) {
                g.order.emplace_back(i, j);
            }
        }
    }
    // Later quads overwrite earlier ones, which leaves the highest draw position at each corner. A
    // point that no quad touches keeps -1.
    for (size_t q = 0; q < g.order.size(); ++q) {
        const int i = g.order[q].x();
        const int j = g.order[q].y();
        for (const QPoint &c :
             {QPoint(i - 1, j - 1), QPoint(i - 1, j), QPoint(i, j - 1), QPoint(i, j)}) {
            g.at(c.x(), c.y()).lastQuad = int(q);
        }
    }
    // The live point and the labels.
    if ((s.options & kSheetLiveTracking) && s.liveState == 1 && s.liveCol != kLiveBelow) {
        const int col = s.axisX.collapsed ? s.axisX.fixedIndex : s.liveCol;
        const int row = s.axisY.collapsed ? s.axisY.fixedIndex : s.liveRow;
        const int first = a.swapped ? row : col;
        const int second = a.swapped ? col : row;
        // These are set before the range check, so they mean something only when live is true;
        // test that flag first.
        g.liveI = a.horizontal->collapsed ? 0 : first;
        g.liveJ = a.curve->collapsed ? 0 : second;
        // Both checks are needed: the first guards the cell access, the second the mesh index.
        if (col >= 0 && row >= 0 && col < s.axisX.count && row < s.axisY.count &&
            g.liveI >= g.iLow && g.liveI <= g.iHigh && g.liveJ >= g.jLow && g.liveJ <= g.jHigh) {
            g.live = true;
            const qint32 v = s.cell(col, row);
            g.liveText = V.cellText(v, false) + (V.unit.isEmpty() ? QString() : V.unit);
            g.liveColour =
                std::clamp((double(v) - g.colourLow) * colourScale, 0.0, double(kPaletteTop));
        }
    }
    // A separate pass, because labelShown() compares neighbours that the filling loop may not have
    // reached yet and needs the live point.
    for (int j = g.jLow; j <= g.jHigh; ++j) {
        for (int i = g.iLow; i <= g.iHigh; ++i) {
            g.at(i, j).label = labelShown(g, doc, view.g3.labelMode, i, j);
        }
    }
    // Legend scale.
    const double sc = V.scale > 0.0 ? V.scale : 1.0;
    const double width = g.colourHigh - g.colourLow;
    // The grid is chosen in display units and its step is divided by the same scale to get back to
    // counts.
    const GridEntry colourGrid = gridFor(V, std::trunc(sc * width));
    g.legendStep = colourGrid[kGridLabel] / sc;
    g.legendLabelStep = computeGraphAxes(doc, true).v.grid[kGridLabel];
    // When fewer than two steps fit, the step is cut to a fifth: a width of 100 with a step of 60
    // gives 12.
    if (2.0 * g.legendStep > width) {
        g.legendStep *= kLegendShrink;
    }
    // Written as a negated test so that NaN is caught as well as zero and negative steps.
    if (!(g.legendStep > 0.0)) {
        g.legendStep = width;
    }
    return g;
}

// ---- input --------------------------------------------------------------------------------

void Graph3DInput::rebuildHint(QPoint pos) {
    Graph3DState &st = m_view.g3;
    const QRect area = m_view.layout.graphArea();
    st.hint.clear();
    // The top 45 pixels show no hint, nor does the strip from x 130 to 160 around the panel's
    // edge, which neither branch below covers.
    if (pos.y() <= area.top() + kHintTopBand) {
        return;
    }
    if (pos.x() < kLegendPanel - kHintPanelReach) {
        const QString help = mapText("Set actual value - mouse wheel");
        st.hint = (st.hintFlags & kLiveValueHelp) ? help : QStringLiteral("|") + help;
    } else if (pos.x() > kLegendPanel + kHintPlotReach) {
        const QString help =
            mapText("Rotate: drag mouse (X, XY) and wheel (XYZ)   \nGraph "
                    "quality: CTRL+mouse wheel   \nView values: SHIFT + mouse wheel");
        // While the flag is set the text stands on both sides of the bar; once it is cleared the
        // part before the bar is left empty.
        st.hint = (st.hintFlags & kRotationHelp) ? help + QLatin1Char('|') + help
                                                 : QStringLiteral("|") + help;
    }
}

bool Graph3DInput::moved(QPoint pos) {
    Graph3DState &st = m_view.g3;
    if (st.rotating) {
        // Angles are worked out from the start of the drag and not from the last event, so the
        // remainders of the whole-number division do not add up. A drag of 25 pixels to the right
        // gives 2 steps, or 10 degrees; less than 10 pixels gives none.
        const int x = TabView::wrapAngle(st.startX - (pos.y() - st.rotateStart.y()) / kDragDivisor);
        const int xy =
            TabView::wrapAngle(st.startXY + (pos.x() - st.rotateStart.x()) / kDragDivisor);
        // Small moves that stay within the same step cause no recomputation.
        if (x != st.angleX || xy != st.angleXY) {
            st.angleX = x;
            st.angleXY = xy;
            m_view.updateButtonStates();
            m_doc.ContentsChanged(kNoticeRepaint | kNoticeGeometry);
        }
        st.hintFlags &= ~kRotationHelp;
    }
    rebuildHint(pos);
    return st.rotating;
}

bool Graph3DInput::pressed(QPoint pos) {
    Graph3DState &st = m_view.g3;
    // Presses on the legend panel or outside the graph area are left to the caller and start no
    // rotation.
    if (pos.x() <= kLegendPanel || !m_view.layout.graphArea().contains(pos)) {
        return false;
    }
    st.rotating = true;
    // moved() needs the start position and both start angles together, so they are stored at the
    // same moment.
    st.rotateStart = pos;
    st.startX = st.angleX;
    st.startXY = st.angleXY;
    return true;
}

bool Graph3DInput::released(QPoint pos) {
    Q_UNUSED(pos);
    Graph3DState &st = m_view.g3;
    // Returns the state from before the reset, so a release without a drag counts as not handled.
    const bool was = st.rotating;
    st.rotating = false;
    return was;
}

bool Graph3DInput::wheel(QPoint pos, int delta) {
    Graph3DState &st = m_view.g3;
    if (!m_view.layout.graphArea().contains(pos)) {
        return false;
    }
    // Over the panel the wheel changes the document; over the surface it changes only the view.
    // Ctrl wins when Shift is held as well.
    if (pos.x() < kLegendPanel) {
        m_doc.StepLive(delta);
        st.hintFlags &= ~kLiveValueHelp;
    } else {
        if (m_view.ctrlDown) {
            st.quality = std::clamp(st.quality + delta, 0, kMaxQuality);
        } else if (m_view.shiftDown) {
            st.labelMode = std::clamp(st.labelMode + delta, 0, kMaxLabelMode);
        } else {
            // The roll wraps round, while quality and label mode stop at their ends.
            st.angleXYZ = TabView::wrapAngle(st.angleXYZ + delta);
            m_view.updateButtonStates();
        }
        st.hintFlags &= ~kRotationHelp;
    }
    // Comes after the flags are cleared so that the hint already reflects this use of the wheel.
    rebuildHint(pos);
    m_doc.ContentsChanged(kNoticeRepaint | kNoticeGeometry);
    return true;
}
