// Selection operations, the interpolation rectangle test and cursor movement.

#include "model_fixture.h"

#include <gtest/gtest.h>

// A selection starts at startCol and startRow, and selectRange gives its other end; row -1 is the
// row of X values. Two elements leave nothing between them to interpolate, so rectValid needs at
// least three.
TEST(Selection, RunsAndRectanglesOfThreeOrMoreAreInterpolationRectangles) {
    TSel sel;
    sel.startCol = 0, sel.startRow = -1;
    sel.selectRange(1, -1); // two X values
    EXPECT_EQ(sel.kind, kKindX);
    EXPECT_EQ(sel.count, 2);
    EXPECT_EQ(sel.rectValid, 0);

    // The start is unchanged, so this replaces the two values with three rather than adding to
    // them. Only the outer two carry the corner flag; the one between them is what interpolation
    // would fill.
    sel.selectRange(2, -1); // three X values
    EXPECT_EQ(sel.rectValid, 1);
    EXPECT_EQ(sel.rectCol1, 0);
    EXPECT_EQ(sel.rectCol2, 2);
    EXPECT_EQ(sel.rectRow1, -1);
    EXPECT_TRUE(sel.colFlags[0] & kSelCorner);
    EXPECT_FALSE(sel.colFlags[1] & kSelCorner);
    EXPECT_TRUE(sel.colFlags[2] & kSelCorner);

    sel.startCol = 1, sel.startRow = 1;
    sel.selectRange(3, 2); // 3 x 2 cells
    EXPECT_EQ(sel.kind, kKindCells);
    EXPECT_EQ(sel.count, 6);
    EXPECT_EQ(sel.rectValid, 1);
    EXPECT_EQ(sel.col1, 1);
    EXPECT_EQ(sel.row2, 2);
    EXPECT_TRUE(sel.cellFlags[cellIndex(3, 2)] & kSelCorner);

    // A cell outside the rectangle spoils it.
    sel.markPending(7, 7);
    sel.commitPending();
    EXPECT_EQ(sel.rectValid, 0);
    EXPECT_EQ(sel.count, 7);

    sel.clear();
    EXPECT_EQ(sel.count, 0);
    EXPECT_EQ(sel.kind, kKindNone);
    // The empty value is -2 because -1 already stands for the header column or row.
    EXPECT_EQ(sel.col1, -2);
}

// The start decides the kind. From a Y value the range stays in the header column whatever column
// it ends in; from a cell it stays among the cells, so an end at column -1 is moved to 0.
TEST(Selection, RangeFromAHeaderStartSelectsHeaderValues) {
    TSel sel;
    sel.startCol = -1, sel.startRow = 2;
    sel.selectRange(4, 5); // column ignored: Y values 2..5
    EXPECT_EQ(sel.kind, kKindY);
    EXPECT_EQ(sel.count, 4);
    EXPECT_EQ(sel.endCol, -1);
    sel.startCol = 2, sel.startRow = 2;
    sel.selectRange(-1, 3); // end in the header column becomes column 0
    EXPECT_EQ(sel.kind, kKindCells);
    EXPECT_EQ(sel.col1, 0);
    EXPECT_EQ(sel.col2, 2);
}

