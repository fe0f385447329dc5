#include "mapview/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

namespace {

// The pixels of the line from a to b, the same whichever end it starts from: an edge that
// two quads share is drawn twice, and the second drawing must cover the first exactly.
template <class Plot> void walkLine(QPoint a, QPoint b, Plot plot) {
    if (b.y() < a.y() || (b.y() == a.y() && b.x() < a.x())) {
        std::swap(a, b);
    }
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x, y);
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

} // namespace

void Raster::line(QPoint a, QPoint b, QRgb colour) {
    if (m_bits == nullptr) {
        return;
    }
    walkLine(a, b, [&](int x, int y) {
        if (m_clip.contains(x, y)) {
            reinterpret_cast<QRgb *>(m_bits + y * m_stride)[x] = colour;
        }
    });
}

namespace {

// Boxes of up to this many pixels are scanned whole rather than bounded row by row.
constexpr int kSmallBox = 48;

// floor and ceil without a call into the library or a branch. The bounds they take lie
// near the screen, or far beyond it for a nearly level edge; held within +-kLimit (past
// every clip) and shifted positive by kBias, a conversion truncates towards the floor.
constexpr int kBias = 1 << 24;
constexpr double kLimit = 1 << 23;
int floorToInt(double v) {
    return int(std::clamp(v, -kLimit, kLimit) + kBias) - kBias;
}
int ceilToInt(double v) {
    return kBias - int(kBias - std::clamp(v, -kLimit, kLimit));
}

} // namespace

NearFirstRaster::NearFirstRaster(QImage &image, const QRect &clip) {
    if (image.depth() != 32 || image.isNull()) {
        return;
    }
    m_clip = clip.intersected(image.rect());
    if (m_clip.isEmpty()) {
        return;
    }
    m_bits = image.bits();
    m_stride = image.bytesPerLine();
    m_cover.assign(size_t(m_clip.width()) * size_t(m_clip.height()), 0);
}

template <class Plot> bool NearFirstRaster::rows(QPoint a, QPoint b, QPoint c, Plot &&plot) {
    const qint64 area =
        qint64(b.x() - a.x()) * (c.y() - a.y()) - qint64(b.y() - a.y()) * (c.x() - a.x());
    if (area == 0) {
        return false;
    }
    if (area < 0) {
        std::swap(b, c);
    }
    // Rows and columns of pixel centres (x * kSub, y * kSub) within the triangle's box.
    const int minY = std::min({a.y(), b.y(), c.y()});
    const int maxY = std::max({a.y(), b.y(), c.y()});
    const int minX = std::min({a.x(), b.x(), c.x()});
    const int maxX = std::max({a.x(), b.x(), c.x()});
    const int top = std::max(m_clip.top(), (minY + kSub - 1) >> kSubBits);
    const int bottom = std::min(m_clip.bottom(), maxY >> kSubBits);
    const int boxLeft = std::max(m_clip.left(), (minX + kSub - 1) >> kSubBits);
    const int boxRight = std::min(m_clip.right(), maxX >> kSubBits);
    if (top > bottom || boxLeft > boxRight) {
        return true;
    }
    // With the corners counter-clockwise on screen (area > 0), a point P lies inside where
    // every edge p -> q has cross(q - p, P - p) >= 0 (on an edge counts as inside).
    const QPoint corners[3][2] = {{a, b}, {b, c}, {c, a}};
    if ((boxRight - boxLeft + 1) * (bottom - top + 1) <= kSmallBox) {
        // A small triangle (most of a large sheet's): the three edge functions stepped
        // over its box in whole numbers, with no set-up beyond them.
        qint64 row[3], stepX[3], stepY[3];
        for (int k = 0; k < 3; ++k) {
            const QPoint p = corners[k][0];
            const QPoint q = corners[k][1];
            const qint64 dx = q.x() - p.x();
            const qint64 dy = q.y() - p.y();
            row[k] = dx * (qint64(top) * kSub - p.y()) - dy * (qint64(boxLeft) * kSub - p.x());
            stepX[k] = -dy * kSub;
            stepY[k] = dx * kSub;
        }
        for (int y = top; y <= bottom; ++y) {
            qint64 e0 = row[0], e1 = row[1], e2 = row[2];
            int first = -1, last = -2;
            for (int x = boxLeft; x <= boxRight; ++x) {
                if ((e0 | e1 | e2) >= 0) {
                    if (first < 0) {
                        first = x;
                    }
                    last = x;
                } else if (first >= 0) {
                    break; // a row of a triangle is one run
                }
                e0 += stepX[0];
                e1 += stepX[1];
                e2 += stepX[2];
            }
            if (first >= 0) {
                plot(y, first, last);
            }
            row[0] += stepY[0];
            row[1] += stepY[1];
            row[2] += stepY[2];
        }
        return true;
    }
    // A larger one, row by row: an edge going up (dy < 0) bounds the row from the left,
    // one going down from the right; a level edge bounds the rows, which the box already
    // does. The bound of an edge at row y is base + slope * y in pixels.
    struct Bound {
        double base, slope;
    };
    Bound lefts[3], rights[3];
    int nl = 0, nr = 0;
    for (const auto &e : corners) {
        const QPoint p = e[0];
        const QPoint q = e[1];
        const int dy = q.y() - p.y();
        if (dy == 0) {
            continue;
        }
        const double slope = double(q.x() - p.x()) / dy;
        const Bound bound{(p.x() - slope * p.y()) / kSub, slope};
        if (dy < 0) {
            lefts[nl++] = bound;
        } else {
            rights[nr++] = bound;
        }
    }
    // A centre on an edge is inside; a centre off an edge lies at least 1/(8 * 1100) of a
    // pixel away from it, far more than the rounding of the bounds.
    constexpr double kOnEdge = 1e-7;
    for (int y = top; y <= bottom; ++y) {
        int left = boxLeft;
        int right = boxRight;
        for (int k = 0; k < nl; ++k) {
            left = std::max(left, ceilToInt(lefts[k].base + lefts[k].slope * y - kOnEdge));
        }
        for (int k = 0; k < nr; ++k) {
            right = std::min(right, floorToInt(rights[k].base + rights[k].slope * y + kOnEdge));
        }
        if (left <= right) {
            plot(y, left, right);
        }
    }
    return true;
}

