#pragma once
// Geometry and mouse handling of the 2D graph: the plot rectangle, the scales, the pixel
// of every point, hit tests, point and reference-value drags, the wheel, the status text.
//
// The geometry is computed once per change of values, counts or layout (computeGraph2D)
// and kept; the painter (paint_graph2d) and the input below use the same numbers.

#include "mapmodel/graph_axes.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <limits>

#include <array>

class TabView;

struct Graph2DGeometry {
    static constexpr int kMaxCurves = kMaxRows;
    static constexpr int kMaxPoints = kMaxColumns;
    static constexpr int kHitReach = 2; // hit rectangle half size around a point

    bool valid = false;
    GraphAxes axes;
    QRect area; // the graph area
    int plotLeft = 0;
    int plotBottom = 0;
    int plotWidth = 1;
    int plotHeight = 1;
    double hScale = 1.0; // pixels per stored count
    double vScale = 1.0;
    std::array<std::array<QPoint, kMaxPoints>, kMaxCurves> points{};
    std::array<int, kMaxCurves> baseY{};

    int plotRight() const { return plotLeft + plotWidth; }
    int plotTop() const { return plotBottom - plotHeight; }
    QRect plotRect() const {
        return QRect(QPoint(plotLeft, plotTop()), QPoint(plotRight(), plotBottom));
    }
    // Whether the base value point is shown (sheet option 0x100 and an "RPM" horizontal
    // axis).
    bool basePoint = false;
    // Whether the limiter line / the markerC line take part (options 0x200 / 0x400).
    bool limiter = false;
    bool markerC = false;
    // Pixel x of a horizontal position in stored counts.
    int xOf(double counts) const { return int(plotLeft + (counts - axes.h.min) * hScale); }
};

// Computes the geometry of the current sheet in the view's graph area.
Graph2DGeometry computeGraph2D(const SheetDocument &doc, const TabView &view);

// Pixel x of the live speed line (the engine's rpm on an "RPM" horizontal axis), or
// kNoSpeedLine when the graph shows none.
constexpr int kNoSpeedLine = std::numeric_limits<int>::min();
int liveSpeedLineX(const SheetDocument &doc, const Graph2DGeometry &g);

// The item nearest to a pixel (the hover): a point (curve x 50 + point, -1 for a
// base point) within 5 pixels, else the limiter or markerC line within 5 pixels, else
// nothing. `curve` receives the curve of the nearest point.
int graph2DItemAt(const SheetDocument &doc, const Graph2DGeometry &g, QPoint pos, int *curve);

// Values a point dragged to pixel offsets (dx, dy) from the plot origin takes, for curve k:
// the horizontal value and the cell value in stored counts.
qint32 graph2DHorizontalAt(const Graph2DGeometry &g, int dx);
qint32 graph2DValueAt(const Graph2DGeometry &g, int dy, int curve);

// Whether point (point, curve) moves with a dragged point: every selected point when the
// dragged one is selected, with Shift every point of a curve holding a selected point, with
// Ctrl every point of an index holding one; and, selected or not, with Shift every point
// of the dragged curve, with Ctrl the dragged index on every curve.
bool graph2DMovesWith(const SheetDocument &doc, const GraphAxes &a, int point, int curve,
                      int draggedPoint, int draggedCurve, bool shift, bool ctrl);

// The status text of the hovered or dragged item ("Dragging: RPM = 4,000; ADV = 12").
QString graph2DStatus(const SheetDocument &doc, const TabView &view, const Graph2DGeometry &g);

// Mouse handling of the 2D graph over the document, the view and the geometry it keeps
// up to date. Each returns whether it handled the event; the view's notices ask for the
// repaints.
class Graph2DInput {
public:
    Graph2DInput(SheetDocument &doc, TabView &view, Graph2DGeometry &geometry)
        : m_doc(doc), m_view(view), m_g(geometry) {}

    // Pointer moved without a drag: rubber band, or hover of the nearest item.
    bool moved(QPoint pos);
    // Left button: interpolation, rubber band, or the start of a drag.
    bool pressed(QPoint pos);
    // Pointer moved while dragging. When the graph's scale changed under the pointer,
    // *warp is set and *pointer is where the dragged item now lies on screen.
    bool dragged(QPoint pos, bool *warp, QPoint *pointer);
    bool released(QPoint pos);
    // Right button: selects the point under the pointer (or clears over nothing).
    bool rightPressed(QPoint pos);
    // Wheel notch (+1 / -1) over the graph.
    bool wheel(QPoint pos, int delta);

private:
    void recompute();
    void updateBand(QPoint pos);
    QPoint clampToPlot(QPoint pos) const;
    SheetDocument &m_doc;
    TabView &m_view;
    Graph2DGeometry &m_g;
};
