#pragma once
// The banded shading of the 3D surface's triangles. A triangle's colour runs linearly between
// its corners' colour coordinates; it is shown in bands, as if the triangle were split at its
// edges' middles while its colour still changes by a palette step or more and each part were
// filled in the colour of its middle. The parts of one triangle are found once, as a pattern
// on a fixed grid, so a pixel's part is a table look-up from where it lies in the triangle:
// the triangle is filled in one pass, however many parts it has.

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

class BandedShading {
public:
    static constexpr int kMaxDepth = 3;             // splits of splits at most
    static constexpr int kGrid = 1 << kMaxDepth;    // cells along an edge at the deepest split
    static constexpr int kMaxParts = kGrid * kGrid; // cells of that grid
    // Cells of the deepest grid by (i, j) of their lowest corner: those pointing as the
    // triangle does (i + j + k == kGrid - 1), then those pointing the other way.
    static constexpr int kCellSlots = 2 * kGrid * kGrid;

    // The parts of one pattern of splits.
    struct Layout {
        std::array<std::uint8_t, kCellSlots> part{};           // cell slot -> part
        std::array<std::array<double, 3>, kMaxParts> weight{}; // barycentric, of its middle
        int parts = 0;
    };

    // Corner colour coordinates of the triangle a, b, c in this order. A part is split while
    // `depth` is left, its box is at least `smallestSplit` (`box` is the triangle's larger
    // side of its box, in the same units; each split halves it) and the colour changes by a
    // whole step or more from its first corner to its second or from its second to its third.
    BandedShading(double ca, double cb, double cc, int depth, int box, int smallestSplit);

    // Not split: one colour for the whole triangle.
    bool flat() const { return m_layout->parts == 1; }
    // The number of parts (1 when flat).
    int parts() const { return m_layout->parts; }
    // The part holding the point whose barycentric coordinates, scaled to kGrid, are u, v, w
    // (weights of a, b, c; u + v + w == kGrid). Points a little outside go to a part on the
    // nearest edge.
    int partAt(double u, double v, double w) const {
        return cellPart(int(std::floor(u)), int(std::floor(v)), int(std::floor(w)));
    }
    // The same by the whole parts of u, v and w.
    int cellPart(int i, int j, int k) const {
        i = std::clamp(i, 0, kGrid - 1);
        j = std::clamp(j, 0, kGrid - 1);
        k = std::clamp(k, 0, kGrid - 1);
        const int slot = (i + j + k >= kGrid - 1 ? 0 : kGrid * kGrid) + i * kGrid + j;
        return m_layout->part[size_t(slot)];
    }
    // The colour coordinate of a part: the colour at its middle.
    double colourOf(int part) const {
        const auto &w = m_layout->weight[size_t(part)];
        return w[0] * m_c[0] + w[1] * m_c[1] + w[2] * m_c[2];
    }

private:
    const Layout *m_layout = nullptr; // the parts of the splits that are made
    double m_c[3];
};