void NearFirstRaster::fillTriangle(QPoint a, QPoint b, QPoint c, QRgb colour) {
    if (m_bits == nullptr) {
        return;
    }
    const int coverWidth = m_clip.width();
    auto plot = [&](int y, int x1, int x2) {
        auto *pixels = reinterpret_cast<QRgb *>(m_bits + y * m_stride);
        uchar *cover =
            m_cover.data() + size_t(y - m_clip.top()) * size_t(coverWidth) - m_clip.left();
        const size_t n = size_t(x2 - x1 + 1);
        if (n >= 8 && std::memchr(cover + x1, 1, n) == nullptr) {
            // Nothing of the run drawn yet (the usual case near the viewer): all at once.
            std::memset(cover + x1, 1, n);
            std::fill(pixels + x1, pixels + x2 + 1, colour);
            m_written += qint64(n);
            return;
        }
        for (int x = x1; x <= x2; ++x) {
            if (cover[x] == 0) {
                cover[x] = 1;
                pixels[x] = colour;
                ++m_written;
            }
        }
    };
    if (!rows(a, b, c, plot)) {
        // As its two lines, the way the painter's raster draws such a sliver.
        const auto px = [](QPoint p) { return QPoint(p.x() >> kSubBits, p.y() >> kSubBits); };
        line(px(a), px(b), colour);
        line(px(b), px(c), colour);
    }
}

