/*
 * Paints one complete frame of the map view into an image: background, the chosen table and graph
 * views, then tabs or title and the controls on top.
 */
#include "mapview/map_painters.h"
#include "mapview/paint_primitives.h"

#include <QImage>
#include <QPainter>

void paintControl(QImage &image, const SheetDocument &doc, const TabView &view,
                  const GraphGeometry &graphs, const PaintStyle &style, PaintOutput *out) {
    QPainter p(&image);
    p.fillRect(image.rect(), toColor(style.background));
    p.setFont(style.font);
    // Emptied even when no table is painted, so no offsets from an earlier frame remain.
    if (out != nullptr) {
        out->editOffsets.clear();
    }
    const bool shown = doc.sheet != nullptr && doc.sheet->enabled;
    if (shown) {
        // The mode bits are tested separately, so several views can share a frame.
        if (view.viewMode & kViewTable) {
            paintTable(p, image, doc, view, style, out);
        }
        if (view.viewMode & kView2D) {
            paintGraph2D(p, doc, view, graphs.g2, style);
        }
        if (view.viewMode & kView3D) {
            paintGraph3D(p, image, doc, view, graphs.g3, style);
        }
    }
    // Independent of `shown`: tabs appear even over a disabled sheet.
    if (doc.sheetCount >= 2) {
        paintSheetTabs(p, doc, view, style);
    } else if (doc.sheetCount == 1 && (view.options & kTabSingleTitle)) {
        paintTitle(p, doc, view, style);
    }
    if (shown) {
        paintButtonBar(p, doc, view, style);
        paintViewToggle(p, view, style);
    } else {
        paintSwitchedOff(p, view, style);
    }
}
