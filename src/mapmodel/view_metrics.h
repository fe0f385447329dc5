#pragma once
// Measures the view's layout and its hit tests share (pixels).

namespace view_metrics {

constexpr int kSheetTabBand = 20; // the sheet tabs' band at the top

// Truncation toward zero, as pixel positions are derived from float cell sizes.
inline int toInt(double v) {
    return int(v);
}

} // namespace view_metrics

using view_metrics::kSheetTabBand;
using view_metrics::toInt;
