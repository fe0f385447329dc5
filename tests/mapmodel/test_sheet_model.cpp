// Sheets, axes, normalisation, live point and change bookkeeping.

#include "model_fixture.h"

#include <gtest/gtest.h>

#include <vector>

// The requested 60 x 40 is cut to 50 x 30, and the cell store is sized from the limited
// capacities: 50 * 30 = 1500. The loop fills indexes 1 to 7, and the ninth sheet is refused with
// -1 without disturbing the eight existing ones.
TEST(SheetModel, AddSheetLimitsCapacitiesAndRefusesANinthSheet) {
    TabModel tab;
    EXPECT_EQ(tab.doc().AddSheet("Big", "X", "Y", "V", 60, 40, 0), 0);
    const CSheet &s = tab.doc().sheets[0];
    EXPECT_EQ(s.axisX.capacity, 50);
    EXPECT_EQ(s.axisX.count, 50);
    EXPECT_EQ(s.axisY.capacity, 30);
    EXPECT_EQ(s.axisY.count, 30);
    EXPECT_EQ(s.data.values.size(), 1500u);
    // Normalised at once: zero-filled values become a rising axis.
    EXPECT_EQ(s.axisX.values[49], 49);

    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(tab.doc().AddSheet("S", "X", "Y", "V", 2, 2, 0), i);
    }
    EXPECT_EQ(tab.doc().AddSheet("Ninth", "X", "Y", "V", 2, 2, 0), -1);
    EXPECT_EQ(tab.doc().sheetCount, 8);
    EXPECT_TRUE(tab.doc().sheets[7].allocated());
}

// A requested count of 15 is cut to the capacity of 10, and a minimum count of 0 becomes 1.
TEST(SheetModel, SetAxisLimitsCountsAndKeepsMissingTexts) {
    TabModel tab;
    const int i = tab.doc().AddSheet("S", "RPM", "TPS", "ADV", 10, 10, 0);
    tab.doc().SetAxis(i, kAxisX, "RPM", "rpm", 0, 200, 100.0, 1, nullptr, 1, 0, 0, 15, 0, 0, 1, -1,
                      0);
    const CAxe &x = tab.doc().sheets[i].axisX;
    EXPECT_EQ(x.count, 10);
    EXPECT_EQ(x.minCount, 1);
    EXPECT_EQ(x.proportional, 0);
    // A null QString keeps the text set earlier, so the limits can be changed without repeating
    // label and unit.
    tab.doc().SetAxis(i, kAxisX, QString(), QString(), 0, 200, 100.0, 1, nullptr, 1, 1, 3, 2, 0, 0,
                      1, -1, 0);
    EXPECT_EQ(x.label, "RPM");
    EXPECT_EQ(x.unit, "rpm");
    EXPECT_EQ(x.count, 3); // raised to the minimum count
    tab.doc().SetAxis(i, kAxisX, "TOOLONGLABEL", "", 0, 1, 1.0, 1, nullptr, 1, 1, 1, 1, 0, 0, 1, -1,
                      0);
    // Labels are cut to seven characters.
    EXPECT_EQ(x.label, "TOOLONG");
}

// The row of zeros ends the table. Six entries meet five places, so the last place is overwritten:
// 60 is kept and 50 is lost, which leaves the widest range available.
TEST(SheetModel, GridTableKeepsFiveEntriesAndChoosesByRange) {
    const GridEntry table[] = {{10, 1, 1, 1, 1}, {20, 2, 2, 2, 2}, {30, 3, 3, 3, 3},
                               {40, 4, 4, 4, 4}, {50, 5, 5, 5, 5}, {60, 6, 6, 6, 6},
                               {0, 0, 0, 0, 0}};
    CAxe a;
    a.loadGrid(table);
    EXPECT_EQ(a.gridCount, 5);
    EXPECT_EQ(a.grid[4][0], 60); // the sixth entry replaced the fifth
    // A range of 15 is more than the entry for 10 covers, so the one for 20 is taken. A range
    // beyond the whole table, such as 1000, gets the last entry.
    a.chooseGrid(15);
    EXPECT_EQ(a.gridCurrent[0], 20);
    a.chooseGrid(1000);
    EXPECT_EQ(a.gridCurrent[0], 60);
    // On an axis that is not proportional the table is not consulted: 15 would have chosen the
    // entry with 2, but the value is 1.0.
    a.proportional = 0;
    a.chooseGrid(15);
    EXPECT_EQ(a.gridCurrent[1], 1.0);
}

