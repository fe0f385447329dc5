#pragma once
// Which cell of a sheet the engine runs in: the rule the unit uses to pick its cell from
// engine speed and load, shared by the map editors' live point and by the datalog's
// statistics per cell.

#include "mapmodel/sheet.h"

// Live values in the units the hosts feed: rpm, throttle in %, intake pressure in kPa.
struct LiveInputs {
    int rpm = 0;
    int tps = 0;
    int iap = 0;
    bool tpsInvalid = false;
};

struct LiveCell {
    int col = kLiveNone;
    int row = kLiveNone;
    int state = 0; // 1 when both indices are valid and the engine turns
};

// The index on one axis: the axis label names the live value it follows ("RPM", "TPS",
// "IAP"); the value falls in the cell whose neighbours' midpoints enclose it. Below the
// first rpm value a sheet that clamps its base value gives kLiveBelow (the unit runs on
// the base advance there). Axes without a live value give kLiveNone.
int liveAxisIndex(const CSheet &s, const CAxe &axis, const LiveInputs &live);

// The live cell of a sheet with live position tracking (a collapsed axis stays on its
// fixed index); sheets without tracking have none.
LiveCell liveCellOf(const CSheet &s, const LiveInputs &live);
