/*
 * Turns the current sheet into the pixel geometry of a 2D curve graph and turns pointer input on
 * that graph back into edits of the sheet. computeGraph2D maps the values to pixels, and the hit
 * test, the status text and the input methods work from its result, which Graph2DInput keeps in
 * m_g and must recompute when values or layout change. What has to survive between events, such as
 * the hovered item, the drag and the wheel target, is kept in the view's g2. A press acts on the
 * item that the last move found, so moved has to run before pressed. pressed opens a change group,
 * dragged edits the values and collects change flags, and released closes the group with them.
 */
#include "mapmodel/graph2d.h"

#include "i18n/language.h"
#include "mapmodel/tab_view.h"
#include "mapmodel/value_format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kPlotLeftInset = 45;
constexpr int kPlotBottomInset = 18;
constexpr int kPlotWidthInset = 75;
constexpr int kSingleCurveExtra = 15;
constexpr int kPlotHeightInset = 26;
constexpr double kHoverReach = 5.0; // pixels within which a point or line is hovered

// Cuts the fraction toward zero (2.9 gives 2, -2.9 gives -2) and limits the value first, because
// casting a double outside the qint32 range is undefined.
qint32 toCount(double v) {
    return static_cast<qint32>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

QString mapText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

QString valueOf(const CAxe &axis, qint32 stored) {
    return valueText(stored, axis.scale, screenMarks(currentLanguage()), axis.unit, true);
}

// (col, row) of point i of curve k.
void elementOf(const GraphAxes &a, int point, int curve, int *col, int *row) {
    // The flat index is row * kRowStride + col. Which of the two the point stands for depends on
    // the axes, so callers have to go through here instead of using point and curve as column and
    // row.
    const int index = a.cellIndexOf(point, curve);
    *col = index % kRowStride;
    *row = index / kRowStride;
}

} // namespace

Graph2DGeometry computeGraph2D(const SheetDocument &doc, const TabView &view) {
    Graph2DGeometry g;
    // Without valid axes the result stays invalid, and the functions that take it test g.valid
    // before using it or leave that to their caller.
    g.axes = computeGraphAxes(doc, true, view.curvesOverlaid);
    if (!g.axes.valid) {
        return g;
    }
    const TabLayout &L = view.layout;
    const GraphAxes &a = g.axes;
    const CSheet &s = *doc.sheet;
    g.valid = true;
    g.area = L.graphArea();
    g.plotLeft = L.graphLeft + kPlotLeftInset;
    g.plotBottom = L.height - L.graphBottomMargin - kPlotBottomInset;
    // A graph with one curve gets 15 more pixels: a width of 400 with graphLeft 100 and no right
    // margin gives 225 for several curves and 240 for one.
    g.plotWidth = L.width - L.graphLeft - L.graphRightMargin - kPlotWidthInset +
                  (a.curveCount == 1 ? kSingleCurveExtra : 0);
    g.plotHeight = L.height - L.graphTop - L.graphBottomMargin - kPlotHeightInset;
    // A very small window could make these zero or negative. At least 1 keeps both scales above
    // zero, which matters because the inverse functions divide by them.
    g.plotWidth = std::max(1, g.plotWidth);
    g.plotHeight = std::max(1, g.plotHeight);
    // Pixels per count: 300 pixels for a range of 0 to 6000 give 0.05. The difference is taken in
    // 64 bits so that it cannot overflow, and a range of 0 is treated as 1 to avoid dividing by
    // zero.
    g.hScale = g.plotWidth / double(std::max<qint64>(1, qint64(a.h.max) - a.h.min));
    g.vScale = g.plotHeight / double(std::max<qint64>(1, qint64(a.valueTop) - a.v.min));
    // The base point and the two marker lines need a sheet option and also the rpm axis lying
    // horizontally; otherwise they are neither hit nor dragged.
    g.basePoint = (s.options & kSheetClampBase) && a.horizontalRpm;
    g.limiter = (s.options & kSheetClampMarkerB) && a.horizontalRpm;
    g.markerC = (s.options & kSheetClampMarkerC) && a.horizontalRpm;
    // Both counts are limited to the sizes of the point arrays; the hit test and the band apply
    // the same limits.
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    for (int k = 0; k < curves; ++k) {
        // Curves are spread apart by a constant lift. With 3 curves and an offset of 10, curve 0
        // is raised by 20, curve 1 by 10 and curve 2 not at all. graph2DValueAt has to take off
        // the same amount.
        const double lift = double(a.curveCount - k - 1) * a.curveOffset;
        // Index -1 is the start of the curve on the left edge of the plot. It takes the document's
        // baseValue if there is a base point, otherwise the value of the first point, and its
        // height goes into baseY.
        for (int i = -1; i < points; ++i) {
            const double x = i < 0 ? 0.0 : double(a.horizontalAt(i)) - a.h.min;
            double v = 0.0;
            if (i < 0) {
                v = (g.basePoint ? double(doc.baseValue)
                                 : double(s.data.values[size_t(a.cellIndexOf(0, k))])) -
                    a.v.min;
            } else {
                v = double(s.data.values[size_t(a.cellIndexOf(i, k))]) - a.v.min;
            }
            v += lift;
            const int px = int(g.plotLeft + x * g.hScale);
            // Pixel rows grow downward, so a larger value is subtracted from the bottom edge.
            const int py = int(g.plotBottom - v * g.vScale);
            if (i < 0) {
                g.baseY[size_t(k)] = py;
            } else {
                g.points[size_t(k)][size_t(i)] = QPoint(px, py);
            }
        }
    }
    return g;
}

