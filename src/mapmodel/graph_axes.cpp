/*
 * Works out how a sheet is laid out in the 2D and 3D graphs: which axis runs horizontally, which
 * one separates the curves, how far the curves are lifted and what display ranges result. In
 * computeGraphAxes the roles come first, then inverted empty ranges are widened by the grouped
 * sheets and the host's reference values, and last each range gets a grid entry and is rounded to
 * its step. That order matters, because the grid entry is chosen from the unrounded span. The
 * result points into the current sheet's axes, so it must not outlive that sheet.
 */
#include "mapmodel/graph_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kRpmName = QStringLiteral("RPM");
// An empty range has min above max, so the first widen() sets both ends without a special case.
constexpr qint32 kEmptyMin = std::numeric_limits<qint32>::max();
constexpr qint32 kEmptyMax = -std::numeric_limits<qint32>::max();
constexpr double kMargin = 0.2;   // range margin in range steps
constexpr double kHalfStep = 0.5; // the curve offset keeps half a step between curves
constexpr int kSheetGraphOverYBit = kSheetGraphOverY;

qint32 toCount(double v) {
    const double t = std::trunc(v);
    // Clamping comes before the cast because converting a double outside the 32-bit range is
    // undefined.
    return static_cast<qint32>(std::clamp(t, -2147483647.0, 2147483647.0));
}

// The axes of a sheet in the roles horizontal / curve: X horizontal unless the sheet draws
// over Y; for the 2D view a collapsed horizontal axis swaps with the other one.
void rolesOf(const CSheet &s, bool forTwoD, const CAxe **h, const CAxe **c, bool *swapped) {
    bool swap = (s.options & kSheetGraphOverYBit) != 0;
    if (forTwoD) {
        if (s.axisX.collapsed) {
            swap = true; // X collapsed: the rows run along the horizontal axis
        } else if (s.axisY.collapsed) {
            swap = false;
        }
    }
    *swapped = swap;
    *h = swap ? &s.axisY : &s.axisX;
    *c = swap ? &s.axisX : &s.axisY;
}

void widen(AxisRange &r, qint32 v) {
    r.min = std::min(r.min, v);
    r.max = std::max(r.max, v);
}

bool empty(const AxisRange &r) {
    return r.min > r.max;
}

// Step 1.1: the range of one role over the grouped sheets.
void groundRange(const SheetDocument &doc, bool forTwoD, bool horizontalRole, const CAxe &mine,
                 AxisRange &r) {
    // Horizontal and curve are decided per sheet, so a grouped sheet drawn over Y contributes its
    // own horizontal axis, not the axis of the same letter.
    for (int i = 0; i < doc.sheetCount; ++i) {
        const CSheet &s = doc.sheets[i];
        if (!s.allocated()) {
            continue;
        }
        const CAxe *h = nullptr;
        const CAxe *c = nullptr;
        bool swapped = false;
        rolesOf(s, forTwoD, &h, &c, &swapped);
        const CAxe &axis = horizontalRole ? *h : *c;
        const bool current = &s == doc.sheet;
        // The current sheet counts even when its group bits are zero. Other sheets need a common
        // group bit and the same proportional flag, since indices and stored values cannot share
        // one range.
        if (!current &&
            ((axis.group & mine.group) == 0 || axis.proportional != mine.proportional)) {
            continue;
        }
        if (!axis.proportional) {
            r.min = 0;
            r.max = std::max(r.max, axis.count - 1);
        } else {
            for (int k = 0; k < axis.count; ++k) {
                widen(r, axis.values[size_t(k)]);
            }
        }
    }
}

} // namespace

GridEntry gridFor(const CAxe &axis, double span) {
    if (!axis.proportional || axis.gridCount == 0) {
        return GridEntry{0.0, 1.0, 1.0, 1.0, 1.0};
    }
    // With limits 10, 50 and 100, a span of 50 takes the second entry and a span of 300 falls
    // through to the last.
    for (int i = 0; i < axis.gridCount; ++i) {
        if (!(axis.grid[size_t(i)][kGridSpan] < span)) {
            return axis.grid[size_t(i)];
        }
    }
    return axis.grid[size_t(axis.gridCount - 1)];
}

qint32 GraphAxes::horizontalAt(int point) const {
    if (horizontal == nullptr || !horizontal->proportional) {
        return point;
    }
    // The point must be a valid index into the axis values; there is no range check here.
    return horizontal->values[size_t(point)];
}

