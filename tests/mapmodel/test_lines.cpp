// Row and column insertion and deletion, and their menu availability.

#include "i18n/language.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 2 sheet: X 10, 20, 30, 40; row 0: 1, -3, 4, 7; row 1: 2, 3, 5, 8; capacity 6 x 2.
int addFourColumns(RecordingTab &tab) {
    const int i = addGrid(tab, 6, 2, {10, 20, 30, 40, 50, 60}, {0, 100});
    CSheet &s = tab.doc().sheets[i];
    s.axisX.count = 4;
    setRow(s, 0, {1, -3, 4, 7});
    setRow(s, 1, {2, 3, 5, 8});
    tab.doc().Normalize(i, kNormFull);
    tab.events.clear();
    return i;
}

} // namespace

TEST(Lines, InsertedColumnAveragesItsNeighbours) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addFourColumns(tab)];
    tab.doc().lines().InsertLine(1, 2); // between 20 and 30
    EXPECT_EQ(s.axisX.count, 5);
    EXPECT_EQ(std::vector<qint32>(s.axisX.values.begin(), s.axisX.values.begin() + 5),
              (std::vector<qint32>{10, 20, 25, 30, 40}));
    EXPECT_EQ(s.cell(2, 0), 0); // (-3 + 4) / 2 truncated toward zero
    EXPECT_EQ(s.cell(2, 1), 4);
    EXPECT_EQ(s.cell(3, 0), 4); // the old column moved right
    EXPECT_EQ(tab.events, std::vector<int>{kChangeX | kChangeCells});
    // The new column is the selection.
    EXPECT_EQ(s.sel.kind, kKindCells);
    EXPECT_EQ(s.sel.col1, 2);
    EXPECT_EQ(s.sel.col2, 2);
    EXPECT_EQ(s.sel.count, 2);
}

TEST(Lines, ColumnInsertedAtTheEndCopiesTheLastOne) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addFourColumns(tab)];
    s.axisX.values[4] = 0; // nothing usable beyond the count
    tab.doc().lines().InsertLine(1, 4);
    EXPECT_EQ(s.axisX.count, 5);
    EXPECT_EQ(s.axisX.values[3], 40);
    EXPECT_EQ(s.axisX.values[4], 41); // raised above the last by the step
    EXPECT_EQ(s.cell(4, 0), 7);
    EXPECT_EQ(s.cell(4, 1), 8);
}

TEST(Lines, InsertingAtCapacityShowsTheMessageAndChangesNothing) {
    RecordingTab tab;
    setCurrentLanguage(LangEnglish);
    CSheet &s = tab.doc().sheets[addGrid(tab, 3, 3)];
    tab.events.clear();
    const auto before = s.data.values;
    tab.doc().lines().InsertLine(1, 1);
    tab.doc().lines().InsertLine(0, 1);
    ASSERT_EQ(tab.messages.size(), 2u);
    EXPECT_EQ(tab.messages[0], "Error|Column count is on maximum !\nDelete some first...");
    EXPECT_EQ(tab.messages[1], "Error|Row count is on maximum !\nDelete some first...");
    EXPECT_EQ(s.axisX.count, 3);
    EXPECT_EQ(s.data.values, before);
    EXPECT_TRUE(tab.events.empty());
}

TEST(Lines, DeletingSelectedColumnsNotifiesOnceAndLeavesNoSelection) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addFourColumns(tab)];
    s.sel.startCol = 2, s.sel.startRow = 0;
    s.sel.selectRange(3, 1); // columns 2 and 3 completely
    EXPECT_EQ(tab.doc().lines().DeleteColumnCount(1), 2);
    EXPECT_EQ(tab.doc().lines().DeleteRowCount(1), 0);
    tab.doc().lines().DeleteSelectedLines(1); // column 3 is found again at index 2
    EXPECT_EQ(s.axisX.count, 2);
    EXPECT_EQ(s.axisX.values[0], 10);
    EXPECT_EQ(s.axisX.values[1], 20);
    EXPECT_EQ(s.cell(1, 0), -3);
    EXPECT_EQ(s.cell(1, 1), 3);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeX | kChangeCells});
    EXPECT_EQ(s.sel.count, 0);
}

TEST(Lines, DeleteKeepsTheMinimumCountAndOtherSelectedElements) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addFourColumns(tab)];
    s.sel.startCol = 0, s.sel.startRow = -1;
    s.sel.selectRange(3, -1);                             // all four X values
    EXPECT_EQ(tab.doc().lines().DeleteColumnCount(2), 0); // all columns are never offered
    s.axisX.minCount = 3;
    tab.doc().lines().DeleteSelectedLines(1);
    EXPECT_EQ(s.axisX.count, 3);
    // The X value left over stays selected, the rebuilt selection counts it.
    EXPECT_EQ(s.sel.kind, kKindX);
    EXPECT_EQ(s.sel.count, 3);

    s.axisX.minCount = 1;
    s.axisX.count = 1;
    tab.doc().lines().DeleteLine(1, 0);
    EXPECT_EQ(s.axisX.count, 1);
}

TEST(Lines, MenuAvailabilityFollowsTheSelectionAndTheAxis) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addFourColumns(tab)];
    s.sel.selectSingle(1, 0);
    EXPECT_FALSE(tab.doc().lines().InsertColumnAllowed(1, 1, 0)); // one cell of a column of two
    EXPECT_TRUE(tab.doc().lines().InsertColumnAllowed(8, 1, -1)); // a column band
    s.sel.startCol = 1, s.sel.startRow = 0;
    s.sel.selectRange(1, 1);
    EXPECT_TRUE(tab.doc().lines().InsertColumnAllowed(1, 1, 0));
    EXPECT_EQ(tab.doc().lines().DeleteColumnCount(16), 0); // a row band hit
    EXPECT_FALSE(tab.doc().lines().InsertColumnAllowed(0, -2, -2));
    s.axisX.resizable = 0;
    EXPECT_FALSE(tab.doc().lines().InsertColumnAllowed(8, 1, -1));
    EXPECT_EQ(tab.doc().lines().DeleteColumnCount(1), 0);

    setCurrentLanguage(LangEnglish);
    EXPECT_EQ(DocumentLines::deleteLinesCaption(0, 1), "Delete row");
    EXPECT_EQ(DocumentLines::deleteLinesCaption(0, 3), "Delete rows (3)");
    EXPECT_EQ(DocumentLines::deleteLinesCaption(1, 2), "Delete columns (2)");
}
