/*
 * Places live engine inputs on a sheet and reads the map value there. axisAt resolves each axis
 * separately to a fractional index and a position in stored counts; trailAt needs both to be valid
 * before it blends the surrounding cells. Below the first rpm value of a sheet that clamps, it
 * skips the blend and returns the caller's base value.
 */
#include "mapmodel/trail_path.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kRpmLabel = QStringLiteral("RPM");

struct AxisAt {
    bool valid = false;
    double index = 0.0;
    double counts = 0.0;
    bool below = false;
};

AxisAt axisAt(const CSheet &s, const CAxe &axis, const LiveInputs &in) {
    AxisAt at;
    // The smaller of the declared count and the stored values bounds every index below.
    const int n = std::min<int>(axis.count, int(axis.values.size()));
    if (n <= 0)
        return at;
    if (axis.collapsed) {
        const int i = std::clamp(axis.fixedIndex, 0, n - 1);
        at.valid = true;
        at.index = i;
        at.counts = axis.values[size_t(i)];
        return at;
    }
    double live = 0.0;
    if (axis.label == kRpmLabel) {
        live = in.rpm;
    } else if (axis.label == QLatin1String("TPS")) {
        if (in.tpsInvalid)
            return at;
        live = in.tps;
    } else if (axis.label == QLatin1String("IAP")) {
        live = in.iap;
    } else {
        return at;
    }
    // Live values become stored counts: 3000 at scale 50 is 60.
    const double a = axis.scale > 0.0 ? live / axis.scale : live;
    const std::vector<qint32> &v = axis.values;
    at.valid = true;
    if (a <= v[0]) {
        at.index = 0.0;
        // The comparison is strict, so a live value exactly on the first rpm value still reads the
        // cells.
        at.below = (s.options & kSheetClampBase) && axis.label == kRpmLabel && a < v[0];
        at.counts = at.below ? std::max(0.0, a) : double(v[0]);
        return at;
    }
    if (a >= v[size_t(n - 1)]) {
        at.index = n - 1;
        at.counts = v[size_t(n - 1)];
        return at;
    }
    int i = 0;
    // The search stops at the last interval, so i + 1 stays in range. For values 10, 20, 40 and a
    // = 25, i is 1 and the index 1 + 5 / 20 = 1.25.
    while (i + 1 < n - 1 && a >= v[size_t(i + 1)])
        ++i;
    const double span = double(v[size_t(i + 1)]) - v[size_t(i)];
    at.index = i + (span > 0.0 ? (a - v[size_t(i)]) / span : 0.0);
    at.counts = a;
    return at;
}

} // namespace

TrailAt trailAt(const CSheet &s, const LiveInputs &in, qint32 baseValue) {
    TrailAt t;
    if (!(s.options & kSheetLiveTracking))
        return t;
    if (s.axisX.label == kRpmLabel && in.rpm <= 0)
        return t;
    const AxisAt x = axisAt(s, s.axisX, in);
    const AxisAt y = axisAt(s, s.axisY, in);
    if (!x.valid || !y.valid)
        return t;
    t.valid = true;
    t.index[0] = x.index;
    t.index[1] = y.index;
    t.counts[0] = x.counts;
    t.counts[1] = y.counts;
    t.below = x.below || y.below;
    if (t.below) {
        t.value = baseValue;
        return t;
    }
    const int nx = std::max(1, std::min<int>(s.axisX.count, int(s.axisX.values.size())));
    const int ny = std::max(1, std::min<int>(s.axisY.count, int(s.axisY.values.size())));
    const int c0 = std::clamp(int(std::floor(x.index)), 0, nx - 1);
    const int r0 = std::clamp(int(std::floor(y.index)), 0, ny - 1);
    // On the last column or row both neighbours are the same cell, so nothing is read past the
    // edge.
    const int c1 = std::min(c0 + 1, nx - 1);
    const int r1 = std::min(r0 + 1, ny - 1);
    const double fx = std::clamp(x.index - c0, 0.0, 1.0);
    const double fy = std::clamp(y.index - r0, 0.0, 1.0);
    const double top = s.cell(c0, r0) * (1 - fx) + s.cell(c1, r0) * fx;
    const double bottom = s.cell(c0, r1) * (1 - fx) + s.cell(c1, r1) * fx;
    t.value = top * (1 - fy) + bottom * fy;
    return t;
}
