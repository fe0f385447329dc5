#pragma once
// What the graphs draw over the map from the host's figures: the time or hits per cell on
// the 2D graph (each reached point's stretch of its curve shaded down to the curve's
// foot, its figure beside the point) and the engine's trail of the last seconds on the 2D
// graph and the 3D surface.

#include "mapmodel/graph2d.h"
#include "mapmodel/graph3d.h"
#include "mapmodel/sheet_document.h"
#include "mapmodel/tab_view.h"

#include <QColor>

class QPainter;
struct PaintStyle;

// The trail's colour at its newest end; older parts fade toward transparent.
inline QColor trailColour() {
    return QColor(120, 40, 190);
}
// The tint's strongest shade (the cell with the most time or hits).
inline QColor tintStrongColour() {
    return QColor(235, 110, 30);
}

// Under the curves: the shaded stretch of every reached point.
void paintGraph2DTint(QPainter &p, const SheetDocument &doc, const TabView &view,
                      const Graph2DGeometry &g);
// Over the points: the seconds or hits of the reached points, the largest first, each
// left out where it would run into one already written.
void paintGraph2DTintFigures(QPainter &p, const SheetDocument &doc, const TabView &view,
                             const Graph2DGeometry &g, const PaintStyle &style);
void paintGraph2DTrail(QPainter &p, const SheetDocument &doc, const TabView &view,
                       const Graph2DGeometry &g);
void paintGraph3DTrail(QPainter &p, const SheetDocument &doc, const TabView &view,
                       const Graph3DGeometry &g);
