#include "mapview/banded_shading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Whether a part splits depends on its level (its box and depth left) and on which pair of
// the triangle's three edges its own first and second edges run along: the middle part of a
// split has its corners on the parent's edges' middles, which turns the pair by one. So a
// pattern of splits is one bit per level and turn: (0, 0), (1, 0), (1, 1), (2, 0), (2, 1),
// (2, 2) -- the deepest level splits into cells and needs no bits.
constexpr int kPatternBits = 6;
constexpr int kPatterns = 1 << kPatternBits;
constexpr int kGrid = BandedShading::kGrid;
constexpr int kLevels = BandedShading::kMaxDepth;
constexpr int kCellSlots = BandedShading::kCellSlots;
using Layout = BandedShading::Layout;

int bit(int level, int turn) {
    return 1 << (level * (level + 1) / 2 + turn);
}

// The part that holds a point (barycentric, scaled to kGrid, inside the triangle) under a
// pattern: walk down the levels while the part found there splits.
struct Node {
    int level, i, j, k;
    bool operator==(const Node &o) const {
        return level == o.level && i == o.i && j == o.j && k == o.k;
    }
};

Node nodeAt(int pattern, double u, double v, double w) {
    Node n{0, 0, 0, 0};
    int turn = 0;
    bool pointsUp = true;
    for (int level = 0; level < kLevels; ++level) {
        if ((pattern & bit(level, turn % 3)) == 0) {
            break; // n does not split
        }
        const int cells = 1 << (level + 1);
        const double scale = double(cells) / kGrid;
        const Node c{level + 1, std::clamp(int(u * scale), 0, cells - 1),
                     std::clamp(int(v * scale), 0, cells - 1),
                     std::clamp(int(w * scale), 0, cells - 1)};
        const bool up = c.i + c.j + c.k == cells - 1;
        if (up != pointsUp) {
            ++turn; // the middle part of its parent
        }
        pointsUp = up;
        n = c;
    }
    return n;
}

std::array<Layout, kPatterns> buildLayouts() {
    std::array<Layout, kPatterns> layouts;
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        Layout &l = layouts[size_t(pattern)];
        Node found[BandedShading::kMaxParts];
        for (int slot = 0; slot < kCellSlots; ++slot) {
            const bool down = slot >= kGrid * kGrid;
            const int i = (slot % (kGrid * kGrid)) / kGrid;
            const int j = slot % kGrid;
            // The cell's middle, pulled into the triangle for the slots of no cell.
            const double off = down ? 2.0 / 3.0 : 1.0 / 3.0;
            double u = i + off, v = j + off, w = kGrid - u - v;
            if (w < off) {
                const double over = (off - w) / 2.0;
                u = std::max(off, u - over);
                v = std::max(off, v - over);
                w = kGrid - u - v;
            }
            const Node n = nodeAt(pattern, u, v, w);
            int part = 0;
            while (part < l.parts && !(found[part] == n)) {
                ++part;
            }
            if (part == l.parts) {
                found[l.parts++] = n;
                // The middle of a part pointing as the triangle does lies a third of a cell
                // from its lowest corner on every weight, of one pointing the other way two.
                const int cells = 1 << n.level;
                const double m = n.i + n.j + n.k == cells - 1 ? 1.0 / 3.0 : 2.0 / 3.0;
                l.weight[size_t(part)] = {(n.i + m) / cells, (n.j + m) / cells, (n.k + m) / cells};
            }
            l.part[size_t(slot)] = std::uint8_t(part);
        }
    }
    return layouts;
}

const std::array<Layout, kPatterns> &layouts() {
    static const std::array<Layout, kPatterns> all = buildLayouts();
    return all;
}

} // namespace

BandedShading::BandedShading(double ca, double cb, double cc, int depth, int box, int smallestSplit)
    : m_c{ca, cb, cc} {
    int pattern = 0; // which of the possible splits are made
    // The pairs of edges a part's first and second edges run along, by turn.
    const double ab = std::abs(ca - cb), bc = std::abs(cb - cc), ca2 = std::abs(cc - ca);
    const double pair[3] = {std::max(ab, bc), std::max(ca2, ab), std::max(bc, ca2)};
    depth = std::min(depth, kMaxDepth);
    for (int level = 0; level < depth && (box >> level) >= smallestSplit; ++level) {
        const double step = double(1 << level); // each split halves the colour change
        for (int turn = 0; turn <= level; ++turn) {
            if (pair[turn] >= step) {
                pattern |= bit(level, turn);
            }
        }
    }
    m_layout = &layouts()[size_t(pattern)];
}