void roundRange(qint32 &min, qint32 &max, double scale, double step) {
    if (!(scale > 0.0) || !(step > 0.0)) {
        return;
    }
    // With scale 0.5, step 10 and counts 100 to 190, the display range is 50 to 95. The margin
    // makes it 48 to 97, whole steps make it 40 to 100, and the stored result is 80 to 200.
    double m = scale * min - kMargin * step;
    if (scale * min >= 0.0 && m < 0.0) {
        m = 0.0;
    }
    const qint32 low = toCount(std::floor(step * std::floor(m / step) / scale + 0.5));
    double M = scale * max + kMargin * step;
    if (scale * max <= 0.0 && M > 0.0) {
        M = 0.0;
    }
    qint32 high = toCount(std::floor(step * std::ceil(M / step) / scale + 0.5));
    // A range of only zeros gets no margin on either side, so both ends round to 0; one step is
    // added to keep the range from having no width.
    if (high <= low) {
        high = toCount(low + step / scale);
    }
    min = low;
    max = high;
}

GraphAxes computeGraphAxes(const SheetDocument &doc, bool forTwoD, bool overlaid) {
    GraphAxes g;
    const CSheet *sp = doc.sheet;
    if (sp == nullptr || !sp->allocated()) {
        return g;
    }
    const CSheet &s = *sp;
    g.valid = true;
    // When both axes are collapsed, X decides the kind, matching the order of the tests in
    // rolesOf.
    g.kind = s.axisX.collapsed   ? kGraphXCollapsed
             : s.axisY.collapsed ? kGraphYCollapsed
                                 : kGraphCurves;
    rolesOf(s, forTwoD, &g.horizontal, &g.curve, &g.swapped);
    g.value = &s.data;
    g.horizontalRpm = g.horizontal->name == kRpmName;
    g.curveRpm = g.curve->name == kRpmName;
    g.curveCount = g.kind == kGraphCurves ? std::max(1, g.curve->count) : 1;
    g.pointCount = g.horizontal->count;
    // Neighbouring cells of a row are 1 apart and those of a column kRowStride apart, so the two
    // strides trade places with the axes.
    g.pointStride = g.swapped ? kRowStride : 1;
    g.curveStride = g.swapped ? 1 : kRowStride;
    // A collapsed curve axis leaves one curve with index 0, so the offset carries the fixed row or
    // column that cellIndexOf must read.
    g.baseOffset = g.curve->collapsed ? g.curve->fixedIndex * g.curveStride : 0;

    // Step 1: ranges in stored counts.
    g.h.min = g.c.min = g.v.min = kEmptyMin;
    g.h.max = g.c.max = g.v.max = kEmptyMax;
    groundRange(doc, forTwoD, true, *g.horizontal, g.h);
    groundRange(doc, forTwoD, false, *g.curve, g.c);
    qint64 riseCols = 0;
    qint64 riseRows = 0;
    qint32 topCol0 = kEmptyMax;
    qint32 topRow0 = kEmptyMax;
    for (int i = 0; i < doc.sheetCount; ++i) {
        const CSheet &o = doc.sheets[i];
        if (!o.allocated() || (&o != sp && (o.data.group & s.data.group) == 0)) {
            continue;
        }
        const CAxe &X = o.axisX;
        const CAxe &Y = o.axisY;
        for (int r = 0; r < Y.count; ++r) {
            // On a collapsed axis only the fixed index counts, so hidden cells do not stretch the
            // value range.
            if (Y.collapsed && r != Y.fixedIndex) {
                continue;
            }
            for (int c = 0; c < X.count; ++c) {
                if (X.collapsed && c != X.fixedIndex) {
                    continue;
                }
                const qint32 v = o.cell(c, r);
                widen(g.v, v);
                if (!X.collapsed && c > 0) {
                    // The subtraction is done in 64 bits because two stored values of opposite
                    // sign can differ by more than 32 bits hold. Falls are ignored, as the rise
                    // starts at 0.
                    riseCols = std::max<qint64>(riseCols, qint64(v) - o.cell(c - 1, r));
                }
                if (!Y.collapsed && r > 0) {
                    riseRows = std::max<qint64>(riseRows, qint64(v) - o.cell(c, r - 1));
                }
                if (c == 0) {
                    topCol0 = std::max(topCol0, v);
                }
                if (r == 0) {
                    topRow0 = std::max(topRow0, v);
                }
            }
        }
    }
    // Curves run along the horizontal axis; their lift is the largest rise between them.
    g.curveOffset = toCount(double(g.swapped ? riseCols : riseRows));
    // The first curve is column 0 when the axes are swapped and row 0 otherwise. If a collapsed
    // axis is fixed at another index, that column or row was skipped and the overall maximum
    // stands in.
    g.firstTop = g.swapped ? topCol0 : topRow0;
    if (g.firstTop == kEmptyMax) {
        g.firstTop = g.v.max;
    }

    // Step 1.3: the host's reference values on rpm axes.
    if (s.options & kSheetClampBase) {
        if (g.horizontalRpm) {
            // Zero rpm is brought into the range together with the base value, before rounding, so
            // both influence the choice of grid entry.
            g.h.min = std::min(g.h.min, 0);
            widen(g.v, doc.baseValue);
            g.firstTop = std::max(g.firstTop, doc.baseValue);
        }
        if (g.curveRpm) {
            g.c.min = std::min(g.c.min, 0);
            widen(g.v, doc.baseValue);
        }
    }
    for (const auto &[bit, marker] : {std::pair<int, qint32>{kSheetClampMarkerB, doc.markerB},
                                      std::pair<int, qint32>{kSheetClampMarkerC, doc.markerC}}) {
        if (!(s.options & bit)) {
            continue;
        }
        if (g.horizontalRpm) {
            widen(g.h, marker);
        }
        if (g.curveRpm) {
            widen(g.c, marker);
        }
    }

    // Step 2: rounding and grid entries. An axis still without a range spans its indices.
    auto groundRound = [](AxisRange &r, const CAxe &axis) {
        if (empty(r)) {
            r.min = 0;
            r.max = std::max(0, axis.count - 1);
            r.grid = gridFor(axis, double(r.max));
            return;
        }
        // The span is converted to display units, because the limits of the grid entries are
        // compared in those units.
        r.grid = gridFor(axis, std::trunc((double(r.max) - r.min) * axis.scale));
        if (axis.proportional) {
            // Only proportional axes are rounded to steps. Index axes keep their exact ends and
            // are merely made at least 1 wide.
            roundRange(r.min, r.max, axis.scale, r.grid[kGridRange]);
        } else if (r.max <= r.min) {
            r.max = r.min + 1;
        }
    };
    groundRound(g.h, *g.horizontal);
    groundRound(g.c, *g.curve);
    if (forTwoD && g.kind == kGraphCurves) {
        // This replaces the rounded range of the curve axis, so it has to follow groundRound.
        g.c.min = 0;
        g.c.max = std::max(0, g.curve->count - 1);
    }
    const CAxe &V = *g.value;
    if (empty(g.v)) {
        g.v.min = 0;
        g.v.max = std::max(1, V.count - 1);
    }
    g.overlaid = overlaid && g.kind == kGraphCurves && g.curveCount > 1;
    const bool curves = g.kind == kGraphCurves && !g.overlaid;
    auto top = [&] {
        // The first curve is lifted above all the others: 5 curves with an offset of 20 and a
        // firstTop of 50 reach 4 * 20 + 50 = 130. The product is taken in double so that it cannot
        // overflow before toCount limits it.
        return curves ? toCount((g.curveCount - 1) * double(g.curveOffset) + g.firstTop) : g.v.max;
    };
    g.valueTop = top();
    // The grid entry must suit the whole stack, so the span runs to valueTop and not just to the
    // largest cell value.
    g.v.grid = gridFor(V, std::trunc(V.scale * (double(g.valueTop) - g.v.min)));
    const double step = g.v.grid[kGridRange];
    if (V.scale > 0.0 && step > 0.0) {
        roundRange(g.v.min, g.v.max, V.scale, step);
        const qint32 oneStep = toCount(g.v.min + step / V.scale);
        if (g.v.max < oneStep) {
            g.v.max = oneStep;
        }
        // With scale 1 and step 10, a rise of 12 becomes ceil((12 + 5) / 10) = 2 steps, a lift of
        // 20. A rise of 0 still gives one step, so flat curves stay apart.
        g.curveOffset = toCount(std::floor(
            step * std::ceil((V.scale * g.curveOffset + kHalfStep * step) / step) / V.scale + 0.5));
        g.firstTop = toCount(std::floor(
            step * std::ceil((kMargin * step + V.scale * g.firstTop) / step) / V.scale + 0.5));
        // The first curve gets at least one step of height but no more than the rounded value
        // range.
        g.firstTop = std::min(std::max(g.firstTop, oneStep), g.v.max);
    }
    if (g.overlaid) {
        // This comes after the rounding, which would turn a zero offset into a full step.
        g.curveOffset = 0;
    }
    // The offset and firstTop have changed since the first call, so the top is computed again; it
    // is then kept above the minimum so that the value span is never zero.
    g.valueTop = top();
    if (g.valueTop <= g.v.min) {
        g.valueTop = g.v.min + 1;
    }
    return g;
}
