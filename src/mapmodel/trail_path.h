#pragma once
// The engine's recent path over a map: the last seconds of (rpm, load) as the graphs draw
// it, a line over the curves or the surface that fades from old to new and ends at the
// live point. The host fills the points (from the live session, or a replay); the view
// only shows them.

#include "mapmodel/live_cell.h"
#include "mapmodel/sheet.h"

#include <vector>

struct TrailPoint {
    LiveInputs in;    // engine speed, throttle %, intake pressure as the hosts feed them
    double age = 0.0; // 0 the newest .. 1 the oldest the trail keeps
};

struct TrailView {
    bool attached = false; // a host feeds a trail (the popup offers the entry)
    bool shown = false;
    std::vector<TrailPoint> points; // oldest first
};

// Where a trail point lies on a sheet: per axis (0 X, 1 Y) the fractional index between
// the axis values and the position in stored counts, and the map's value there,
// interpolated between the four cells around it.
struct TrailAt {
    bool valid = false;
    double index[2] = {0.0, 0.0};
    double counts[2] = {0.0, 0.0};
    // Below the first rpm value of a sheet that runs on its base value there.
    bool below = false;
    double value = 0.0; // stored counts
};

// The point on the sheet's axes; invalid on a sheet without live position tracking, with
// the engine stopped or without a value an axis follows. `baseValue` is the value below
// the first rpm value of a sheet that clamps it.
TrailAt trailAt(const CSheet &s, const LiveInputs &in, qint32 baseValue);