// The edits hold complete axes one after another, so with three values per axis six numbers are
// two edits. An empty list tests the full pass alone.
struct NormCase {
    const char *name;
    std::vector<qint32> before;
    std::vector<qint32> edits; // values after the user's edit, applied in turn
    std::vector<qint32> after;
};

TEST(SheetModel, AxisNormalisationPushesRelaxesAndOrders) {
    // In the first case 35 pushes the 30 above it to 36. When the middle then drops to 25, the
    // pushed value returns to its own 30. In the third case the maximum of 200 leaves no room
    // above, so the lower values give way. In the last case a 0 typed at the top has no room for
    // two smaller values over the minimum of 0, and the axis ends as 0, 1, 2.
    const NormCase cases[] = {
        {"push up then relax back", {10, 20, 30}, {10, 35, 30, 10, 25, 36}, {10, 25, 30}},
        {"full pass raises equal values", {5, 5, 5}, {}, {5, 6, 7}},
        {"full pass lowers from the top", {199, 200, 200}, {}, {198, 199, 200}},
        {"push down keeps the minimum", {0, 1, 2}, {0, 1, 0}, {0, 1, 2}},
    };
    for (const NormCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTab tab;
        const int n = int(c.before.size());
        const int i = tab.doc().AddSheet("S", "X", "Y", "V", n, 2, 0);
        tab.doc().SetAxis(i, kAxisX, "X", "", 0, 200, 1.0, 1, nullptr, 1, 1, 1, n, 0, 0, 1, -1, 0);
        CAxe &x = tab.doc().sheets[i].axisX;
        std::copy(c.before.begin(), c.before.end(), x.values.begin());
        // The full pass sets the state the edits are compared with, so it has to come before them.
        tab.doc().Normalize(i, kNormFull);
        // Each round writes a whole axis and normalises it, because a pass has to recognise which
        // value changed since the one before.
        for (size_t k = 0; k + n <= c.edits.size(); k += n) {
            std::copy(c.edits.begin() + k, c.edits.begin() + k + n, x.values.begin());
            tab.doc().Normalize(i, kNormX);
        }
        EXPECT_EQ(std::vector<qint32>(x.values.begin(), x.values.begin() + n), c.after);
    }
}

// A push can be undone only while the same value is being edited. Here 35 pushes 30 to 36, then
// the edit of the first value ends that, so lowering the middle to 25 does not bring 30 back.
TEST(SheetModel, PushedNeighbourStaysWhileTheEditedValueMovesUp) {
    RecordingTab tab;
    const int i = tab.doc().AddSheet("S", "X", "Y", "V", 3, 2, 0);
    tab.doc().SetAxis(i, kAxisX, "X", "", 0, 200, 1.0, 1, nullptr, 1, 1, 1, 3, 0, 0, 1, -1, 0);
    CAxe &x = tab.doc().sheets[i].axisX;
    x.values[0] = 10, x.values[1] = 20, x.values[2] = 30;
    tab.doc().Normalize(i, kNormFull);
    x.values[1] = 35;
    tab.doc().Normalize(i, kNormX);
    EXPECT_EQ(x.values[2], 36);
    // Another value edited: the earlier push is forgotten, 36 stays.
    x.values[0] = 12;
    tab.doc().Normalize(i, kNormX);
    x.values[1] = 25;
    tab.doc().Normalize(i, kNormX);
    EXPECT_EQ(x.values[2], 36);
}

// Cells are held within -1000 to 1000, and the base value of 99999 comes down to the same upper
// limit. The other reference value stops at 0 on its lower side, so -7 becomes 0 and not -7.
TEST(SheetModel, CellsAndReferenceValuesAreLimited) {
    RecordingTab tab;
    const int i = addGrid(tab, 2, 2, {10, 20}, {0, 100}, kSheetClampBase | kSheetClampMarkerB);
    CSheet &s = tab.doc().sheets[i];
    s.cell(0, 0) = 5000;
    s.cell(1, 1) = -5000;
    // The cell store is larger than the 2 x 2 in use, so this write is valid although
    // normalisation does not reach it.
    s.cell(5, 5) = 5000; // outside the used rectangle: left alone
    tab.doc().baseValue = 99999;
    tab.doc().markerB = -7;
    tab.doc().Normalize(i, kNormCells);
    EXPECT_EQ(s.cell(0, 0), 1000);
    EXPECT_EQ(s.cell(1, 1), -1000);
    EXPECT_EQ(s.cell(5, 5), 5000);
    EXPECT_EQ(tab.doc().baseValue, 1000);
    EXPECT_EQ(tab.doc().markerB, 0);
}

