// The graphs' geometry and mouse handling without pixels: ranges and rounding, the plot,
// point positions and hit tests, drags, the 3D projection, palette, depth order and
// labels, view selection and the graph area beside or below the table.

#include "mapmodel/graph2d.h"
#include "mapmodel/graph3d.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// The first number of an entry is the largest span it serves and the rest are step sizes; the
// all-zero entry ends the table. One entry is enough here, since wider spans use the last one.
const GridEntry kSteps10[] = {{1000, 10, 10, 10, 10}, {0, 0, 0, 0, 0}};
const GridEntry kSteps100[] = {{1000, 100, 100, 100, 100}, {0, 0, 0, 0, 0}};
const GridEntry kSteps5[] = {{1000, 5, 5, 5, 5}, {0, 0, 0, 0, 0}};

// One curve (Y collapsed) over X 0, 100, 200 with cells 0, 10, 20, laid out so that the
// plot is 600 x 300 pixels: 2 pixels per X count, 10 per value count, origin (55, 344).
struct OneCurve {
    RecordingTab tab{0x071};
    OneCurve() {
        addGrid(tab, 3, 2, {0, 100, 200}, {0, 100});
        CSheet &s = tab.doc().sheets[0];
        s.axisX.name = QStringLiteral("X");
        s.axisX.loadGrid(kSteps100);
        // The cells 0 to 20 get a margin of 2, a fifth of a step, and round up to 30, so 300
        // pixels give 10 per count. Likewise X 0 to 200 rounds up to 300, which gives 2 pixels per
        // count over 600.
        s.data.loadGrid(kSteps10);
        // The values go into row 1 because that is the row the graph reads while Y is collapsed.
        setRow(s, 1, {0, 10, 20});
        s.axisY.collapsed = 1;
        // Normalize, the view choice and the layout come after the sheet's data and flags, so the
        // geometry is computed from the finished state.
        tab.doc().Normalize(0, kNormFull);
        tab.view().SetView(kView2D);
        tab.view().Layout(697, 389);
        tab.events.clear();
    }
    // Each call computes the geometry anew from the current document and view; a copy kept by a
    // test does not follow later edits by itself.
    Graph2DGeometry geometry() const { return computeGraph2D(tab.doc(), tab.view()); }
};

} // namespace

TEST(GraphRanges, RoundOutwardByAFifthOfAStep) {
    // With step 5 the margin is 1: 3..47 widens to 2..48 and rounds outward to 0..50. In the rpm
    // case the step is 2000 / 100 = 20 stored counts and the margin 4, so 100 becomes 104 and then
    // 120. For -30..-1 the margin of 2 would cross zero, so the top is held at 0.
    struct Case {
        qint32 min, max;
        double scale, step;
        qint32 toMin, toMax;
    } cases[] = {
        {3, 47, 1.0, 5, 0, 50},         // a range from zero stays at zero
        {-12, 33, 1.0, 5, -15, 35},     // the margin pushes past a whole step
        {12, 12, 1.0, 5, 10, 15},       // a single value still spans a step
        {15, 100, 100.0, 2000, 0, 120}, // rpm stored / 100, steps of 2000 rpm
        {-30, -1, 1.0, 10, -40, 0},     // a range below zero is not pushed above it
        {0, 0, 1.0, 5, 0, 5},
    };
    for (const Case &c : cases) {
        // roundRange changes both bounds in place, so it works on copies and the case stays intact
        // for the messages.
        qint32 lo = c.min, hi = c.max;
        roundRange(lo, hi, c.scale, c.step);
        EXPECT_EQ(lo, c.toMin) << c.min << ".." << c.max;
        EXPECT_EQ(hi, c.toMax) << c.min << ".." << c.max;
    }
}

