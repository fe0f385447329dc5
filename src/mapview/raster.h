#pragma once
// Filling triangles and drawing lines straight into a 32-bit image, for the 3D surface,
// whose thousands of small triangles a QPainter draws far more slowly one call at a time.
// Pixels on a triangle's edges belong to it (as a polygon drawn with a pen of its fill
// colour), so neighbouring triangles leave no gaps between them.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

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