int liveSpeedLineX(const SheetDocument &doc, const Graph2DGeometry &g) {
    if (!g.valid || doc.sheet == nullptr || !(doc.sheet->options & kSheetLiveTracking) ||
        !g.axes.horizontalRpm || doc.liveInvalid) {
        return kNoSpeedLine;
    }
    const GraphAxes &a = g.axes;
    const double scale = a.horizontal->scale;
    if (scale <= 0.0) {
        return kNoSpeedLine;
    }
    // Stored counts times scale give the rpm, so the live speed is divided by it: 3000 rpm at a
    // scale of 0.5 are 6000 counts. A speed outside the axis range gets no line instead of one at
    // the edge.
    const double counts = doc.liveRpm / scale;
    if (counts < a.h.min || counts > a.h.max) {
        return kNoSpeedLine;
    }
    return int(g.plotLeft + (counts - a.h.min) * g.hScale);
}

// Finds the nearest point of all curves first and turns to the vertical lines only if no point is
// within reach, so a point lying on a line can still be grabbed.
int graph2DItemAt(const SheetDocument &doc, const Graph2DGeometry &g, QPoint pos, int *curve) {
    if (!g.valid) {
        return Graph2DState::kNothing;
    }
    const GraphAxes &a = g.axes;
    double best = std::numeric_limits<double>::max();
    int item = Graph2DState::kNothing;
    int bestCurve = 0;
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    auto consider = [&](QPoint p, int k, int code) {
        const double d = std::hypot(double(p.x() - pos.x()), double(p.y() - pos.y()));
        // With equal distances the first one considered stays, which is the lower curve and,
        // within a curve, the base point.
        if (d < best) {
            best = d;
            bestCurve = k;
            item = code;
        }
    };
    for (int k = 0; k < curves; ++k) {
        if (g.basePoint) {
            consider(QPoint(g.plotLeft, g.baseY[size_t(k)]), k, Graph2DState::kBasePoint);
        }
        for (int i = 0; i < points; ++i) {
            // Point and curve are packed into one number that is not negative; callers get them
            // back with / and % by kMaxColumns.
            consider(g.points[size_t(k)][size_t(i)], k, k * kMaxColumns + i);
        }
    }
    // The nearest curve is reported even when the item turns out to be out of reach or a line;
    // moved uses it as the selected curve.
    if (curve != nullptr) {
        *curve = bestCurve;
    }
    if (best < kHoverReach) {
        return item;
    }
    // Only the horizontal distance counts for a line, so it can be grabbed at any height. The
    // limiter is tested first and wins where both lines are within reach.
    if (g.limiter && std::abs(g.xOf(doc.markerB) - pos.x()) <= kHoverReach) {
        return Graph2DState::kLimiter;
    }
    if (g.markerC && std::abs(g.xOf(doc.markerC) - pos.x()) <= kHoverReach) {
        return Graph2DState::kMarkerC;
    }
    return Graph2DState::kNothing;
}