void NearFirstRaster::fillShaded(QPoint a, QPoint b, QPoint c, const BandedShading &shading,
                                 QRgb (*colourAt)(double)) {
    if (m_bits == nullptr) {
        return;
    }
    constexpr double kGrid = BandedShading::kGrid;
    // Barycentric coordinates (scaled to the shading's grid) of the pixel centre (x, y):
    // u = u0 + ux * x + uy * y, the same for v, and w = kGrid - u - v. They are the corners'
    // weights of the corners a, b, c as given, whichever way the triangle turns.
    const double area =
        double(qint64(b.x() - a.x()) * (c.y() - a.y()) - qint64(b.y() - a.y()) * (c.x() - a.x()));
    if (area == 0.0) {
        const QRgb colour =
            colourAt(shading.colourOf(shading.partAt(kGrid / 3, kGrid / 3, kGrid / 3)));
        fillTriangle(a, b, c, colour);
        return;
    }
    const double scale = kGrid / area;
    const double ux = -double(c.y() - b.y()) * kSub * scale;
    const double uy = double(c.x() - b.x()) * kSub * scale;
    const double u0 = (double(c.y() - b.y()) * b.x() - double(c.x() - b.x()) * b.y()) * scale;
    const double vx = -double(a.y() - c.y()) * kSub * scale;
    const double vy = double(a.x() - c.x()) * kSub * scale;
    const double v0 = (double(a.y() - c.y()) * c.x() - double(a.x() - c.x()) * c.y()) * scale;
    // Along a row in whole numbers, with kFraction bits below the point: a row is at most a
    // few thousand pixels, over which the steps' rounding stays far below a cell. Just
    // outside an edge a coordinate shifts down to -1, which the look-up takes as 0. Values
    // are held within +-kRange cells (only a sliver's outside reaches further), so that no
    // step along a row can overflow.
    static constexpr int kFraction = 16;
    static constexpr double kOne = 1 << kFraction;
    static constexpr double kRange = double(1 << 30);
    const auto fixed = [](double v) { return qint64(std::clamp(v, -kRange, kRange) * kOne); };
    const qint64 fux = fixed(ux), fvx = fixed(vx);
    constexpr qint64 kWhole = qint64(BandedShading::kGrid) << kFraction;
    QRgb colours[BandedShading::kMaxParts] = {}; // of the parts met so far; 0 for not yet
    const int coverWidth = m_clip.width();
    auto plot = [&](int y, int x1, int x2) {
        auto *pixels = reinterpret_cast<QRgb *>(m_bits + y * m_stride);
        uchar *cover =
            m_cover.data() + size_t(y - m_clip.top()) * size_t(coverWidth) - m_clip.left();
        qint64 u = fixed(u0 + uy * y + ux * x1);
        qint64 v = fixed(v0 + vy * y + vx * x1);
        for (int x = x1; x <= x2; ++x, u += fux, v += fvx) {
            if (cover[x] != 0) {
                continue;
            }
            cover[x] = 1;
            const int part = shading.cellPart(int(u >> kFraction), int(v >> kFraction),
                                              int((kWhole - u - v) >> kFraction));
            QRgb &colour = colours[part];
            if (colour == 0) {
                colour = colourAt(shading.colourOf(part)); // opaque, so never 0
            }
            pixels[x] = colour;
            ++m_written;
        }
    };
    rows(a, b, c, plot);
}

bool NearFirstRaster::hidden(QPoint a, QPoint b, QPoint c) const {
    if (m_bits == nullptr) {
        return true;
    }
    const int top =
        std::max(m_clip.top(), (std::min({a.y(), b.y(), c.y()}) + kSub - 1) >> kSubBits);
    const int bottom = std::min(m_clip.bottom(), std::max({a.y(), b.y(), c.y()}) >> kSubBits);
    const int left =
        std::max(m_clip.left(), (std::min({a.x(), b.x(), c.x()}) + kSub - 1) >> kSubBits);
    const int right = std::min(m_clip.right(), std::max({a.x(), b.x(), c.x()}) >> kSubBits);
    if (top > bottom || left > right) {
        return true; // no pixel centre inside the clip
    }
    const size_t width = size_t(m_clip.width());
    for (int y = top; y <= bottom; ++y) {
        const uchar *row =
            m_cover.data() + size_t(y - m_clip.top()) * width + size_t(left - m_clip.left());
        if (std::memchr(row, 0, size_t(right - left + 1)) != nullptr) {
            return false;
        }
    }
    return true;
}

void NearFirstRaster::line(QPoint a, QPoint b, QRgb colour) {
    if (m_bits == nullptr) {
        return;
    }
    const int clipLeft = m_clip.left(), clipRight = m_clip.right();
    const int clipTop = m_clip.top(), clipBottom = m_clip.bottom();
    walkLine(a, b, [&](int x, int y) {
        if (x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom) {
            uchar &cover = m_cover[size_t(y - m_clip.top()) * size_t(m_clip.width()) +
                                   size_t(x - m_clip.left())];
            if (cover == 0) {
                cover = 1;
                reinterpret_cast<QRgb *>(m_bits + y * m_stride)[x] = colour;
                ++m_written;
            }
        }
    });
}