TEST(GraphRanges, GridEntryIsTheFirstWhoseLimitCoversTheSpan) {
    CAxe axis;
    // The limits are inclusive: spans 8 and 10 use the first entry, and 11 already needs the
    // second.
    const GridEntry table[] = {{10, 5, 1, 1, 2}, {30, 5, 5, 5, 5}, {0, 0, 0, 0, 0}};
    axis.loadGrid(table);
    EXPECT_EQ(gridFor(axis, 8)[kGridLine], 1);
    EXPECT_EQ(gridFor(axis, 10)[kGridLine], 1);
    EXPECT_EQ(gridFor(axis, 11)[kGridLine], 5);
    EXPECT_EQ(gridFor(axis, 500)[kGridLine], 5); // beyond the last: the last
    // An axis that is not proportional is laid out by index, so its range step is 1 for the same
    // span of 8.
    axis.proportional = 0;
    EXPECT_EQ(gridFor(axis, 8)[kGridRange], 1); // indices step by one
}

TEST(GraphRanges, CurvesAreLiftedByTheLargestRiseBetweenThem) {
    RecordingTab tab;
    addGrid(tab, 3, 3, {0, 100, 200}, {0, 50, 100});
    CSheet &s = tab.doc().sheets[0];
    s.data.loadGrid(kSteps5);
    setRow(s, 0, {0, 0, 0});
    // Row 1 rises over row 0 by 7, 3 and 0, and row 2 over row 1 by 3, 5 and 2. The largest, 7,
    // sets the offset that is used between all the curves.
    setRow(s, 1, {7, 3, 0});
    setRow(s, 2, {10, 8, 2}); // rises of at most 7 counts from row to row
    const GraphAxes a = computeGraphAxes(tab.doc(), true);
    EXPECT_EQ(a.kind, kGraphCurves);
    EXPECT_EQ(a.curveCount, 3);
    EXPECT_EQ(a.curveOffset, 10); // ceil((7 + 2.5) / 5) x 5
    EXPECT_EQ(a.v.min, 0);
    // The largest cell, 10, plus the margin of 1 rounds up to 15.
    EXPECT_EQ(a.v.max, 15);
    // The first curve is 0 throughout; the margin of 1 alone takes its top to one step of 5.
    EXPECT_EQ(a.firstTop, 5);
    // Two offsets, one for each gap between the three curves, on top of the first curve's own top.
    EXPECT_EQ(a.valueTop, 2 * 10 + 5);
    EXPECT_EQ(a.c.min, 0); // the curve axis spans its indices in the 2D view
    EXPECT_EQ(a.c.max, 2);
}

TEST(GraphRanges, RpmAxesTakeTheBaseValueAndTheLimiter) {
    RecordingTab tab;
    addGrid(tab, 3, 2, {15, 50, 100}, {0, 100}, kSheetClampBase | kSheetClampMarkerB);
    CSheet &s = tab.doc().sheets[0];
    // At scale 100 the elements 15, 50 and 100 stand for 1500, 5000 and 10 000 rpm.
    s.axisX.scale = 100.0;
    const GridEntry rpm[] = {{25000, 2000, 1000, 1000, 2000}, {0, 0, 0, 0, 0}};
    s.axisX.loadGrid(rpm);
    s.axisY.collapsed = 1;
    setRow(s, 1, {20, 25, 30});
    // The curve only covers 20 to 30, so the base value lies outside it and the value range has to
    // be widened to show it.
    tab.doc().baseValue = -8;
    // This also lies beyond the last X element, 100, so the horizontal range must reach past the
    // axis's own values.
    tab.doc().markerB = 110; // 11 000 rpm
    tab.doc().Normalize(0, kNormFull);
    const GraphAxes a = computeGraphAxes(tab.doc(), true);
    EXPECT_TRUE(a.horizontalRpm);
    EXPECT_EQ(a.h.min, 0);   // from speed 0
    EXPECT_EQ(a.h.max, 120); // past the limiter, to 12 000 rpm
    EXPECT_LE(a.v.min, -8);  // the base value is inside the value range
}

