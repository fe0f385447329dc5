// The control's paint cycle: the back buffer, the graph geometry it is painted from, and
// the caret drawn over it.

#include "mapview/tab_paint_cycle.h"

#include "mapview/paint_primitives.h"
#include "mapview/ttab.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr quint32 kWhite = 0xFFFFFF;

} // namespace

void TabPaintCycle::onNotice(int what) {
    if (what == kNoticeLiveSpeed) {
        // Only the 2D graph draws the speed itself; other views wait for the live point.
        // A speed that leaves its line on the same pixel changes nothing on the screen.
        if (m_tab.model().view().viewMode & kView2D) {
            if (!m_paintPending && !m_geometryDirty && m_graphs.g2.valid &&
                liveSpeedLineX(m_tab.model().doc(), m_graphs.g2) == m_paintedSpeedX) {
                return;
            }
            schedulePaint();
        }
        return;
    }
    // The bar's enabled states follow what the change allows now.
    m_tab.model().view().updateButtonStates();
    if (what & (kNoticeGeometry | kNoticeSheet)) {
        m_geometryDirty = true;
    }
    schedulePaint();
}

void TabPaintCycle::schedulePaint() {
    m_paintPending = true;
    m_tab.update();
}

qreal TabPaintCycle::deviceRatio() const {
    return m_fixedRatio > 0.0 ? m_fixedRatio : m_tab.devicePixelRatioF();
}

void TabPaintCycle::setDeviceRatio(qreal ratio) {
    m_fixedRatio = ratio > 0.0 ? ratio : 0.0;
    schedulePaint();
}

bool TabPaintCycle::bufferFits() const {
    const qreal ratio = deviceRatio();
    const QSize logical = m_tab.size().expandedTo(QSize(1, 1));
    return m_backBuffer.devicePixelRatio() == ratio && m_backBuffer.size() == logical * ratio;
}

PaintStyle TabPaintCycle::paintStyle() const {
    PaintStyle style;
    style.background = m_tab.Color;
    style.font = m_tab.font();
    style.focused = m_tab.hasFocus();
    return style;
}

void TabPaintCycle::recomputeGraphs() {
    if ((m_tab.model().view().viewMode & kView2D) && (m_geometryDirty || !m_graphs.g2.valid)) {
        m_graphs.g2 = computeGraph2D(m_tab.model().doc(), m_tab.model().view());
    }
    // The 3D mesh carries the selection and the labels: it follows every change.
    if (m_tab.model().view().viewMode & kView3D) {
        m_graphs.g3 = computeGraph3D(m_tab.model().doc(), m_tab.model().view());
    }
    m_geometryDirty = false;
}

void TabPaintCycle::ensureGeometry() {
    if (!m_paintPending && !m_geometryDirty) {
        return;
    }
    const QRect areaBefore = m_tab.model().view().layout.graphArea();
    const int modeBefore = m_tab.model().view().viewMode;
    m_tab.model().view().Layout(m_tab.width(), m_tab.height());
    if (m_tab.model().view().layout.graphArea() != areaBefore ||
        m_tab.model().view().viewMode != modeBefore) {
        m_geometryDirty = true;
    }
    if (m_geometryDirty) {
        recomputeGraphs();
    }
}

const GraphGeometry &TabPaintCycle::graphs() {
    ensureGeometry();
    return m_graphs;
}

void TabPaintCycle::PaintCycle() {
    if (m_painting) {
        return;
    }
    m_painting = true;
    if (!bufferFits()) {
        // A new size or a new screen: the buffer follows in device pixels, and the painters
        // keep drawing in the control's logical coordinates.
        const qreal ratio = deviceRatio();
        m_backBuffer = QImage(m_tab.size().expandedTo(QSize(1, 1)) * ratio, QImage::Format_RGB32);
        m_backBuffer.setDevicePixelRatio(ratio);
    }
    const QRect areaBefore = m_tab.model().view().layout.graphArea();
    const int modeBefore = m_tab.model().view().viewMode;
    m_tab.model().view().Layout(m_tab.width(), m_tab.height());
    if (m_tab.model().view().layout.graphArea() != areaBefore ||
        m_tab.model().view().viewMode != modeBefore) {
        m_geometryDirty = true;
    }
    recomputeGraphs();
    paintControl(m_backBuffer, m_tab.model().doc(), m_tab.model().view(), m_graphs, paintStyle(),
                 &m_painted);
    m_paintedSpeedX = (m_tab.model().view().viewMode & kView2D)
                          ? liveSpeedLineX(m_tab.model().doc(), m_graphs.g2)
                          : kNoSpeedLine;
    m_paintPending = false;
    m_painting = false;
    m_tab.update();
}

void TabPaintCycle::paint(QPainter *painter, const QRect &r) {
    if (m_painting) {
        return;
    }
    if (m_paintPending || !bufferFits()) {
        PaintCycle();
    }
    // The buffer's logical size at r's corner, pixel for pixel on a device of the same
    // ratio.
    const qreal ratio = m_backBuffer.devicePixelRatio();
    const QSizeF shown = m_backBuffer.deviceIndependentSize().boundedTo(QSizeF(r.size()));
    painter->drawImage(QRectF(r.topLeft(), shown), m_backBuffer,
                       QRectF(QPointF(0, 0), shown * ratio));
    const CellEditor &e = m_tab.model().view().editor;
    if (m_tab.hasFocus() && e.editing && e.blink < 8 && !m_painted.editOffsets.empty()) {
        const int caret = std::clamp(e.caret, 0, int(m_painted.editOffsets.size()) - 1);
        const int x = r.left() + m_painted.editOffsets[size_t(caret)];
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(x, r.top() + m_painted.editTextTop, x,
                          r.top() + m_painted.editTextTop + m_painted.editTextHeight);
        painter->setPen(QPen(Qt::black, 1));
    }
}

QImage TabPaintCycle::graphPicture() {
    if (!m_tab.model().view().graphShown()) {
        return QImage();
    }
    const quint32 colour = m_tab.Color;
    m_tab.Color = kWhite;
    PaintCycle();
    const TabLayout &L = m_tab.model().view().layout;
    // The 3D view's picture leaves its legend out.
    const int left = (m_tab.model().view().viewMode & kView2D) ? L.graphLeft : kLegendPanel;
    const QRect r(QPoint(left, L.graphTop),
                  QPoint(m_tab.width() - L.graphRightMargin, m_tab.height() - L.graphBottomMargin));
    // The graph's logical size with the buffer's ratio: at full resolution on a high
    // density screen, and the size it has on the screen wherever the ratio is honoured.
    const qreal ratio = m_backBuffer.devicePixelRatio();
    QImage picture = m_backBuffer.copy(deviceRect(r, ratio).intersected(m_backBuffer.rect()));
    picture.setDevicePixelRatio(ratio);
    m_tab.Color = colour;
    PaintCycle();
    return picture;
}