// The inverse of the horizontal mapping, with dx counted from plotLeft. Adding 0.5 before floor
// rounds to the nearest count: 10 pixels at 0.05 per count give h.min + 200.
qint32 graph2DHorizontalAt(const Graph2DGeometry &g, int dx) {
    return toCount(double(g.axes.h.min) + std::floor(dx / g.hScale + 0.5));
}

qint32 graph2DValueAt(const Graph2DGeometry &g, int dy, int curve) {
    const GraphAxes &a = g.axes;
    return toCount(double(a.v.min) - std::floor(dy / g.vScale + 0.5) -
                   double(a.curveCount - curve - 1) * a.curveOffset);
}

QString graph2DStatus(const SheetDocument &doc, const TabView &view, const Graph2DGeometry &g) {
    const Graph2DState &st = view.g2;
    // During a drag the dragged item is described, even if the hovered one differs.
    const int item = st.dragging ? st.dragItem : st.hovered;
    if (!g.valid || doc.sheet == nullptr || item == Graph2DState::kNothing ||
        item == Graph2DState::kMarkerC) {
        return QString();
    }
    const GraphAxes &a = g.axes;
    const QString prefix = st.dragging ? mapText("Dragging: ") : QString();
    auto named = [](const CAxe &axis) { return lookupText(kTableMapEditor, axis.name); };
    if (item == Graph2DState::kBasePoint) {
        // The three texts go in with one arg call, so a percent sign followed by a digit in an
        // inserted text is not taken for another placeholder.
        return QStringLiteral("%1%2 = %3")
            .arg(prefix, mapText("Base advance"), valueOf(*a.value, doc.baseValue));
    }
    if (item == Graph2DState::kLimiter) {
        return QStringLiteral("%1%2 = %3")
            .arg(prefix, mapText("Limiter"), valueOf(*a.horizontal, doc.markerB));
    }
    const int k = item / kMaxColumns;
    const int i = item % kMaxColumns;
    // The item may date from axes with more curves or points, so it is checked before it is used
    // as an index.
    if (k >= a.curveCount || i >= a.pointCount) {
        return QString();
    }
    int col = 0, row = 0;
    elementOf(a, i, k, &col, &row);
    const QString h = QStringLiteral("%1 = %2").arg(
        named(*a.horizontal), valueOf(*a.horizontal, a.horizontal->values[size_t(i)]));
    const QString v = QStringLiteral("%1 = %2").arg(named(*a.value),
                                                    valueOf(*a.value, doc.sheet->cell(col, row)));
    // With a single curve there is no curve value worth naming, so that part is left out.
    if (a.curveCount == 1) {
        return QStringLiteral("%1%2; %3").arg(prefix, h, v);
    }
    const QString c = QStringLiteral("%1 = %2").arg(named(*a.curve),
                                                    valueOf(*a.curve, a.curve->values[size_t(k)]));
    return QStringLiteral("%1%2; %3; %4").arg(prefix, c, h, v);
}