TEST(Graph2D, PlotScalesAndPointPositions) {
    OneCurve c;
    const Graph2DGeometry g = c.geometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.axes.kind, kGraphYCollapsed);
    EXPECT_EQ(g.axes.curveCount, 1);
    EXPECT_EQ(g.plotLeft, 55);
    EXPECT_EQ(g.plotBottom, 344);
    EXPECT_EQ(g.plotWidth, 600); // a single curve gets 15 pixels more
    EXPECT_EQ(g.plotHeight, 300);
    EXPECT_DOUBLE_EQ(g.hScale, 2.0);
    EXPECT_DOUBLE_EQ(g.vScale, 10.0);
    // x is 55 + 2 x X and y is 344 - 10 x value, because screen y grows downwards: X 100 with
    // value 10 lands on (255, 244).
    const QPoint expected[] = {{55, 344}, {255, 244}, {455, 144}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g.points[0][size_t(i)], expected[i]) << i;
}

TEST(Graph2D, HitTestsAndDragValues) {
    OneCurve c;
    const Graph2DGeometry g = c.geometry();
    int curve = -1;
    EXPECT_EQ(graph2DItemAt(c.tab.doc(), g, QPoint(257, 246), &curve), 1); // within 5 pixels
    EXPECT_EQ(curve, 0);
    // Point 1 is at (255, 244), so this is 6 pixels below it.
    EXPECT_EQ(graph2DItemAt(c.tab.doc(), g, QPoint(255, 250), &curve), Graph2DState::kNothing);
    // Exactly 5 pixels to the right of point 2 is already a miss.
    EXPECT_EQ(graph2DItemAt(c.tab.doc(), g, QPoint(460, 144), &curve), Graph2DState::kNothing);
    // The pixel distance is counted from the plot's left edge, not from the window's: 200 pixels
    // at 2 per count are 100.
    EXPECT_EQ(graph2DHorizontalAt(g, 200), 100);
    EXPECT_EQ(graph2DHorizontalAt(g, 201), 101); // half a count rounds up
    // Upward movement is negative in pixels but raises the value. At 10 pixels per count, -104 is
    // 10.4 and gives 10, while -106 is 10.6 and gives 11.
    EXPECT_EQ(graph2DValueAt(g, -100, 0), 10);
    EXPECT_EQ(graph2DValueAt(g, -104, 0), 10);
    EXPECT_EQ(graph2DValueAt(g, -106, 0), 11);
}

TEST(Graph2D, PointsThatMoveWithADraggedOne) {
    RecordingTab tab;
    addGrid(tab, 3, 3, {0, 100, 200}, {0, 50, 100});
    // Selects point 1 of curve 0 and point 2 of curve 1. Marks only become the selection with
    // commitPending, so both are gathered first.
    tab.doc().sheet->sel.markPending(1, 0);
    tab.doc().sheet->sel.markPending(2, 1);
    tab.doc().sheet->sel.commitPending();
    const GraphAxes a = computeGraphAxes(tab.doc(), true);
    // Each case grabs (dragPoint, dragCurve) and asks whether (point, curve) moves along. If the
    // grabbed point is unselected, the selection plays no part; if it is selected, Shift widens
    // the selection to whole curves and Ctrl to whole indices.
    struct Case {
        const char *name;
        int dragPoint, dragCurve;
        bool shift, ctrl;
        int point, curve;
        bool moves;
    } cases[] = {
        {"an unselected point moves alone", 0, 0, false, false, 1, 0, false},
        {"Shift takes its whole curve", 0, 0, true, false, 2, 0, true},
        {"Shift does not take other curves", 0, 0, true, false, 1, 1, false},
        {"Ctrl takes its index on every curve", 0, 0, false, true, 0, 2, true},
        {"a selected point takes the selection", 1, 0, false, false, 2, 1, true},
        {"but not unselected points", 1, 0, false, false, 0, 1, false},
        {"Shift: curves holding a selected point", 1, 0, true, false, 0, 1, true},
        {"Shift: not a curve without one", 1, 0, true, false, 0, 2, false},
        {"Ctrl: indices holding a selected point", 1, 0, false, true, 2, 2, true},
        {"Ctrl: not an index without one", 1, 0, false, true, 0, 2, false},
    };
    for (const Case &k : cases) {
        // The point asked about comes before the grabbed one here, the reverse of their order in
        // the case table.
        EXPECT_EQ(graph2DMovesWith(tab.doc(), a, k.point, k.curve, k.dragPoint, k.dragCurve,
                                   k.shift, k.ctrl),
                  k.moves)
            << k.name;
    }
}

