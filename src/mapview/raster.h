#pragma once
// Filling triangles and drawing lines straight into a 32-bit image, for the 3D surface,
// whose thousands of small triangles a QPainter draws far more slowly one call at a time.
// Pixels on a triangle's edges belong to it (as a polygon drawn with a pen of its fill
// colour), so neighbouring triangles leave no gaps between them.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include "mapview/banded_shading.h"

#include <vector>

class Raster {
public:
    // Draws into `image` (Format_RGB32 or ARGB32) inside `clip`.
    Raster(QImage &image, const QRect &clip);

    bool valid() const { return m_bits != nullptr; }
    void fillTriangle(QPoint a, QPoint b, QPoint c, QRgb colour);
    void line(QPoint a, QPoint b, QRgb colour);

private:
    void span(int y, int x1, int x2, QRgb colour);
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    QRect m_clip;
};

// Draws the nearest things first: a pixel that has been set is never written again, so a
// surface drawn near to far paints each of its pixels once, however much of it lies
// behind. Vertices are in 1/8 pixel (kSub units).
class NearFirstRaster {
public:
    static constexpr int kSubBits = 3;
    static constexpr int kSub = 1 << kSubBits;

    // Draws into `image` (Format_RGB32 or ARGB32) inside `clip`, which starts uncovered.
    NearFirstRaster(QImage &image, const QRect &clip);

    bool valid() const { return m_bits != nullptr; }
    // The pixels whose centres lie inside or on the edge of the triangle, not yet set.
    // Corners in kSub units; a triangle without area is drawn as its lines.
    void fillTriangle(QPoint a, QPoint b, QPoint c, QRgb colour);
    // The same pixels, each in the colour of the part of `shading` (made for the corners a,
    // b, c in this order) that it lies in, through `colourAt`.
    void fillShaded(QPoint a, QPoint b, QPoint c, const BandedShading &shading,
                    QRgb (*colourAt)(double));
    // A line between pixel centres (the same pixels as Raster::line), where not yet set.
    void line(QPoint a, QPoint b, QRgb colour);
    // Whether every pixel of the box around a triangle (corners in kSub units) is already
    // set, so that nothing of it can show: a far triangle is then passed over whole.
    bool hidden(QPoint a, QPoint b, QPoint c) const;
    // Pixels set so far (each at most once).
    qint64 written() const { return m_written; }

private:
    // Calls plot(y, x1, x2) for every row's run of the triangle's pixels; false when it has
    // no area.
    template <class Plot> bool rows(QPoint a, QPoint b, QPoint c, Plot &&plot);
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    QRect m_clip;
    std::vector<uchar> m_cover; // one byte per pixel of the clip, set once drawn
    qint64 m_written = 0;
};

// Antialiased lines and stamps straight into a 32-bit image, for the 2D graph's thousands
// of short curve segments and points.
namespace raster2d {

// A line of `width` pixels from a to b (integer points lie on pixel corners, as a
// QPainter draws antialiased), with square ends reaching width / 2 past both points,
// blended over the image by how much of each pixel it covers. Inside `clip` only.
void wideLine(QImage &image, const QRect &clip, QPoint a, QPoint b, int width, QRgb colour);

// Copies the opaque pixels of `stamp` (premultiplied ARGB, each pixel fully opaque or
// fully clear) with its top left corner at `at`. Inside `clip` only.
void stamp(QImage &image, const QRect &clip, const QImage &stamp, QPoint at);

// A one-pixel line along a row or a column, both ends included (as a QPainter draws a
// one-pixel line without antialiasing). Inside `clip` only.
void rowLine(QImage &image, const QRect &clip, int y, int x1, int x2, QRgb colour);
void columnLine(QImage &image, const QRect &clip, int x, int y1, int y2, QRgb colour);

} // namespace raster2d
