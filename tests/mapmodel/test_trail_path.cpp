// Where the engine's trail lies on a sheet: between the axis values and between the cells,
// below the first rpm value on the base value, on a collapsed axis at its fixed line.

#include "mapmodel/trail_path.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

TEST(TrailPath, PointsLieBetweenTheAxisValuesOnTheInterpolatedMap) {
    RecordingTab tab;
    // X: 10, 20, 40 (x 100 rpm), Y: 0, 50, 100 %, cells c + 10 r.
    addGrid(tab, 3, 3, {10, 20, 40}, {0, 50, 100}, kSheetLiveTracking | kSheetClampBase);
    CSheet &s = tab.doc().sheets[0];
    s.axisX.scale = 100.0;
    for (int r = 0; r < 3; ++r)
        setRow(s, r, {10 * r, 10 * r + 1, 10 * r + 2});
    const qint32 base = -7;
    struct Case {
        int rpm, tps;
        bool tpsInvalid;
        bool valid, below;
        double ix, iy, value;
    } cases[] = {
        {1500, 25, false, true, false, 0.5, 0.5, 5.5},   // the middle of four cells
        {3000, 100, false, true, false, 1.5, 2.0, 21.5}, // halfway along a wider column
        {500, 50, false, true, true, 0.0, 1.0, base},    // below the first speed: base
        {9000, 150, false, true, false, 2.0, 2.0, 22.0}, // past the ends: the last cells
        {0, 50, false, false, false, 0, 0, 0},           // the engine stands
        {2000, 50, true, false, false, 0, 0, 0},         // no throttle to follow
    };
    for (const Case &c : cases) {
        LiveInputs in;
        in.rpm = c.rpm;
        in.tps = c.tps;
        in.tpsInvalid = c.tpsInvalid;
        const TrailAt t = trailAt(s, in, base);
        SCOPED_TRACE(c.rpm);
        ASSERT_EQ(t.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(t.below, c.below);
        EXPECT_DOUBLE_EQ(t.index[0], c.ix);
        EXPECT_DOUBLE_EQ(t.index[1], c.iy);
        EXPECT_DOUBLE_EQ(t.value, c.value);
    }
    // A collapsed load axis keeps its fixed row whatever the throttle.
    s.axisY.collapsed = 1;
    s.axisY.fixedIndex = 2;
    LiveInputs in;
    in.rpm = 1500;
    in.tps = 0;
    const TrailAt t = trailAt(s, in, base);
    ASSERT_TRUE(t.valid);
    EXPECT_DOUBLE_EQ(t.index[1], 2.0);
    EXPECT_DOUBLE_EQ(t.value, 20.5);
    // A sheet without live position tracking has no trail.
    s.options &= ~kSheetLiveTracking;
    EXPECT_FALSE(trailAt(s, in, base).valid);
}