TEST(Graph2D, DraggingAPointEditsTheCellAndNotifiesOnce) {
    OneCurve c;
    Graph2DGeometry g = c.geometry();
    Graph2DInput input(c.tab.doc(), c.tab.view(), g);
    // The move comes first because it sets the hovered point that the press then grabs.
    ASSERT_TRUE(input.moved(QPoint(255, 244)));
    ASSERT_EQ(c.tab.view().g2.hovered, 1);
    EXPECT_TRUE(c.tab.view().g2.status.contains(QStringLiteral("= 10")));
    ASSERT_TRUE(input.pressed(QPoint(255, 244)));
    bool warp = false;
    QPoint pointer;
    input.dragged(QPoint(255, 214), &warp, &pointer); // 30 pixels up: 3 counts
    // The distance counts from where the button went down: 244 - 194 = 50 pixels are 5 counts, so
    // the cell goes from 10 to 15.
    input.dragged(QPoint(255, 194), &warp, &pointer); // 50 up in all
    EXPECT_EQ(c.tab.doc().sheets[0].cell(1, 1), 15);
    // The drag was purely vertical, so the X element under the point must stay as it was.
    EXPECT_EQ(c.tab.doc().sheets[0].axisX.values[1], 100);
    EXPECT_TRUE(c.tab.events.empty()) << "the host hears of the drag when it ends";
    EXPECT_TRUE(c.tab.view().g2.status.startsWith(QStringLiteral("Dragging: ")));
    input.released(QPoint(255, 194));
    EXPECT_EQ(c.tab.events, std::vector<int>{kChangeCells});
    EXPECT_EQ(c.tab.order, std::vector<char>{'R'});
    // A value dragged beyond the value range is limited by the sheet.
    input.moved(QPoint(255, 194));
    // The value 15 now stands at 344 - 150 = 194; pressing the old position would miss the point.
    input.pressed(QPoint(255, 194));
    // Over 15 000 pixels upwards ask for about 1500 more counts, far beyond the 1000 at which the
    // cell ends up.
    input.dragged(QPoint(255, -15000), &warp, &pointer);
    EXPECT_TRUE(warp) << "the range grew: the pointer follows the point";
    input.released(QPoint(255, -15000));
    EXPECT_EQ(c.tab.doc().sheets[0].cell(1, 1), 1000);
}

TEST(Graph2D, DraggingTheBasePointHandsTheBaseValueToTheHost) {
    RecordingTab tab{0x071};
    addGrid(tab, 3, 2, {10, 20, 30}, {0, 100}, kSheetLiveTracking | kSheetClampBase);
    tab.doc().sheets[0].axisY.collapsed = 1;
    setRow(tab.doc().sheets[0], 1, {10, 20, 30});
    // The base value takes no cell: it is kept in the document and drawn as a point of its own on
    // the plot's left edge.
    tab.doc().baseValue = 5;
    tab.doc().Normalize(0, kNormFull);
    tab.view().SetView(kView2D);
    tab.view().Layout(800, 500);
    qint32 handedBack = 0;
    // Notes the base value at the moment the host is called, which shows that the new value is
    // already in the document by then.
    tab.referenceValues = [&](TabModel &t) { handedBack = t.doc().baseValue; };
    Graph2DGeometry g = computeGraph2D(tab.doc(), tab.view());
    // The position below is taken from baseY, so the test stops here if there is no base point.
    ASSERT_TRUE(g.basePoint);
    const QPoint base(g.plotLeft, g.baseY[0]);
    Graph2DInput input(tab.doc(), tab.view(), g);
    input.moved(base);
    ASSERT_EQ(tab.view().g2.hovered, Graph2DState::kBasePoint);
    EXPECT_TRUE(tab.view().g2.status.startsWith(QStringLiteral("Base advance = 5")));
    input.pressed(base);
    bool warp = false;
    QPoint pointer;
    // Three counts upwards, turned into whole pixels. The cut-off fraction does no harm, as the
    // drag rounds to the nearest count: 5 + 3 = 8.
    input.dragged(base - QPoint(0, int(3 * g.vScale)), &warp, &pointer);
    // The release is at the starting point, yet the value stays 8: the last drag decides it, not
    // the place of the release.
    input.released(base);
    EXPECT_EQ(tab.doc().baseValue, 8);
    EXPECT_EQ(handedBack, 8);
}