// Decides whether a point follows the dragged one. Shift takes in the dragged curve and Ctrl the
// same point on the other curves, with or without a selection. Beyond that, the selection matters
// only if the dragged point belongs to it.
bool graph2DMovesWith(const SheetDocument &doc, const GraphAxes &a, int point, int curve,
                      int draggedPoint, int draggedCurve, bool shift, bool ctrl) {
    if (doc.sheet == nullptr) {
        return false;
    }
    if (point == draggedPoint && curve == draggedCurve) {
        return true;
    }
    if ((shift && curve == draggedCurve) || (ctrl && point == draggedPoint)) {
        return true;
    }
    const TSel &sel = doc.sheet->sel;
    auto selectedAt = [&](int pi, int ki) {
        int c = 0, r = 0;
        elementOf(a, pi, ki, &c, &r);
        return sel.cellSelected(c, r);
    };
    if (!selectedAt(draggedPoint, draggedCurve)) {
        return false;
    }
    if (selectedAt(point, curve)) {
        return true;
    }
    const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
    const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
    // With Shift the selection grows to whole curves: if curve 2 has one selected point, all its
    // points follow. Ctrl below does the same for a point index across the curves.
    if (shift) {
        for (int pi = 0; pi < points; ++pi) {
            if (selectedAt(pi, curve)) {
                return true;
            }
        }
    }
    if (ctrl) {
        for (int ki = 0; ki < curves; ++ki) {
            if (selectedAt(point, ki)) {
                return true;
            }
        }
    }
    return false;
}

// ---- input --------------------------------------------------------------------------------

void Graph2DInput::recompute() {
    m_g = computeGraph2D(m_doc, m_view);
}

// Keeps the position one pixel inside the plot. In a tiny plot the shrunken rectangle can have its
// right edge left of its left edge, and std::clamp requires ordered limits, hence the max.
QPoint Graph2DInput::clampToPlot(QPoint pos) const {
    const QRect plot = m_g.plotRect().adjusted(1, 1, -1, -1);
    return QPoint(std::clamp(pos.x(), plot.left(), std::max(plot.left(), plot.right())),
                  std::clamp(pos.y(), plot.top(), std::max(plot.top(), plot.bottom())));
}

void Graph2DInput::updateBand(QPoint pos) {
    TSel &sel = m_doc.sheet->sel;
    const QPoint p = clampToPlot(pos);
    sel.bandX = p.x();
    sel.bandY = p.y();
    // The pointer may be left of or above the anchor; normalized puts the corners in order so that
    // the intersection test works in all directions.
    const QRect band = QRect(QPoint(sel.anchorX, sel.anchorY), p).normalized();
    const GraphAxes &a = m_g.axes;
    bool changed = false;
    std::array<bool, kCellCount> inside{};
    for (int k = 0; k < std::min(a.curveCount, Graph2DGeometry::kMaxCurves); ++k) {
        for (int i = 0; i < std::min(a.pointCount, Graph2DGeometry::kMaxPoints); ++i) {
            const QPoint pt = m_g.points[size_t(k)][size_t(i)];
            const int r = Graph2DGeometry::kHitReach;
            // A point counts when the square of kHitReach around it touches the band, so a press
            // near a point catches it before the pointer has moved.
            if (band.intersects(QRect(pt - QPoint(r, r), pt + QPoint(r, r)))) {
                inside[size_t(a.cellIndexOf(i, k))] = true;
            }
        }
    }
    for (int index = 0; index < kCellCount; ++index) {
        quint16 &f = sel.cellFlags[size_t(index)];
        const quint16 before = f;
        // Only the pending flag is set or cleared. Cells that leave the band lose it again, while
        // their other flags stay as they were.
        f = inside[size_t(index)] ? quint16(f | kSelPending) : quint16(f & ~kSelPending);
        changed = changed || f != before;
    }
    sel.computeBounds();
    if (changed) {
        m_doc.ContentsChanged(kNoticeRepaint);
    }
}

