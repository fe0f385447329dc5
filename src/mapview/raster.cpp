#include "mapview/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

Raster::Raster(QImage &image, const QRect &clip) {
    if (image.depth() != 32 || image.isNull()) {
        return;
    }
    m_clip = clip.intersected(image.rect());
    if (m_clip.isEmpty()) {
        return;
    }
    m_bits = image.bits();
    m_stride = image.bytesPerLine();
}

void Raster::span(int y, int x1, int x2, QRgb colour) {
    x1 = std::max(x1, m_clip.left());
    x2 = std::min(x2, m_clip.right());
    if (x1 > x2) {
        return;
    }
    auto *line = reinterpret_cast<QRgb *>(m_bits + y * m_stride);
    std::fill(line + x1, line + x2 + 1, colour);
}

void Raster::fillTriangle(QPoint a, QPoint b, QPoint c, QRgb colour) {
    if (m_bits == nullptr) {
        return;
    }
    const qint64 area =
        qint64(b.x() - a.x()) * (c.y() - a.y()) - qint64(b.y() - a.y()) * (c.x() - a.x());
    if (area == 0) {
        line(a, b, colour);
        line(b, c, colour);
        return;
    }
    if (area < 0) {
        std::swap(b, c);
    }
    const int top = std::max(m_clip.top(), std::min({a.y(), b.y(), c.y()}));
    const int bottom = std::min(m_clip.bottom(), std::max({a.y(), b.y(), c.y()}));
    // Inside: cross(q - p, P - p) >= 0 for every edge p -> q. A rising edge (dy < 0)
    // bounds the rows' spans on the left, a falling one on the right; a level edge is the
    // top or the bottom row and bounds nothing within the rows.
    struct Edge {
        double x0, slope;
        int y0, yLow, yHigh;
        bool left;
    };
    Edge edges[3];
    int n = 0;
    const QPoint corners[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto &e : corners) {
        const QPoint p = e[0];
        const QPoint q = e[1];
        const int dy = q.y() - p.y();
        if (dy == 0) {
            continue;
        }
        edges[n++] = Edge{double(p.x()),          double(q.x() - p.x()) / dy, p.y(),
                          std::min(p.y(), q.y()), std::max(p.y(), q.y()),     dy < 0};
    }
    constexpr double kNudge = 1e-9;
    for (int y = top; y <= bottom; ++y) {
        double left = m_clip.left();
        double right = m_clip.right();
        for (int k = 0; k < n; ++k) {
            const Edge &e = edges[k];
            if (y < e.yLow || y > e.yHigh) {
                continue;
            }
            const double x = e.x0 + (y - e.y0) * e.slope;
            if (e.left) {
                left = std::max(left, std::ceil(x - kNudge));
            } else {
                right = std::min(right, std::floor(x + kNudge));
            }
        }
        if (left <= right) {
            span(y, int(left), int(right), colour);
        }
    }
}

void Raster::line(QPoint a, QPoint b, QRgb colour) {
    if (m_bits == nullptr) {
        return;
    }
    // The same pixels whichever end a line starts from: an edge that two quads share is
    // drawn twice, and the second drawing must cover the first exactly.
    if (b.y() < a.y() || (b.y() == a.y() && b.x() < a.x())) {
        std::swap(a, b);
    }
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (m_clip.contains(x, y)) {
            reinterpret_cast<QRgb *>(m_bits + y * m_stride)[x] = colour;
        }
        if (x == b.x() && y == b.y()) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}