TEST(Graph2D, WheelStepsThePointUnderThePointer) {
    OneCurve c;
    Graph2DGeometry g = c.geometry();
    Graph2DInput input(c.tab.doc(), c.tab.view(), g);
    EXPECT_TRUE(input.wheel(QPoint(455, 144), 1));
    // After the first notch the point stands 10 pixels higher, outside the hit distance, but a
    // second notch at the same place still steps it: 20, 21, 22.
    EXPECT_TRUE(input.wheel(QPoint(455, 144), 1));
    EXPECT_EQ(c.tab.doc().sheets[0].cell(2, 1), 22);
    EXPECT_FALSE(input.wheel(QPoint(300, 300), 1)); // over nothing, nothing selected
}

TEST(Graph3D, PaletteBlendsSevenKeyColours) {
    const Palette &p = graphPalette();
    // Most entries are key colours; 20 and 7 check the blend, which drops fractions. Index 20 is
    // halfway between 15 and 25, so 127.5 becomes 0x7F, and index 7 has blue 85 + 170 x 7 / 15 =
    // 164, or 0xA4. The last key sits at 61 and is held at 62.
    struct Case {
        int index;
        quint32 rgb;
    } cases[] = {{0, 0x000055},  {15, 0x0000FF}, {25, 0x00FF00}, {32, 0xFFFF00}, {40, 0xCCCC00},
                 {52, 0xFF0000}, {61, 0xFF00FF}, {62, 0xFF00FF}, {20, 0x007F7F}, {7, 0x0000A4}};
    for (const Case &c : cases)
        EXPECT_EQ(p[size_t(c.index)], c.rgb) << c.index;
}

TEST(Graph3D, ProjectionOfKnownPoints) {
    TabLayout L;
    L.width = 800;
    L.height = 600;
    L.graphTop = 40;
    // Seen from the front: x follows the first ground axis, y the value, depth the second.
    const Projection front = computeProjection(0, 0, 0, L, 100, 50, 10);
    const QPointF o = front.project(0, 0, 0);
    EXPECT_GT(front.project(100, 0, 0).x(), o.x());
    EXPECT_DOUBLE_EQ(front.project(100, 0, 0).y(), o.y());
    // A smaller y is higher on the screen, so greater values must give a smaller y.
    EXPECT_LT(front.project(0, 50, 0).y(), o.y());
    EXPECT_DOUBLE_EQ(front.project(0, 50, 0).x(), o.x());
    EXPECT_DOUBLE_EQ(front.project(0, 0, 10).x(), o.x());
    // Depth grows towards the viewer, which is why drawing far quads first means going by rising
    // depth.
    EXPECT_GT(front.depth(0, 0, 10), front.depth(0, 0, 0));
    EXPECT_DOUBLE_EQ(front.depth(0, 50, 0), front.depth(0, 0, 0)); // never by the value
    // Each axis spans the plot's height.
    EXPECT_NEAR(o.y() - front.project(0, 50, 0).y(), front.plotHeight, 1e-9);
    // From the top the value axis collapses onto the origin.
    const Projection top = computeProjection(-18, 0, 0, L, 100, 50, 10);
    // A full turn is 72 angle steps, so -18 is a quarter turn. The comparison needs a tolerance
    // because the cosine of a right angle is not exactly zero in floating point.
    EXPECT_NEAR(top.project(0, 50, 0).x(), top.project(0, 0, 0).x(), 1e-6);
    EXPECT_NEAR(top.project(0, 50, 0).y(), top.project(0, 0, 0).y(), 1e-6);
}