namespace raster2d {

void wideLine(QImage &image, const QRect &clip, QPoint a, QPoint b, int width, QRgb colour) {
    if (image.depth() != 32 || image.isNull()) {
        return;
    }
    const QRect room = clip.intersected(image.rect());
    const double half = width / 2.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    // Unit direction; a line of no length is a square of the width, as a pen draws it.
    const double ux = length > 0.0 ? dx / length : 1.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    const double reach = half + 1.0;
    const int left = std::max(room.left(), int(std::floor(std::min(a.x(), b.x()) - reach)));
    const int right = std::min(room.right(), int(std::ceil(std::max(a.x(), b.x()) + reach)));
    const int top = std::max(room.top(), int(std::floor(std::min(a.y(), b.y()) - reach)));
    const int bottom = std::min(room.bottom(), int(std::ceil(std::max(a.y(), b.y()) + reach)));
    const int sr = qRed(colour), sg = qGreen(colour), sb = qBlue(colour);
    const QRgb opaque = qRgb(sr, sg, sb);
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Along a row, only the pixels whose centres lie within half the width plus half a
    // pixel across the line and past its ends can be touched.
    const double r = half + 0.5;
    for (int y = top; y <= bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        const double cy = y + 0.5 - a.y();
        double lo = left - a.x() - 0.5; // in centre offsets cx
        double hi = right - a.x() + 0.5;
        if (std::abs(uy) > 1e-9) {
            const double mid = cy * ux / uy;
            const double spread = r / std::abs(uy);
            lo = std::max(lo, mid - spread);
            hi = std::min(hi, mid + spread);
        }
        if (std::abs(ux) > 1e-9) {
            const double e1 = (-r - cy * uy) / ux;
            const double e2 = (length + r - cy * uy) / ux;
            lo = std::max(lo, std::min(e1, e2));
            hi = std::min(hi, std::max(e1, e2));
        }
        const int x1 = std::max(left, int(std::floor(lo + a.x() - 0.5)));
        const int x2 = std::min(right, int(std::ceil(hi + a.x() - 0.5)));
        // Across and along stepped by the direction from pixel to pixel.
        const double cx1 = x1 + 0.5 - a.x();
        double across = cx1 * uy - cy * ux;
        double along = cx1 * ux + cy * uy;
        for (int x = x1; x <= x2; ++x, across += uy, along += ux) {
            // A pixel is covered by the part of it within half the width plus half a
            // pixel across the line and past its ends.
            const double side = r - std::abs(across);
            const double end = r - std::max(-along, along - length);
            if (!(side > 0.0) || !(end > 0.0)) {
                continue;
            }
            // The inside of the line is most of its pixels: written, not blended (a blend
            // at full cover gives the same colour).
            if (side >= 1.0 && end >= 1.0) {
                line[x] = opaque;
                continue;
            }
            const double cover = std::min(1.0, side) * std::min(1.0, end);
            const int alpha = int(cover * 256.0 + 0.5);
            const QRgb d = line[x];
            const int red = qRed(d) + (((sr - qRed(d)) * alpha) >> 8);
            const int green = qGreen(d) + (((sg - qGreen(d)) * alpha) >> 8);
            const int blue = qBlue(d) + (((sb - qBlue(d)) * alpha) >> 8);
            line[x] = qRgb(red, green, blue);
        }
    }
}

void rowLine(QImage &image, const QRect &clip, int y, int x1, int x2, QRgb colour) {
    const QRect room = clip.intersected(image.rect());
    if (image.depth() != 32 || y < room.top() || y > room.bottom()) {
        return;
    }
    const int left = std::max(std::min(x1, x2), room.left());
    const int right = std::min(std::max(x1, x2), room.right());
    auto *line = reinterpret_cast<QRgb *>(image.bits() + y * image.bytesPerLine());
    for (int x = left; x <= right; ++x) {
        line[x] = colour;
    }
}

void columnLine(QImage &image, const QRect &clip, int x, int y1, int y2, QRgb colour) {
    const QRect room = clip.intersected(image.rect());
    if (image.depth() != 32 || x < room.left() || x > room.right()) {
        return;
    }
    const int top = std::max(std::min(y1, y2), room.top());
    const int bottom = std::min(std::max(y1, y2), room.bottom());
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = top; y <= bottom; ++y) {
        reinterpret_cast<QRgb *>(bits + y * stride)[x] = colour;
    }
}

void stamp(QImage &image, const QRect &clip, const QImage &stamp, QPoint at) {
    if (image.depth() != 32 || image.isNull() || stamp.depth() != 32) {
        return;
    }
    const QRect room = clip.intersected(image.rect()).intersected(QRect(at, stamp.size()));
    for (int y = room.top(); y <= room.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *source = reinterpret_cast<const QRgb *>(stamp.constScanLine(y - at.y()));
        for (int x = room.left(); x <= room.right(); ++x) {
            const QRgb s = source[x - at.x()];
            if (qAlpha(s) != 0) {
                line[x] = 0xFF000000u | s;
            }
        }
    }
}

} // namespace raster2d
