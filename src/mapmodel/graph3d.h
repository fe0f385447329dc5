#pragma once
// Geometry of the 3D surface view: the projection of the three axes, the 63-colour
// palette, the mesh of heights over the two ground axes, the order in which its quads are
// drawn (painter's algorithm, far to near), the split of a quad into four triangles sorted
// by depth, the choice of value labels, the legend's scale, and the mouse handling
// (rotation, quality, label mode, live value steps).

#include "mapmodel/graph_axes.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class TabView;
struct TabLayout;

// The legend panel left of the surface; its right edge lies at this x in the control.
constexpr int kLegendPanel = 140;

constexpr int kPaletteSize = 63;
constexpr int kPaletteTop = 61;                    // colour coordinates run 0..61
using Palette = std::array<quint32, kPaletteSize>; // 0xRRGGBB

// The palette: linear blends between seven key colours at positions 0, 15, 25, 32, 40,
// 52 and 61 (dark blue, blue, green, yellow, dark yellow, red, magenta).
const Palette &graphPalette();

// The projection of a point (g1, v, g2), in stored counts above the axes' minima, onto the
// screen, and its depth (larger is nearer the viewer).
struct Projection {
    std::array<double, 3> rowX{};
    std::array<double, 3> rowY{};
    std::array<double, 3> rowD{};
    double stretch = 1.0;
    int plotLeft = 0;
    int plotWidth = 1;
    int plotHeight = 1;
    int xOffset = 0;
    int baseline = 0;

    QPointF project(double g1, double v, double g2) const {
        const double x = rowX[0] * g1 + rowX[1] * v + rowX[2] * g2;
        const double y = rowY[0] * g1 + rowY[1] * v + rowY[2] * g2;
        return QPointF(plotLeft + (xOffset + x) * stretch, baseline - y);
    }
    double depth(double g1, double v, double g2) const {
        return rowD[0] * g1 + rowD[1] * v + rowD[2] * g2;
    }
};

// The projection for view angles (in 5 degree steps) in the graph area of a layout, with
// the ranges of the first ground axis, the value axis and the second ground axis.
Projection computeProjection(int angleX, int angleXY, int angleXYZ, const TabLayout &layout,
                             double range1, double rangeV, double range2);

// Stretch 0.95 x plot width / height, snapped to 1 between 0.94 and 1.06.
double snapStretch(double widthOverHeight);

// One grid point of the mesh.
struct MeshPoint {
    double g1 = 0.0; // ground positions, counts above the axes' minima
    double g2 = 0.0;
    double height = 0.0; // counts above the value minimum
    double colour = 0.0; // palette coordinate
    quint16 flags = 0;   // selection flags of the cell (kSelSelected, kSelCorner)
    bool padding = false;
    QPointF screen;
    double depth = 0.0;
    bool label = false; // its value label is shown
    QString text;       // its value label
    int lastQuad = -1;  // position in the draw order of the last quad that touches it
    int col = -1;       // the sheet's cell it shows (-1: the base strip)
    int row = -1;
};

// One triangle of a quad: an edge of the quad and the quad's centre.
struct QuadTriangle {
    int a = 0; // corner indices 0..3 of c00, c01, c10, c11
    int b = 0;
    double depth = 0.0; // depth of the middle of the edge
};

// The four triangles of a quad (T0 = c10-c00, T1 = c00-c01, T2 = c11-c10, T3 = c01-c11),
// sorted by the depth of their edge's middle, far first.
std::array<QuadTriangle, 4> quadTriangles(const std::array<double, 4> &cornerDepth);

struct Graph3DGeometry {
    bool valid = false;
    GraphAxes axes; // horizontal = first ground axis, curve = second ground axis
    QRect area;
    Projection projection;
    double range1 = 1.0; // axis ranges in stored counts
    double rangeV = 1.0;
    double range2 = 1.0;
    double colourLow = 0.0; // colour range in stored counts
    double colourHigh = 1.0;
    // Mesh: grid indices i in iLow..iHigh along the first ground axis, j in jLow..jHigh
    // along the second; quads (i, j) span i - 1..i and j - 1..j.
    int iLow = 0;
    int iHigh = 0;
    int jLow = 0;
    int jHigh = 0;
    int quadI1 = 0;
    int quadI2 = -1;
    int quadJ1 = 0;
    int quadJ2 = -1;
    std::vector<MeshPoint> points;
    std::vector<QPoint> order; // quads (i, j) in drawing order
    int dirA = 1;              // depth rises (+1) or falls along the first ground axis
    int dirB = 1;
    bool topView = false; // the value axis collapses onto the origin
    QPointF origin;
    QPointF end1; // projected ends of the three axes
    QPointF endV;
    QPointF end2;
    // The live point's grid indices, or iLow - 1 when there is none.
    int liveI = 0;
    int liveJ = 0;
    bool live = false;
    QString liveText; // live value with its unit (the legend's arrow)
    double liveColour = 0.0;
    // Legend scale: first value, step and label step (display units), in counts.
    double legendStep = 1.0;
    double legendLabelStep = 1.0;

    int columns() const { return iHigh - iLow + 1; }
    const MeshPoint &at(int i, int j) const {
        return points[size_t((j - jLow) * columns() + (i - iLow))];
    }
    MeshPoint &at(int i, int j) { return points[size_t((j - jLow) * columns() + (i - iLow))]; }
};

// Builds the mesh and the projection of the current sheet for the view's angles, quality
// and label mode.
Graph3DGeometry computeGraph3D(const SheetDocument &doc, const TabView &view);

// Whether the value label of mesh point (i, j) is shown in label mode `mode`.
bool labelShown(const Graph3DGeometry &g, const SheetDocument &doc, int mode, int i, int j);

// Mouse and wheel of the 3D view. Each returns whether it handled the event.
class Graph3DInput {
public:
    static constexpr int kDragDivisor = 10; // pixels per angle step of a rotation drag

    Graph3DInput(SheetDocument &doc, TabView &view) : m_doc(doc), m_view(view) {}

    // Rotation while dragging; the hint text.
    bool moved(QPoint pos);
    bool pressed(QPoint pos);
    bool released(QPoint pos);
    // Ctrl: quality, Shift: label mode, else roll; over the legend panel a live value step.
    bool wheel(QPoint pos, int delta);

private:
    void rebuildHint(QPoint pos);
    SheetDocument &m_doc;
    TabView &m_view;
};