TEST(Graph3D, StretchSnapsNearOneAndAnglesWrap) {
    // The stretch is multiplied by 0.95, and a result close to 1 becomes exactly 1. From 1.0 the
    // product 0.95 also snaps back, while 1.9 and 0.475 are far enough away to stay.
    EXPECT_DOUBLE_EQ(snapStretch(1.1), 1.0); // 1.045
    EXPECT_DOUBLE_EQ(snapStretch(1.0), 1.0);
    EXPECT_DOUBLE_EQ(snapStretch(2.0), 1.9);
    EXPECT_NEAR(snapStretch(0.5), 0.475, 1e-12);
    // Angles stay within -35 to 36, one full turn of 72 steps: 37 - 72 = -35 and -36 + 72 = 36.
    EXPECT_EQ(TabView::wrapAngle(37), -35);
    EXPECT_EQ(TabView::wrapAngle(-36), 36);
    EXPECT_EQ(TabView::wrapAngle(36), 36);
}

TEST(Graph3D, TrianglesOfAQuadFarFirst) {
    // Corner depths c00 0, c01 1, c10 2, c11 3.
    const auto t = quadTriangles({0.0, 1.0, 2.0, 3.0});
    // Each pair is one edge of the quad, named by its corner numbers. The sums of the corner
    // depths, 1, 2, 4 and 5, give the order, and the pairs keep one direction around the quad: 0,
    // 1, 3, 2.
    const std::pair<int, int> expected[] = {{0, 1}, {2, 0}, {1, 3}, {3, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t[size_t(k)].a, expected[k].first) << k;
        EXPECT_EQ(t[size_t(k)].b, expected[k].second) << k;
    }
}

TEST(Graph3D, QuadsAreDrawnFarToNear) {
    RecordingTab tab{0x071};
    addGrid(tab, 4, 3, {0, 10, 20, 30}, {0, 50, 100});
    // The angles turn the surface in different directions, so the far corner is not the same one
    // each time.
    for (const auto &angles : {std::array<int, 3>{-5, 24, 0}, std::array<int, 3>{-5, 4, 0},
                               std::array<int, 3>{-5, -20, 0}, std::array<int, 3>{-10, 30, 5}}) {
        tab.view().g3.angleX = angles[0];
        tab.view().g3.angleXY = angles[1];
        tab.view().g3.angleXYZ = angles[2];
        tab.view().SetView(kView3D);
        tab.view().Layout(800, 600);
        const Graph3DGeometry g = computeGraph3D(tab.doc(), tab.view());
        ASSERT_FALSE(g.order.empty());
        // A quad is named by its higher corner, so its opposite corner has both indices one lower.
        // The sum of the two depths is twice the depth at the centre, which is enough for
        // comparing.
        auto centreDepth = [&](QPoint q) {
            return g.at(q.x(), q.y()).depth + g.at(q.x() - 1, q.y() - 1).depth;
        };
        EXPECT_LE(centreDepth(g.order.front()), centreDepth(g.order.back())) << angles[1];
        // A proportional axis continues flat to both ends of its range: quads 0..count.
        EXPECT_EQ(g.quadI1, 0);
        // Four columns give quads 0 to 4 and three rows give 0 to 3, one more than the columns or
        // rows themselves, hence 5 x 4 in all.
        EXPECT_EQ(g.quadI2, 4);
        EXPECT_EQ(int(g.order.size()), 5 * 4);
    }
}

