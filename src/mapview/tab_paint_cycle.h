#pragma once
// TabPaintCycle: the paint cycle of the map editor control TTab. It follows the model's
// notices, lays the view out, keeps the graph geometry current, renders the whole control
// into a back buffer through the painters and draws the editor's caret over it.

#include "mapview/map_painters.h"

#include <QImage>
#include <QRect>

class QPainter;
class TTab;

class TabPaintCycle {
public:
    explicit TabPaintCycle(TTab &tab) : m_tab(tab) {}

    // A notice of the document or the view: marks what must be redrawn and schedules one
    // paint.
    void onNotice(int what);
    void schedulePaint();
    // Renders the whole control into the back buffer and schedules a window update.
    void PaintCycle();
    // Renders the back buffer (refreshing it when the model changed) and the caret.
    void paint(QPainter *painter, const QRect &r);
    // The graph area as a picture on a white background (null without a graph).
    QImage graphPicture();
    // The back buffer: the control's size in device pixels, with the device ratio set, so
    // that lines, text and the surface are drawn at the screen's own resolution.
    const QImage &backBuffer() const { return m_backBuffer; }
    // Device pixels per logical pixel of the back buffer: the widget's own, unless a fixed
    // ratio was set (a picture at a given resolution; 0 follows the widget again).
    qreal deviceRatio() const;
    void setDeviceRatio(qreal ratio);
    // Lays the view out and recomputes the graphs when a change since the last paint left
    // them stale.
    void ensureGeometry();
    // The graph geometry as it stands now (recomputed first when a change made it stale).
    const GraphGeometry &graphs();
    // The geometry the mouse handlers work on (as last computed).
    GraphGeometry &geometry() { return m_graphs; }
    // Where the last paint put the editor's text (caret placement by the mouse).
    const PaintOutput &painted() const { return m_painted; }
    // The layout or the sheet changed: the graphs are recomputed before the next use.
    void geometryChanged() { m_geometryDirty = true; }

private:
    PaintStyle paintStyle() const;
    // Whether the back buffer has the control's size at the current device ratio.
    bool bufferFits() const;
    void recomputeGraphs();

    TTab &m_tab;
    QImage m_backBuffer;
    GraphGeometry m_graphs;
    PaintOutput m_painted;
    bool m_painting = false;
    bool m_paintPending = false;
    bool m_geometryDirty = true;
    qreal m_fixedRatio = 0.0;
    // Where the last paint drew the 2D graph's live speed line (kNoSpeedLine: none).
    int m_paintedSpeedX = kNoSpeedLine;
};