// The sheet has columns 0 to 4 and rows 0 to 3, and the header line at -1 belongs to each cycle:
// Right from column 4 gives -1, not 0. The corner (-1, -1) holds no element, so Left from (0, -1)
// goes on to column 4. Enter on the last row continues at the X value of the next column.
TEST(Navigation, CursorMovesWrapAndEnterGoesDownThenAcross) {
    struct Case {
        const char *name;
        int col, row;
        TabKey key;
        int toCol, toRow;
    } cases[] = {
        {"right on the last column wraps to the Y value", 4, 3, TabKey::Right, -1, 3},
        {"down on the last row wraps to the X value", 2, 3, TabKey::Down, 2, -1},
        {"left from the Y value wraps to the last column", -1, 1, TabKey::Left, 4, 1},
        {"left in the X value row skips the corner", 0, -1, TabKey::Left, 4, -1},
        {"enter on the last row moves across", 2, 3, TabKey::Enter, 3, -1},
        {"enter in the body moves down", 2, 1, TabKey::Enter, 2, 2},
        {"home goes to the first column", 3, 2, TabKey::Home, 0, 2},
        {"page down goes to the last row", 3, 0, TabKey::PageDown, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTab tab;
        addGrid(tab, 5, 4);
        tab.doc().sheet->sel.selectSingle(c.col, c.row);
        EXPECT_TRUE(tab.view().keys().KeyDown(c.key));
        EXPECT_EQ(tab.doc().sheet->sel.col1, c.toCol);
        EXPECT_EQ(tab.doc().sheet->sel.row1, c.toRow);
        EXPECT_EQ(tab.doc().sheet->sel.count, 1);
    }
}

TEST(Navigation, NothingMovesWithoutASelection) {
    RecordingTab tab;
    addGrid(tab, 5, 4);
    EXPECT_FALSE(tab.view().keys().KeyDown(TabKey::Right));
    // Home fixes the column but keeps the row, and without a selection there is no row to keep.
    EXPECT_FALSE(tab.view().keys().KeyDown(TabKey::Home)); // only the column is absolute
    EXPECT_EQ(tab.doc().sheet->sel.count, 0);
    // With both column and row given as kAbsoluteTarget plus an index, the move needs no starting
    // point and works on an empty selection.
    EXPECT_TRUE(tab.view().keys().MoveCursor(kAbsoluteTarget + 2, kAbsoluteTarget + 1, false));
    EXPECT_EQ(tab.doc().sheet->sel.col1, 2);
}

TEST(Navigation, ShiftExtendsFromTheAnchorAndCollapsedAxesToggle) {
    RecordingTab tab;
    addGrid(tab, 5, 4);
    TSel &sel = tab.doc().sheet->sel;
    sel.selectSingle(1, 1);
    // The anchor stays at (1, 1) while the far corner goes to (2, 1), (2, 2) and then (4, 2): four
    // columns by two rows make 8 cells.
    tab.view().shiftDown = 1;
    tab.view().keys().KeyDown(TabKey::Right);
    tab.view().keys().KeyDown(TabKey::Down);
    tab.view().keys().KeyDown(TabKey::End);
    EXPECT_EQ(sel.count, 8); // (1,1)..(4,2)
    EXPECT_EQ(sel.col2, 4);
    EXPECT_EQ(sel.row2, 2);
    tab.view().shiftDown = 0;

    tab.doc().sheet->axisY.collapsed = 1; // fixed on the last row
    // The flag was written directly, so the layout has to be brought up to date by hand before the
    // keys are used.
    tab.view().RecomputeLayout();
    sel.selectSingle(2, 3);
    // Only the X values and the fixed row 3 can be reached now, so Down switches between -1 and 3.
    tab.view().keys().KeyDown(TabKey::Down);
    EXPECT_EQ(sel.row1, -1);
    tab.view().keys().KeyDown(TabKey::Down);
    EXPECT_EQ(sel.row1, 3);
    tab.view().keys().KeyDown(TabKey::Right); // moving along the fixed row stays in it
    EXPECT_EQ(sel.col1, 3);
    EXPECT_EQ(sel.row1, 3);
}

TEST(Navigation, ScrollingKeepsTheCursorVisible) {
    RecordingTab tab;
    addGrid(tab, 20, 4);
    // Five of the 20 columns fit. Moving to column 5 shifts the window by one, to 1 to 5; End
    // shows 15 to 19, so 15 is also the limit for ScrollBy.
    tab.view().visibleCols = 5;
    tab.view().RecomputeLayout();
    tab.doc().sheet->sel.selectSingle(4, 0);
    tab.view().keys().KeyDown(TabKey::Right);
    EXPECT_EQ(tab.doc().sheet->axisX.firstVisible, 1);
    tab.view().keys().KeyDown(TabKey::End);
    EXPECT_EQ(tab.doc().sheet->axisX.firstVisible, 15);
    tab.view().keys().ScrollBy(100, 0);
    EXPECT_EQ(tab.doc().sheet->axisX.firstVisible, 15);
}

// Tab steps from 0 over the hidden sheet 1 to 2, then wraps to 0, and Shift goes the other way
// round. Ctrl+Tab ignores the order and returns to the sheet shown last, here 0.
TEST(Navigation, TabSwitchesSheetsSkippingHiddenOnes) {
    RecordingTab tab;
    addGrid(tab, 2, 2);
    addGrid(tab, 2, 2);
    addGrid(tab, 2, 2);
    tab.SelectSheet(0);
    tab.doc().sheets[1].hidden = 1;
    tab.view().keys().KeyDown(TabKey::Tab);
    EXPECT_EQ(tab.doc().currentIndex, 2);
    tab.view().keys().KeyDown(TabKey::Tab);
    EXPECT_EQ(tab.doc().currentIndex, 0);
    tab.view().shiftDown = 1;
    tab.view().keys().KeyDown(TabKey::Tab);
    EXPECT_EQ(tab.doc().currentIndex, 2);
    tab.view().shiftDown = 0;
    tab.view().ctrlDown = 1;
    tab.view().keys().KeyDown(TabKey::Tab); // back to the sheet shown before
    EXPECT_EQ(tab.doc().currentIndex, 0);
}

TEST(Selection, RubberBandsReplaceAddOrExtend) {
    RecordingTab tab;
    addGrid(tab, 5, 4);
    TSel &sel = tab.doc().sheet->sel;
    // A band runs through StartBand, UpdateBand and CommitBand. The update takes first and last
    // column, then first and last row, so this one covers the cells (0, 0) and (1, 0).
    tab.view().StartBand(1, 10, 10, 0, 0, true);
    tab.view().UpdateBand(0, 1, 0, 0);
    tab.view().CommitBand();
    EXPECT_EQ(sel.count, 2);

    tab.view().ctrlDown = 1; // adds a band
    tab.view().StartBand(1, 50, 50, 3, 3, true);
    EXPECT_TRUE(tab.view().UpdateBand(3, 3, 3, 3));
    tab.view().CommitBand();
    // The two cells of the first band stay and (3, 3) is added, apart from them, so there is no
    // rectangle.
    EXPECT_EQ(sel.count, 3);
    EXPECT_EQ(sel.rectValid, 0);

    tab.view().ctrlDown = 0;
    tab.view().shiftDown = 1; // extends from the previous anchor
    tab.view().StartBand(1, 60, 60, 4, 3, true);
    // The x of 60 given here is not taken as the anchor; the 50 of the band before remains.
    EXPECT_EQ(sel.anchorX, 50);

    tab.view().ctrlDown = 1; // Shift and Ctrl together: a plain press
    tab.view().StartBand(1, 70, 70, 4, 2, true);
    tab.view().UpdateBand(4, 4, 2, 2);
    tab.view().CommitBand();
    EXPECT_EQ(sel.count, 1);

    tab.view().shiftDown = tab.view().ctrlDown = 0;
    tab.view().StartBand(8, 0, 0, 1, -1, true); // a column band selects whole columns of cells
    tab.view().UpdateBand(1, 2, -1, -1);
    tab.view().CommitBand();
    EXPECT_EQ(sel.kind, kKindCells);
    // Columns 1 and 2 with four rows each make 8 cells, although the band itself lies in the
    // header row.
    EXPECT_EQ(sel.count, 8);

    tab.view().ctrlDown = 1; // another kind replaces the selection even with Ctrl
    tab.view().StartBand(2, 0, 0, 0, -1, true);
    tab.view().UpdateBand(0, 0, -1, -1);
    tab.view().CommitBand();
    // A selection holds one kind at a time, so the X value cannot join the 8 cells.
    EXPECT_EQ(sel.kind, kKindX);
    EXPECT_EQ(sel.count, 1);
}

TEST(Selection, RightClickSelectsUnlessAlreadySelected) {
    RecordingTab tab;
    addGrid(tab, 5, 4);
    TSel &sel = tab.doc().sheet->sel;
    tab.doc().selection().SelectAll(kKindCells);
    EXPECT_TRUE(tab.doc().selection().allSelected(kKindCells));
    tab.doc().selection().ContextSelect(1, 2, 2); // inside the selection: kept for the menu
    EXPECT_EQ(sel.count, 20);
    tab.doc().selection().ContextSelect(2, 2, -1); // an X value
    EXPECT_EQ(sel.kind, kKindX);
    EXPECT_EQ(sel.count, 1);
    tab.doc().selection().ContextSelect(8, 3, -1); // a column band: the whole column of cells
    EXPECT_EQ(sel.kind, kKindCells);
    EXPECT_EQ(sel.count, 4);
    // The right click alone has selected the full column, which is what makes it deletable from
    // the menu.
    EXPECT_EQ(tab.doc().lines().DeleteColumnCount(8), 1);
    tab.doc().selection().ContextSelect(0, -2, -2); // nothing under the mouse
    EXPECT_EQ(sel.count, 0);

    tab.doc().sheet->axisY.collapsed = 1;
    tab.view().RecomputeLayout();
    tab.doc().selection().SelectAll(kKindCells); // only the fixed row
    // With the Y axis collapsed, all cells means the five of row 3 instead of 20.
    EXPECT_EQ(sel.count, 5);
    EXPECT_EQ(sel.row1, 3);
}