TEST(Graph3D, LabelModesOnAFlatTable) {
    RecordingTab tab{0x071};
    addGrid(tab, 4, 3, {0, 10, 20, 30}, {0, 50, 100});
    for (int r = 0; r < 3; ++r)
        setRow(tab.doc().sheets[0], r, {7, 7, 7, 7});
    // The table is flat and has no peak, so in mode 2 the selection is the only reason for a
    // label.
    tab.doc().sheet->sel.selectSingle(2, 1);
    tab.view().SetView(kView3D);
    tab.view().Layout(800, 600);
    // Lists the labelled points row by row for a mode. The geometry is computed again on each call
    // because it holds the label flags.
    auto labelled = [&](int mode) {
        tab.view().g3.labelMode = mode;
        const Graph3DGeometry g = computeGraph3D(tab.doc(), tab.view());
        std::vector<QPoint> out;
        for (int j = g.jLow; j <= g.jHigh; ++j)
            for (int i = g.iLow; i <= g.iHigh; ++i)
                if (g.at(i, j).label)
                    out.emplace_back(i, j);
        return out;
    };
    EXPECT_TRUE(labelled(0).empty());
    EXPECT_TRUE(labelled(1).empty());                          // no live point
    EXPECT_EQ(labelled(2), std::vector<QPoint>{QPoint(2, 1)}); // only the selected point
    EXPECT_EQ(labelled(3).size(), 12u);                        // every point, no padding
    // A peak gets its label in mode 2.
    tab.doc().sheets[0].cell(1, 1) = 9;
    // Without this the selected point would be labelled as well, and the list would not show the
    // peak alone.
    tab.doc().sheet->sel.clear();
    EXPECT_EQ(labelled(2), std::vector<QPoint>{QPoint(1, 1)});
}

TEST(Graph3D, WheelAndDragChangeQualityLabelsAndAngles) {
    RecordingTab tab{0x071};
    addGrid(tab, 3, 3);
    tab.view().SetView(kView3D);
    tab.view().Layout(800, 600);
    // One below the upper end: two notches up reach 5 and stay there, so a single notch down gives
    // 4 again.
    tab.view().g3.quality = 4;
    Graph3DInput input(tab.doc(), tab.view());
    const QPoint plot(400, 300);
    // The modifier keys are read from the view, so the test sets them there and has to clear each
    // one before trying the next.
    tab.view().ctrlDown = 1;
    input.wheel(plot, 1);
    input.wheel(plot, 1);
    EXPECT_EQ(tab.view().g3.quality, 5);
    input.wheel(plot, -1);
    EXPECT_EQ(tab.view().g3.quality, 4);
    tab.view().ctrlDown = 0;
    tab.view().shiftDown = 1;
    input.wheel(plot, -1);
    EXPECT_EQ(tab.view().g3.labelMode, 0);
    input.wheel(plot, 1);
    EXPECT_EQ(tab.view().g3.labelMode, 1);
    tab.view().shiftDown = 0;
    input.wheel(plot, 1);
    // Without a modifier the wheel turns the third angle, and a single step is enough for the ISO2
    // preset to count as left.
    EXPECT_EQ(tab.view().g3.angleXYZ, 1);
    EXPECT_FALSE(tab.view().presetShown(TabCommand::Iso2View));
    // A drag turns by one step per 10 pixels, tilts by one per 10 pixels up.
    ASSERT_TRUE(input.pressed(plot));
    // Only whole tens count: 35 pixels to the right are 3 steps and 22 up are 2, added to the
    // starting angles 24 and -5.
    input.moved(plot + QPoint(35, -22));
    input.released(plot + QPoint(35, -22));
    EXPECT_EQ(tab.view().g3.angleXY, 24 + 3);
    EXPECT_EQ(tab.view().g3.angleX, -5 + 2);
    EXPECT_FALSE(input.pressed(QPoint(100, 300))) << "the legend panel does not rotate";
    tab.view().DoCommand(TabCommand::TopView);
    EXPECT_TRUE(tab.view().presetShown(TabCommand::TopView));
}

TEST(Views, RequestsFallBackToAnAllowedView) {
    struct Case {
        // As the results show, 0x010 allows the table, 0x020 the 2D and 0x040 the 3D view. A 3D
        // request without its bit falls back to the table, and a table request without its bit
        // goes to 2D if allowed, else to 3D.
        int options, request, shown;
    } cases[] = {
        {0x070, kView3D, kView3D},    {0x030, kView3D, kViewTable}, {0x060, kViewTable, kView2D},
        {0x040, kViewTable, kView3D}, {0x010, kView2D, kViewTable}, {0x070, 0, kViewTable},
    };
    for (const Case &c : cases) {
        RecordingTab tab(c.options);
        addGrid(tab, 3, 3);
        tab.view().SetView(c.request);
        EXPECT_EQ(tab.view().viewRequest, c.shown) << std::hex << c.options << " " << c.request;
    }
}