bool Graph2DInput::moved(QPoint pos) {
    if (!m_g.valid || m_doc.sheet == nullptr) {
        return false;
    }
    Graph2DState &st = m_view.g2;
    const TSel &sel = m_doc.sheet->sel;
    if (pos != st.wheelPos) {
        st.wheelItem = Graph2DState::kNothing; // the pointer moved: the wheel aims anew
    }
    // This comes before the area test so that a band keeps following a pointer that has left the
    // graph; updateBand limits the position to the plot.
    if (st.band && (sel.bandKind & kBandInGraph)) {
        updateBand(pos);
        return true;
    }
    if (!m_g.area.contains(pos)) {
        // On leaving the graph the hovered item and its text are dropped, with a repaint only if
        // there was one.
        if (st.hovered != Graph2DState::kNothing) {
            st.hovered = Graph2DState::kNothing;
            st.status.clear();
            m_doc.ContentsChanged(kNoticeRepaint);
        }
        return false;
    }
    int curve = 0;
    int item = graph2DItemAt(m_doc, m_g, pos, &curve);
    bool interp = false;
    if (item >= 0) {
        int col = 0, row = 0;
        elementOf(m_g.axes, item % kMaxColumns, item / kMaxColumns, &col, &row);
        // A corner of the interpolation rectangle interpolates when pressed.
        if (sel.cellFlags[size_t(cellIndex(col, row))] & kSelCorner) {
            interp = true;
            // Reporting no item sends the next press into the branch of pressed that checks
            // interpHover, so a corner interpolates instead of starting a drag.
            item = Graph2DState::kNothing;
        }
    }
    // The comparison has to come before the three assignments below. The status text is made after
    // them, since it reads st.hovered.
    const bool changed =
        curve != st.selectedCurve || item != st.hovered || interp != m_view.interpHover;
    st.selectedCurve = curve;
    st.hovered = item;
    m_view.interpHover = interp;
    if (interp) {
        m_view.drags().ComputePreview();
    }
    st.status = graph2DStatus(m_doc, m_view, m_g);
    if (changed) {
        m_doc.ContentsChanged(kNoticeRepaint);
    }
    return true;
}

bool Graph2DInput::pressed(QPoint pos) {
    if (!m_g.valid || m_doc.sheet == nullptr) {
        return false;
    }
    Graph2DState &st = m_view.g2;
    const GraphAxes &a = m_g.axes;
    if (st.hovered == Graph2DState::kNothing) {
        // interpHover is dropped after use, so another press needs a new move onto a corner before
        // it interpolates again.
        if (m_view.interpHover) {
            m_doc.blocks().Interpolate();
            m_view.interpHover = false;
            return true;
        }
        if (!m_g.area.contains(pos)) {
            return false;
        }
        const QPoint p = clampToPlot(pos);
        // The -2 for column and row says that the band starts on no element of the table.
        m_doc.selection().StartBand(kKindCells, p.x(), p.y(), -2, -2, false, m_view.shiftDown != 0,
                                    m_view.ctrlDown != 0);
        // StartBand was given the cell kind alone. The graph mark is added here, because moved
        // passes the pointer to updateBand only when it finds it.
        m_doc.sheet->sel.bandKind = kKindCells | kBandInGraph;
        st.band = true;
        updateBand(pos);
        m_doc.ContentsChanged(kNoticeRepaint);
        return true;
    }
    // The press is used up although nothing can be edited, so it starts neither a drag nor a band.
    if (!a.horizontal->editable && !a.value->editable) {
        return true;
    }
    QPoint at;
    // The selected curve was stored at an earlier move and is limited to the curves there are now.
    int curve = std::clamp(st.selectedCurve, 0, a.curveCount - 1);
    if (st.hovered == Graph2DState::kBasePoint) {
        at = QPoint(m_g.plotLeft, m_g.baseY[size_t(curve)]);
        st.dragH = a.h.min;
        st.dragV = m_doc.baseValue;
    } else if (st.hovered == Graph2DState::kLimiter) {
        at = QPoint(m_g.xOf(m_doc.markerB), m_g.plotBottom);
        st.dragH = m_doc.markerB;
        st.dragV = a.v.min;
    } else if (st.hovered == Graph2DState::kMarkerC) {
        // The line for markerC can be picked up, but dragged leaves it where it is, so no start
        // values are needed.
        at = QPoint(0, 0);
    } else {
        curve = st.hovered / kMaxColumns;
        const int i = st.hovered % kMaxColumns;
        at = m_g.points[size_t(curve)][size_t(i)];
        int col = 0, row = 0;
        elementOf(a, i, curve, &col, &row);
        st.dragH = a.horizontal->values[size_t(i)];
        st.dragV = m_doc.sheet->cell(col, row);
    }
    st.dragging = true;
    st.dragItem = st.hovered;
    st.dragCurve = curve;
    // The distance between pointer and item: a press at (103, 50) on a point at (100, 52) gives
    // (3, -2). dragged takes it off again, so the item does not jump to the pointer.
    st.dragOffset = pos - at;
    st.pointerMoved = false;
    st.dragFlags = 0;
    // The group stays open for the whole drag. released has to close it, and the steps in between
    // write values without calling Change.
    m_doc.Change(0, SheetDocument::groupOpen);
    st.status = graph2DStatus(m_doc, m_view, m_g);
    m_doc.ContentsChanged(kNoticeRepaint);
    return true;
}

