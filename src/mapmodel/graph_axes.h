#pragma once
// The axes of the 2D and 3D graphs and their display ranges.
//
// A graph draws the cells of the current sheet against a horizontal axis, one curve per
// index of the curve axis, stacked so that the curves never cross. The ranges cover the
// current sheet and the sheets grouped with it, the host's reference values on rpm axes,
// and are rounded outward to whole range steps of the axis's grid entry.

#include "mapmodel/sheet_document.h"

#include <QtGlobal>

// Graph kinds: one curve per index of the curve axis, or a single curve of a sheet whose
// Y (X) axis is collapsed.
constexpr int kGraphCurves = 3;
constexpr int kGraphYCollapsed = 1;
constexpr int kGraphXCollapsed = 2;

// Grid entry fields: span limit, range step, grid step, (unused), label step.
constexpr int kGridSpan = 0;
constexpr int kGridRange = 1;
constexpr int kGridLine = 2;
constexpr int kGridLabel = 4;

// The grid entry an axis uses for a span (display units): the first whose limit is not
// below the span, else the last; steps of 1 without entries or when not proportional.
GridEntry gridFor(const CAxe &axis, double span);

struct AxisRange {
    qint32 min = 0;
    qint32 max = 0;
    GridEntry grid{0.0, 1.0, 1.0, 1.0, 1.0};
    qint32 span() const { return max - min; }
};

struct GraphAxes {
    bool valid = false;
    int kind = kGraphCurves;
    bool swapped = false; // the horizontal axis is axisY
    const CAxe *horizontal = nullptr;
    const CAxe *curve = nullptr;
    const CAxe *value = nullptr;
    bool horizontalRpm = false; // axes named "RPM" carry the host's reference values
    bool curveRpm = false;
    int curveCount = 1;
    int pointCount = 0; // values of the horizontal axis
    int pointStride = 1;
    int curveStride = kRowStride;
    int baseOffset = 0;
    AxisRange h;
    AxisRange c;
    AxisRange v;
    bool overlaid = false;  // several curves on one value axis, none lifted
    qint32 curveOffset = 0; // each curve's lift above the next one
    qint32 firstTop = 0;
    qint32 valueTop = 0;

    int cellIndexOf(int point, int curveIndex) const {
        return point * pointStride + curveIndex * curveStride + baseOffset;
    }
    // Horizontal position of a point in stored counts (its index on an axis that is not
    // proportional).
    qint32 horizontalAt(int point) const;
};

// The axes of the current sheet: kind, swap, strides and rounded ranges. For the 2D view
// the curve axis of several curves spans its indices. `first` is the first ground axis of
// the 3D view (the horizontal one before any exchange for a collapsed axis) in `swapped`.
// `overlaid` puts several curves on one value axis: no lift, the value axis' own range.
GraphAxes computeGraphAxes(const SheetDocument &doc, bool forTwoD, bool overlaid = false);

// Rounds a range outward to whole range steps with a margin of 0.2 steps (counts in
// stored units, step in display units); a range that does not start below zero is not
// pushed below it, one that does not end above zero not above it.
void roundRange(qint32 &min, qint32 &max, double scale, double step);