TEST(Views, CompanionGraphBelowOrBesideTheTableWhereItFits) {
    RecordingTab map{0x071};
    addGrid(map, 10, 10);
    // Lets all ten columns and rows show at once, so that the table takes up the space a graph
    // would need.
    map.view().maxVisibleCols = map.view().maxVisibleRows = 10;
    map.view().Layout(900, 500);
    EXPECT_EQ(map.view().viewMode, kViewTable) << "a full table leaves no room";
    map.doc().sheets[0].axisY.collapsed = 1; // one row: the graph goes below it
    map.view().Layout(900, 500);
    // The view mode holds both bits when a graph accompanies the table, so it has to be compared
    // as a combination.
    EXPECT_EQ(map.view().viewMode, kViewTable | kView2D);
    EXPECT_EQ(map.view().layout.graphLeft, 10);
    EXPECT_GT(map.view().layout.graphTop, map.view().hits().dataArea().bottom());

    RecordingTab tps{0x130}; // table and 2D, a title line, no button bar
    addGrid(tps, 2, 2, {0, 1}, {0, 100});
    tps.doc().sheets[0].axisX.collapsed = 1; // one column of two rows: the graph goes beside it
    // The size limits and the small layout still leave width beside the single column.
    tps.view().maxVisibleCols = 3;
    tps.view().maxVisibleRows = 2;
    tps.view().Layout(360, 170);
    EXPECT_EQ(tps.view().viewMode, kViewTable | kView2D);
    EXPECT_GT(tps.view().layout.graphLeft, tps.view().hits().dataArea().right());
    EXPECT_TRUE(tps.view().buttons.empty());
    // With no button bar, this area must exist so that the view can still be switched.
    EXPECT_FALSE(tps.view().hits().viewToggleRect().isEmpty());
}

TEST(Views, ViewAndPresetButtons) {
    RecordingTab tab{0x071};
    addGrid(tab, 3, 3);
    tab.view().Layout(800, 600);
    // Looks the button up again for each check, since a pointer kept across a command would dangle
    // if the list were rebuilt. It is null when there is no such button.
    auto button = [&](TabCommand code) -> const TabButton * {
        for (const TabButton &b : tab.view().buttons)
            if (b.code == code)
                return &b;
        return nullptr;
    };
    // The checks below use the result without testing it, so the test stops here if the buttons
    // are missing.
    ASSERT_NE(button(TabCommand::View3D), nullptr);
    EXPECT_TRUE(button(TabCommand::ViewTable)->down);
    EXPECT_FALSE(button(TabCommand::TopView)->enabled) << "presets only in the 3D view";
    tab.view().DoCommand(TabCommand::View3D);
    EXPECT_TRUE(button(TabCommand::View3D)->down);
    EXPECT_FALSE(button(TabCommand::ViewTable)->down);
    EXPECT_TRUE(button(TabCommand::TopView)->enabled);
    EXPECT_TRUE(button(TabCommand::Iso2View)->down) << "the starting angles are ISO2's";
    EXPECT_EQ(button(TabCommand::TopView)->rect.topLeft(), tab.view().layout.graphArea().topLeft());
    tab.view().DoCommand(TabCommand::Iso1View);
    EXPECT_TRUE(button(TabCommand::Iso1View)->down);
    EXPECT_FALSE(button(TabCommand::Iso2View)->down);

    RecordingTab two{0x031}; // table and 2D only: no 3D button
    addGrid(two, 3, 3);
    two.view().Layout(800, 600);
    int views = 0;
    // Counts the view buttons only, as the list can hold others such as the presets.
    for (const TabButton &b : two.view().buttons)
        views += (b.code == TabCommand::ViewTable || b.code == TabCommand::View2D ||
                  b.code == TabCommand::View3D)
                     ? 1
                     : 0;
    EXPECT_EQ(views, 2);
}