bool Graph2DInput::dragged(QPoint pos, bool *warp, QPoint *pointer) {
    *warp = false;
    Graph2DState &st = m_view.g2;
    if (!st.dragging || m_doc.sheet == nullptr || !m_g.valid) {
        return false;
    }
    CSheet &s = *m_doc.sheet;
    // This must be a copy: recompute replaces m_g, and the old curve and point layout is still
    // needed for this step.
    const GraphAxes a = m_g.axes; // the axes of the drag step (geometry is recomputed)
    const double hScaleBefore = m_g.hScale;
    const double vScaleBefore = m_g.vScale;
    const int dx = pos.x() - m_g.plotLeft - st.dragOffset.x();
    const int dy = pos.y() - m_g.plotBottom - st.dragOffset.y();
    const int hFlag = a.swapped ? kChangeY : kChangeX;
    const int hNorm = a.swapped ? kNormY : kNormX;
    bool horizontalMoves = false;
    bool verticalMoves = false;
    qint32 itemH = st.dragH;
    qint32 itemV = st.dragV;
    if (st.dragItem == Graph2DState::kBasePoint) {
        m_doc.baseValue = graph2DValueAt(m_g, dy, st.dragCurve);
        m_doc.Normalize(s, 0);
        // Normalize can hold the value where it was. If nothing changed since the last step, the
        // flags and the picture stay as they are.
        if (m_doc.baseValue == st.dragV) {
            return true;
        }
        st.dragV = itemV = m_doc.baseValue;
        // Flags add up over the drag, so released reports whatever changed at any step. The base
        // value counts as a cell change and the limiter as an X change.
        st.dragFlags |= kChangeCells;
        verticalMoves = true;
    } else if (st.dragItem == Graph2DState::kLimiter) {
        m_doc.markerB = graph2DHorizontalAt(m_g, dx);
        m_doc.Normalize(s, 0);
        if (m_doc.markerB == st.dragH) {
            return true;
        }
        st.dragH = itemH = m_doc.markerB;
        st.dragFlags |= kChangeX;
        horizontalMoves = true;
    } else if (st.dragItem >= 0) {
        const int k = st.dragItem / kMaxColumns;
        const int i = st.dragItem % kMaxColumns;
        int col = 0, row = 0;
        elementOf(a, i, k, &col, &row);
        CAxe &H = a.swapped ? s.axisY : s.axisX;
        // Points of an axis that is not proportional are placed by their index, so a horizontal
        // pixel position cannot be turned into an axis value there.
        const bool hEditable = H.editable && H.proportional;
        if (hEditable) {
            H.values[size_t(i)] = graph2DHorizontalAt(m_g, dx);
        }
        if (s.data.editable) {
            s.cell(col, row) = graph2DValueAt(m_g, dy, k);
        }
        // The dragged point is normalized before its movement is measured, so the others follow by
        // what it really moved. If the pointer asks for 130 from 100 and Normalize leaves 120,
        // they get 20.
        m_doc.Normalize(s, hNorm | kNormCells);
        const qint32 dH = H.values[size_t(i)] - st.dragH;
        const qint32 dV = s.cell(col, row) - st.dragV;
        if (dH == 0 && dV == 0) {
            return true;
        }
        // The points that move with the dragged one.
        const bool shift = m_view.shiftDown != 0;
        const bool ctrl = m_view.ctrlDown != 0;
        const int curves = std::min(a.curveCount, Graph2DGeometry::kMaxCurves);
        const int points = std::min(a.pointCount, Graph2DGeometry::kMaxPoints);
        // The curves share one horizontal axis. When the same index moves on three curves, its
        // axis value must take dH once, not three times.
        std::array<bool, Graph2DGeometry::kMaxPoints> indexMoved{};
        indexMoved[size_t(i)] = true; // the dragged index has its delta already
        // Decide first, then move: the selection does not change, the values do.
        std::vector<QPoint> moving;
        for (int ki = 0; ki < curves; ++ki) {
            for (int pi = 0; pi < points; ++pi) {
                if ((ki != k || pi != i) && graph2DMovesWith(m_doc, a, pi, ki, i, k, shift, ctrl)) {
                    // The QPoint is used as a pair here, with the point index in x and the curve
                    // in y.
                    moving.emplace_back(pi, ki);
                }
            }
        }
        for (const QPoint &m : moving) {
            int c = 0, r = 0;
            elementOf(a, m.x(), m.y(), &c, &r);
            if (s.data.editable && dV != 0) {
                s.cell(c, r) += dV;
            }
            if (hEditable && dH != 0 && !indexMoved[size_t(m.x())]) {
                H.values[size_t(m.x())] += dH;
                indexMoved[size_t(m.x())] = true;
            }
        }
        // The points that followed may now break the limits too, so everything is normalized again
        // and the dragged values are read back for the next step.
        m_doc.Normalize(s, hNorm | kNormCells);
        st.dragH = H.values[size_t(i)];
        st.dragV = s.cell(col, row);
        itemH = st.dragH;
        itemV = st.dragV;
        st.dragFlags |= (dH != 0 ? hFlag : 0) | (dV != 0 ? kChangeCells : 0);
        horizontalMoves = dH != 0;
        verticalMoves = dV != 0;
    } else {
        return true; // the markerC line is not moved
    }
    // Keep the pointer on the item when the scales changed under it.
    recompute();
    const GraphAxes &na = m_g.axes;
    QPoint target = pos;
    if (m_g.hScale != hScaleBefore && (horizontalMoves || st.dragItem >= 0)) {
        // Mirrors computeGraph2D: the base point sits at the left edge, proportional axes and the
        // limiter use the value, other axes the point's index.
        const double x = st.dragItem == Graph2DState::kBasePoint
                             ? 0.0
                             : double(na.horizontal->proportional || st.dragItem < 0
                                          ? itemH
                                          : st.dragItem % kMaxColumns) -
                                   na.h.min;
        target.setX(int(m_g.plotLeft + x * m_g.hScale + st.dragOffset.x()));
        *warp = true;
    }
    // The limiter has no height of its own, so a changed vertical scale does not move the pointer
    // while it is dragged.
    if (m_g.vScale != vScaleBefore && (verticalMoves || st.dragItem >= 0) &&
        st.dragItem != Graph2DState::kLimiter) {
        const int k = st.dragItem >= 0 ? st.dragItem / kMaxColumns : st.dragCurve;
        // The new curve count and offset are used, because the lift may have changed along with
        // the scale.
        const double v = double(itemV) - na.v.min + double(na.curveCount - k - 1) * na.curveOffset;
        target.setY(int(m_g.plotBottom - v * m_g.vScale + st.dragOffset.y()));
        *warp = true;
    }
    // The pointer output is written only when warp is true; the caller must not read it otherwise.
    if (*warp) {
        st.pointerMoved = true;
        *pointer = target;
    }
    st.status = graph2DStatus(m_doc, m_view, m_g);
    m_doc.ContentsChanged(kNoticeRepaint | kNoticeGeometry);
    return true;
}