// Negative positions are symbolic: -1 is the first index, -2 the last and -3 the middle, 10 / 2 =
// 5. Others are plain indexes, limited to the last one, so 40 gives 9.
TEST(SheetModel, FixedIndexOfCollapsedAxis) {
    CAxe a;
    a.count = 10;
    const std::pair<int, int> cases[] = {{-1, 0}, {-2, 9}, {-3, 5}, {4, 4}, {40, 9}};
    for (auto [pos, index] : cases) {
        a.fixedPos = pos;
        EXPECT_EQ(a.fixedIndexFor(), index) << pos;
    }
}

// The speed is divided by the axis scale of 100 and rounded, then the nearest axis value is
// chosen, a tie going to the higher one. Column -1 means below the first speed, and -2 that there
// is no column.
TEST(SheetModel, LivePointFromTheLiveValues) {
    struct Case {
        int options;
        int rpm;
        int col;
        int state;
    } cases[] = {
        {kSheetLiveTracking, 950, 0, 1},                    // trunc(9.5 + 0.5) = 10
        {kSheetLiveTracking, 1500, 1, 1},                   // 15 is not below (10 + 20) / 2
        {kSheetLiveTracking | kSheetClampBase, 500, -1, 1}, // below the first rpm
        {kSheetLiveTracking, 500, 0, 1},                    // without 0x100: first column
        {kSheetLiveTracking, 0, 0, 0},                      // engine stopped
        {0, 1500, -2, 0},                                   // no tracking
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rpm);
        RecordingTab tab;
        const int i = tab.doc().AddSheet("S", "RPM", "TPS", "V", 2, 2, c.options);
        tab.doc().SetAxis(i, kAxisX, "RPM", "", 0, 200, 100.0, 1, nullptr, 1, 1, 1, 2, 0, 0, 1, -1,
                          0);
        tab.doc().SetAxis(i, kAxisY, "TPS", "%", 0, 100, 1.0, 1, nullptr, 0, 1, 1, 2, 1, 0, 0, -2,
                          0);
        CSheet &s = tab.doc().sheets[i];
        s.axisX.values[0] = 10, s.axisX.values[1] = 20;
        s.axisY.values[0] = 0, s.axisY.values[1] = 100;
        tab.doc().Normalize(i, kNormFull);
        tab.doc().liveRpm = c.rpm;
        tab.doc().liveTps = 80;
        // The live values were written directly, so selecting the sheet afterwards is what brings
        // the live point up to date.
        tab.SelectSheet(i);
        EXPECT_EQ(s.liveCol, c.col);
        EXPECT_EQ(s.liveState, c.state);
        // The row comes from the throttle alone: 80 is above the midpoint of 0 and 100, giving row
        // 1 even with the engine stopped. Without tracking no row is expected.
        if (c.options) {
            EXPECT_EQ(s.liveRow, 1);
        }
    }
}

// An uncollapsed Y axis needs the throttle to find its row. A collapsed one always uses its fixed
// row, so the invalid reading no longer matters and the speed is enough.
TEST(SheetModel, InvalidTpsLeavesNoLivePointUnlessTheAxisIsCollapsed) {
    RecordingTab tab;
    const int i = addGrid(tab, 2, 3, {10, 20}, {0, 50, 100}, kSheetLiveTracking);
    CSheet &s = tab.doc().sheets[i];
    s.axisX.scale = 100.0;
    tab.doc().liveRpm = 1500;
    tab.doc().liveTpsInvalid = 1;
    tab.doc().UpdateLivePoint();
    EXPECT_EQ(s.liveState, 0);
    s.axisY.collapsed = 1;
    tab.view().RecomputeLayout();
    tab.doc().UpdateLivePoint();
    EXPECT_EQ(s.liveState, 1);
    EXPECT_EQ(s.liveRow, 2); // fixedPos -2: the last row
}

