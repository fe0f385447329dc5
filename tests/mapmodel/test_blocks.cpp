// Interpolation and the extend / copy drags of a selected block.

#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// Sets the fixed corner first, because selectRange spans its rectangle from there to (c2, r2).
void selectCells(CSheet &s, int c1, int r1, int c2, int r2) {
    s.sel.startCol = c1, s.sel.startRow = r1;
    s.sel.selectRange(c2, r2);
}

} // namespace

TEST(Interpolation, CellsBetweenTheFourCorners) {
    // The centre of the 3 x 3 block is the mean of its corners, (0 + 10 + 20 + 30) / 4 = 15. In
    // the proportional case X = 20 lies a third of the way from 10 to 40, which gives 30 / 3 = 10;
    // by index the same cell is halfway and gets 15.
    struct Case {
        const char *name;
        int proportional;
        std::vector<qint32> xs;
        int cols, rows;
        qint32 tl, tr, bl, br;
        int col, row;
        qint32 expect;
    } cases[] = {
        {"3 x 3 by index: centre", 0, {0, 1, 2}, 3, 3, 0, 10, 20, 30, 1, 1, 15},
        {"3 x 1 proportional 10/20/40", 1, {10, 20, 40}, 3, 1, 0, 30, 0, 30, 1, 0, 10},
        {"3 x 1 by index", 0, {10, 20, 40}, 3, 1, 0, 30, 0, 30, 1, 0, 15},
        {"-2.5 rounds away from zero", 0, {0, 1, 2}, 3, 1, 0, -5, 0, -5, 1, 0, -3},
        {"2.5 rounds away from zero", 0, {0, 1, 2}, 3, 1, 0, 5, 0, 5, 1, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTab tab;
        CSheet &s = tab.doc().sheets[addGrid(tab, c.cols, c.rows)];
        std::copy(c.xs.begin(), c.xs.end(), s.axisX.values.begin());
        s.axisX.proportional = c.proportional;
        // The X values and the proportional flag were set directly after addGrid had normalized
        // the sheet, so it is normalized again before use.
        tab.doc().Normalize(tab.doc().currentIndex, kNormFull);
        const int c2 = c.cols - 1, r2 = c.rows - 1;
        // In a sheet of one row the bottom corners are the same cells as the top ones and
        // overwrite them, so those cases give both pairs equal values.
        s.cell(0, 0) = c.tl, s.cell(c2, 0) = c.tr, s.cell(0, r2) = c.bl, s.cell(c2, r2) = c.br;
        selectCells(s, 0, 0, c2, r2);
        ASSERT_TRUE(s.sel.rectValid);
        // The preview is worked out first and compared with the expected value; the command must
        // then write that same value to the cell.
        ASSERT_TRUE(tab.view().drags().ComputePreview());
        EXPECT_EQ(tab.view().preview[cellIndex(c.col, c.row)], c.expect);
        tab.events.clear();
        tab.view().DoCommand(TabCommand::Interpolate);
        EXPECT_EQ(s.cell(c.col, c.row), c.expect);
        EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});
    }
}

TEST(Interpolation, AxisRunsAndReadOnlyAxes) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 4, 2, {10, 11, 12, 70})];
    // Row -1 selects the X values themselves. They are spread evenly by index: (70 - 10) / 3 = 20
    // per step.
    selectCells(s, 0, -1, 3, -1);
    tab.doc().blocks().Interpolate();
    EXPECT_EQ(std::vector<qint32>(s.axisX.values.begin(), s.axisX.values.begin() + 4),
              (std::vector<qint32>{10, 30, 50, 70}));

    s.data.editable = 0;
    // The end cells of this row are 0, so an interpolation that ignored the read-only flag would
    // replace the 99 with 0.
    s.cell(1, 0) = 99;
    selectCells(s, 0, 0, 3, 0);
    tab.doc().blocks().Interpolate();
    EXPECT_EQ(s.cell(1, 0), 99);
}