bool Graph2DInput::released(QPoint pos) {
    Q_UNUSED(pos);
    Graph2DState &st = m_view.g2;
    if (st.dragging) {
        st.dragging = false;
        st.pointerMoved = false;
        // dragFlags is 0 if nothing moved, but the call is still needed to close the group that
        // pressed opened.
        m_doc.Change(st.dragFlags, SheetDocument::groupClose);
        recompute();
        st.status = graph2DStatus(m_doc, m_view, m_g);
        m_doc.ContentsChanged(kNoticeRepaint | kNoticeGeometry);
        return true;
    }
    // A band and a drag do not start from the same press, so at most one of the two is finished
    // here.
    if (st.band) {
        st.band = false;
        m_doc.selection().CommitBand();
        return true;
    }
    return false;
}

bool Graph2DInput::rightPressed(QPoint pos) {
    if (!m_g.valid || m_doc.sheet == nullptr || !m_g.area.contains(pos)) {
        return false;
    }
    int curve = 0;
    const int item = graph2DItemAt(m_doc, m_g, pos, &curve);
    // A right press on empty space clears the selection, while one on the base point or a line
    // leaves it alone.
    if (item == Graph2DState::kNothing) {
        m_doc.selection().ClearSelection();
    } else if (item >= 0) {
        int col = 0, row = 0;
        elementOf(m_g.axes, item % kMaxColumns, item / kMaxColumns, &col, &row);
        // A point that is already selected keeps the rest of the selection, so that the popup menu
        // can act on all of it.
        if (!m_doc.sheet->sel.cellSelected(col, row)) {
            m_doc.selection().SelectElement(col, row);
        }
    }
    return true;
}

