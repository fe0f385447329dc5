#pragma once
// The map editor's painters: free functions that draw a SheetDocument as its TabView
// shows it, into a QImage (the control's back buffer, a benchmark's image, a test's).
//
// paintControl draws everything the control shows; the others draw one part each and are
// what paintControl calls. None keeps state: the geometry they draw comes from the view's
// layout and from the graph geometry the caller computed (computeGraph2D/computeGraph3D)
// when the document or the view announced a change.

#include "mapmodel/graph2d.h"
#include "mapmodel/graph3d.h"
#include "mapmodel/sheet_document.h"
#include "mapmodel/tab_view.h"

#include <QFont>

#include <vector>

class QImage;
class QPainter;

struct PaintStyle {
    quint32 background = 0xF0F0F0; // the control's colour, TColor 0x00BBGGRR
    QFont font;
    bool focused = false; // the control has the keyboard focus (thicker selection frame)
};

// What a paint leaves for the input handling: the in-place editor's text layout.
struct PaintOutput {
    std::vector<int> editOffsets; // x of every character boundary of the edited text
    int editTextTop = 0;
    int editTextHeight = 0;
};

// The graph geometry a view keeps between paints.
struct GraphGeometry {
    Graph2DGeometry g2;
    Graph3DGeometry g3;
};

// How the 3D surface is drawn: straight into the image's pixels near to far, each pixel
// once (what the control uses); or, kept as references for tests and benchmarks, far to
// near into the pixels with every triangle painted over what lies behind it (the
// painter's algorithm), or the naive way, one antialiased QPainter polygon per triangle
// far to near.
enum class SurfaceFill { Raster, FarToNearRaster, PainterPolygons };

// The whole control: background, table, graphs, sheet tabs or title, buttons.
void paintControl(QImage &image, const SheetDocument &doc, const TabView &view,
                  const GraphGeometry &graphs, const PaintStyle &style, PaintOutput *out = nullptr);

void paintTable(QPainter &p, QImage &image, const SheetDocument &doc, const TabView &view,
                const PaintStyle &style, PaintOutput *out);
void paintGraph2D(QPainter &p, const SheetDocument &doc, const TabView &view,
                  const Graph2DGeometry &g, const PaintStyle &style);
void paintGraph3D(QPainter &p, QImage &image, const SheetDocument &doc, const TabView &view,
                  const Graph3DGeometry &g, const PaintStyle &style,
                  SurfaceFill fill = SurfaceFill::Raster);
void paintSheetTabs(QPainter &p, const SheetDocument &doc, const TabView &view,
                    const PaintStyle &style);
void paintTitle(QPainter &p, const SheetDocument &doc, const TabView &view,
                const PaintStyle &style);
void paintButtonBar(QPainter &p, const SheetDocument &doc, const TabView &view,
                    const PaintStyle &style);
// In place of a switched-off sheet: an unticked box with the host's text for it.
void paintSwitchedOff(QPainter &p, const TabView &view, const PaintStyle &style);
// The small table / graph toggle of a control without a button bar.
void paintViewToggle(QPainter &p, const TabView &view, const PaintStyle &style);