TEST(Drags, ExtendExtrapolatesFromTheFirstAndLastStep) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 6, 4)];
    setRow(s, 0, {2, 4, 6});
    selectCells(s, 0, 0, 2, 0);
    // Drag mode 1 extends the block and mode 2, used further down, copies it. The calls have to
    // come in this order: start, move the target, apply.
    ASSERT_TRUE(tab.view().drags().StartDrag(1));
    // The arguments are an offset and not a cell: the far corner moves from column 2 to 2 + 2 = 4.
    tab.view().drags().UpdateDragTarget(2, 0);
    EXPECT_EQ(tab.view().dragTarget.col2, 4);
    tab.view().drags().ApplyDrag();
    // The last step, 6 - 4 = 2, is carried on to 8 and 10, and the selection grows to the 5 cells
    // of the new block.
    EXPECT_EQ(s.cell(3, 0), 8);
    EXPECT_EQ(s.cell(4, 0), 10);
    EXPECT_EQ(s.sel.count, 5);

    // A row extended downwards and to the left repeats the extrapolated row.
    selectCells(s, 1, 0, 2, 0);
    tab.view().drags().StartDrag(1);
    tab.view().drags().UpdateDragTarget(-2,
                                        1); // far corner (2, 0) -> (0, 1): columns 0..1, rows 0..1
    tab.view().drags().ApplyDrag();
    // The block held 4 and 6, so the column on its left becomes 4 - 2 = 2. Row 1 repeats 2 and 4,
    // and column 2 lies outside the target and stays 0.
    EXPECT_EQ(s.cell(0, 0), 2);
    EXPECT_EQ(s.cell(0, 1), 2);
    EXPECT_EQ(s.cell(1, 1), 4);
    EXPECT_EQ(s.cell(2, 1), 0);
}

TEST(Drags, ExtendFillsFromASingleCellAndExtrapolatesRectangles) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 6, 4)];
    s.cell(0, 0) = 7;
    s.sel.selectSingle(0, 0);
    // A single cell has no step to carry on, so its value fills the whole target.
    tab.view().drags().StartDrag(1);
    tab.view().drags().UpdateDragTarget(2, 1);
    tab.view().drags().ApplyDrag();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(s.cell(c, r), 7) << c << "," << r;
        }
    }

    setRow(s, 0, {1, 2});
    setRow(s, 1, {3, 5});
    selectCells(s, 0, 0, 1, 1);
    tab.view().drags().StartDrag(1);
    // The 2 x 2 block grows by one column and one row. The new corner cell takes both steps, the
    // one across and the one down.
    tab.view().drags().UpdateDragTarget(1, 1);
    tab.view().drags().ApplyDrag();
    EXPECT_EQ(s.cell(2, 0), 3);  // 2 + (2 - 1)
    EXPECT_EQ(s.cell(2, 1), 7);  // 5 + (5 - 3)
    EXPECT_EQ(s.cell(0, 2), 5);  // 3 + (3 - 1)
    EXPECT_EQ(s.cell(1, 2), 8);  // 5 + (5 - 2)
    EXPECT_EQ(s.cell(2, 2), 10); // 5 + 2 + 3
}

TEST(Drags, CopyKeepsTheSourceAndStaysInsideTheTable) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 5, 3)];
    setRow(s, 0, {1, 2});
    setRow(s, 1, {3, 4});
    selectCells(s, 0, 0, 1, 1);
    tab.view().drags().StartDrag(2);
    tab.view().drags().UpdateDragTarget(9, 9); // pushed back from the edge, size kept
    // The offset of 9 would leave the 5 x 3 table, so the 2 x 2 target stops at columns 3 to 4 and
    // rows 1 to 2.
    EXPECT_EQ(tab.view().dragTarget.col1, 3);
    EXPECT_EQ(tab.view().dragTarget.col2, 4);
    EXPECT_EQ(tab.view().dragTarget.row1, 1);
    EXPECT_EQ(tab.view().dragTarget.row2, 2);
    tab.events.clear();
    tab.view().drags().ApplyDrag();
    EXPECT_EQ(s.cell(0, 0), 1);
    EXPECT_EQ(s.cell(1, 1), 4);
    EXPECT_EQ(s.cell(3, 1), 1);
    EXPECT_EQ(s.cell(4, 2), 4);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});
    // After a copy the selection sits on the target and has the size of the source.
    EXPECT_EQ(s.sel.col1, 3);
    EXPECT_EQ(s.sel.count, 4);
}

TEST(Drags, ReadOnlyKindIsNotDragged) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 5, 3)];
    s.axisY.editable = 0;
    selectCells(s, -1, 0, -1, 1);
    tab.view().drags().StartDrag(2);
    // The drag would move rows 0 and 1 down to rows 1 and 2, so the Y value of row 2 is one that a
    // copy would overwrite.
    tab.view().drags().UpdateDragTarget(0, 1);
    const qint32 y2 = s.axisY.values[2];
    tab.view().drags().ApplyDrag();
    EXPECT_EQ(s.axisY.values[2], y2);
    // Although nothing was copied, no drag is left active.
    EXPECT_EQ(tab.view().dragMode, 0);
}