bool Graph2DInput::wheel(QPoint pos, int delta) {
    Graph2DState &st = m_view.g2;
    // During a drag the wheel is reported as handled but changes nothing, so the open group gets
    // no step mixed in.
    if (!m_g.valid || m_doc.sheet == nullptr || st.dragging || !m_g.area.contains(pos)) {
        return st.dragging;
    }
    // A run of notches with the pointer held still keeps stepping the point it began on:
    // the stepped point slides away from under the pointer, and taking whatever lies there
    // now would step a neighbouring curve's point the user never aimed at.
    int item = Graph2DState::kNothing;
    // The stored item is checked against the present counts, since the sheet may have fewer curves
    // or points than when it was stored.
    if (st.wheelItem >= 0 && pos == st.wheelPos &&
        st.wheelItem / kMaxColumns < std::min(m_g.axes.curveCount, Graph2DGeometry::kMaxCurves) &&
        st.wheelItem % kMaxColumns < std::min(m_g.axes.pointCount, Graph2DGeometry::kMaxPoints)) {
        item = st.wheelItem;
    } else {
        int curve = 0;
        item = graph2DItemAt(m_doc, m_g, pos, &curve);
        // Only points are remembered. Over a line or empty space each notch looks for an item
        // again.
        st.wheelItem = item >= 0 ? item : Graph2DState::kNothing;
        st.wheelPos = pos;
    }
    const TSel &sel = m_doc.sheet->sel;
    if (item >= 0) {
        int col = 0, row = 0;
        elementOf(m_g.axes, item % kMaxColumns, item / kMaxColumns, &col, &row);
        // A selected point takes the whole selection with it; any other point steps alone and
        // leaves the selection as it is.
        if (sel.cellSelected(col, row)) {
            m_doc.StepSelection(delta);
        } else {
            m_doc.StepElement(col, row, delta);
        }
        return true;
    }
    // Over empty space the selected cells are stepped. On the base point or a line the wheel does
    // nothing and is reported as not handled.
    if (item == Graph2DState::kNothing && (sel.kind & kKindCells)) {
        m_doc.StepSelection(delta);
        return true;
    }
    return false;
}