TEST(ChangeBookkeeping, KeyedStepsAreReportedOnceAfterTheLastStep) {
    RecordingTab tab;
    addGrid(tab, 3, 3);
    tab.events.clear();
    const int key = 77;
    tab.doc().Change(kChangeCells, key);
    for (int t = 0; t < 3; ++t) {
        tab.Tick();
    }
    // The second step with the same key starts the delay again. Four more ticks make seven since
    // the first step, and still nothing is reported.
    tab.doc().Change(kChangeCells, key);
    for (int t = 0; t < 4; ++t) {
        tab.Tick();
        EXPECT_TRUE(tab.events.empty()) << t;
    }
    tab.Tick(); // fifth tick after the second step
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});

    tab.events.clear();
    // A gap of 4 ticks is shorter than the delay of 5, so the group stays open through all ten
    // steps and closes once, after the last.
    for (int n = 0; n < 10; ++n) { // ten steps, 4 ticks apart
        tab.doc().Change(kChangeCells, key);
        for (int t = 0; t < 4; ++t) {
            tab.Tick();
        }
    }
    for (int t = 0; t < 5; ++t) {
        tab.Tick();
    }
    EXPECT_EQ(tab.events.size(), 1u);
}

TEST(ChangeBookkeeping, GroupsKeysAndHandBackOrder) {
    RecordingTab tab;
    addGrid(tab, 3, 3);
    tab.events.clear();
    tab.order.clear();
    std::vector<char> sequence;
    // The flags have to be read inside the callback, because they are back to 0 once the group has
    // been handed over.
    tab.tabEvent = [&](TabModel &t) {
        sequence.push_back('E');
        tab.events.push_back(t.doc().changeFlags);
    };
    tab.referenceValues = [&](TabModel &) { sequence.push_back('R'); };

    tab.doc().Change(kChangeX, 0); // key 0: at once
    EXPECT_EQ(tab.events, std::vector<int>{kChangeX});
    // The reference values are brought up to date first, so the event's receiver already sees the
    // new ones.
    EXPECT_EQ(sequence, (std::vector<char>{'R', 'E'}));

    tab.events.clear();
    tab.doc().Change(0, SheetDocument::groupClose); // nothing open: ignored
    tab.doc().Change(0, SheetDocument::groupOpen);
    // While the group is open the flags are only gathered. The closing call adds its own before
    // the single event, so the three together give 7.
    tab.doc().Change(kChangeX, SheetDocument::groupOpen);
    tab.doc().Change(kChangeY, SheetDocument::groupOpen);
    EXPECT_TRUE(tab.events.empty());
    tab.doc().Change(kChangeCells, SheetDocument::groupClose);
    EXPECT_EQ(tab.events, std::vector<int>{7});
    EXPECT_EQ(tab.doc().changeFlags, 0);

    tab.events.clear();
    tab.doc().Change(kChangeCells, 5);
    tab.doc().Change(kChangeX, 6); // another key closes the first group at once
    // The flag of the second call goes out in the same event as the first, not in one of its own.
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells | kChangeX});
}

TEST(Commands, AxisUseAndSheetSwitchNotifyWithAllFlags) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 3, 4)]; // X policy 0, Y policy 1, fixed last row
    tab.events.clear();
    // Showing only X means collapsing Y, and the two axes have different policies, so one command
    // is allowed and its counterpart is not.
    EXPECT_TRUE(tab.doc().axisUseAllowed(TabCommand::OnlyX));
    EXPECT_FALSE(tab.doc().axisUseAllowed(TabCommand::OnlyY));
    tab.view().DoCommand(TabCommand::OnlyY); // not allowed: nothing happens
    EXPECT_TRUE(tab.events.empty());
    tab.view().DoCommand(TabCommand::OnlyX);
    EXPECT_TRUE(s.axisY.collapsed);
    EXPECT_EQ(s.axisY.fixedIndex, 3);
    EXPECT_EQ(tab.doc().axisUse(), TabCommand::OnlyX);
    ASSERT_FALSE(tab.events.empty());
    // Just the last event is checked, as the command may raise more than one.
    EXPECT_EQ(tab.events.back(), kChangeAll);

    tab.events.clear();
    tab.view().DoCommand(TabCommand::SheetOnOff);
    EXPECT_EQ(s.enabled, 0);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeAll});
}
