/*
 * Finds the cell that matches the live engine values by converting each value to the axis's stored
 * units and picking the nearest axis entry. liveCellOf does this for both axes and sets the state
 * that says whether the pair counts.
 */
#include "mapmodel/live_cell.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kRpmLabel = QStringLiteral("RPM");

// Live value in stored units: trunc(value / scale + 0.5), kept inside the 32-bit range.
qint32 liveStored(double value, double scale) {
    const double v = std::trunc(value / scale + 0.5);
    // Zero divided by a zero scale is not a number; clamp would let it through and the cast would
    // be undefined.
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<qint32>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

int liveAxisIndex(const CSheet &s, const CAxe &axis, const LiveInputs &live) {
    // The hosts feed engine speed, throttle and intake pressure; other labels track nothing.
    const QString &label = axis.label;
    int value = 0;
    if (label == kRpmLabel) {
        value = live.rpm;
    } else if (label == QLatin1String("TPS")) {
        if (live.tpsInvalid) {
            return kLiveNone;
        }
        value = live.tps;
    } else if (label == QLatin1String("IAP")) {
        value = live.iap;
    } else {
        return kLiveNone;
    }
    const qint32 a = liveStored(value, axis.scale);
    const int n = std::min<int>(axis.count, static_cast<int>(axis.values.size()));
    const std::vector<qint32> &v = axis.values;
    if (n <= 0) {
        return kLiveNone;
    }
    if (a < v[0]) {
        return ((s.options & kSheetClampBase) && label == kRpmLabel) ? kLiveBelow : 0;
    }
    for (int i = 0; i < n - 1; ++i) {
        // With values 1000, 2000 and 4000 the borders are 1500 and 3000, so 1500 already belongs
        // to index 1. This relies on ascending values; the 64-bit sum cannot overflow.
        if (a < (qint64(v[i]) + v[i + 1]) / 2) {
            return i;
        }
    }
    return n - 1;
}

LiveCell liveCellOf(const CSheet &s, const LiveInputs &live) {
    LiveCell cell;
    if (!(s.options & kSheetLiveTracking)) {
        return cell;
    }
    cell.col = s.axisX.collapsed ? s.axisX.fixedIndex : liveAxisIndex(s, s.axisX, live);
    cell.row = s.axisY.collapsed ? s.axisY.fixedIndex : liveAxisIndex(s, s.axisY, live);
    // Only kLiveNone clears the state, so kLiveBelow can reach the caller as an index with state
    // 1.
    cell.state = (cell.col == kLiveNone || cell.row == kLiveNone) ? 0 : 1;
    if (s.axisX.label == kRpmLabel && live.rpm == 0) {
        // The indices stay filled in when the engine stands still, so callers must check the state
        // first.
        cell.state = 0;
    }
    return cell;
}
