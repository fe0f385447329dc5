// In-place editor typing and commit, the spin pair and the "+"/"-" steps.

#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 3 sheet whose cells are shown with scale 0.1 up to 1 000 000.
CSheet &addTenthsSheet(RecordingTab &tab) {
    // Building the sheet may already notify the host, so the events are cleared last and the tests
    // see only what they cause themselves.
    CSheet &s = tab.sheets[addGrid(tab, 3, 3, {10, 20, 30}, {0, 50, 100})];
    // Cells hold whole tenths: a stored 12345 is shown as 1234.5.
    s.data.scale = 0.1;
    s.data.max = 1000000;
    tab.events.clear();
    return s;
}

// Sends each character as a key press of its own, so the first one can open the editor just as it
// does for a user.
void type(TabModel &tab, const char *keys) {
    for (const char *k = keys; *k; ++k) {
        tab.KeyDown(*k);
    }
}

} // namespace

TEST(Editor, TypedTextIsCommittedWithTheCommaAsPoint) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.sel.selectSingle(1, 1);
    // The blank is skipped as a group mark and the comma is read as the point: 1234.5 / 0.1 =
    // 12345.
    type(tab, "1 234,5");
    EXPECT_TRUE(tab.editor.editing);
    EXPECT_EQ(tab.editor.editText, "1 234,5");
    tab.KeyDown(kKeyEnter);
    EXPECT_FALSE(tab.editor.editing);
    EXPECT_EQ(s.cell(1, 1), 12345);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});

    s.cell(1, 1) = -7;
    tab.KeyDown(kKeyInsert); // opens with the value
    EXPECT_EQ(tab.editor.editText, "-0.7");
    // Esc drops the text without writing it, so the cell keeps its -7.
    tab.KeyDown(kKeyEsc);
    EXPECT_FALSE(tab.editor.editing);
    EXPECT_EQ(s.cell(1, 1), -7);
}

TEST(Editor, TextThatIsNoNumberChangesNothing) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.cell(0, 0) = 42;
    s.sel.selectSingle(0, 0);
    tab.KeyDown(kKeyDelete); // opens the editor empty ("-" alone would step the value)
    type(tab, "-");
    EXPECT_EQ(tab.editor.editText, "-");
    // Enter still closes the editor, but a lone "-" is no number, so neither the cell nor the host
    // hears of it.
    tab.KeyDown(kKeyEnter);
    EXPECT_FALSE(tab.editor.editing);
    EXPECT_EQ(s.cell(0, 0), 42);
    EXPECT_TRUE(tab.events.empty());
}

TEST(Editor, TypingRulesCaretAndSelection) {
    CellEditor e;
    e.open(0, 0, QString());
    for (int i = 0; i < 17; ++i) {
        // The digits run from 1 to 9 and start again, so the sixteenth is 7 and the expected text
        // shows which characters got in.
        e.typeChar(QLatin1Char('1' + i % 9));
    }
    EXPECT_EQ(e.editText, "1234567891234567"); // the 17th character is ignored
    EXPECT_FALSE(e.typeChar(QLatin1Char('9')));

    e.open(0, 0, "12345");
    // The caret stands after "12", so backspace removes the 2 and moves it to 1; deleteForward
    // then removes the 3 that follows it.
    e.moveCaret(2, false);
    e.backspace();
    EXPECT_EQ(e.editText, "1345");
    e.deleteForward();
    EXPECT_EQ(e.editText, "145");
    e.moveCaret(3, true); // Shift+End from 1
    EXPECT_EQ(e.selectedText(), "45");
    // A typed character replaces the selected "45", and the caret ends up behind it at 2.
    e.typeChar(QLatin1Char('0'));
    EXPECT_EQ(e.editText, "10");
    EXPECT_EQ(e.caret, 2);
    EXPECT_FALSE(e.typeChar(QLatin1Char('a')));

    double v = 0;
    e.open(0, 0, "1,5,5");
    EXPECT_TRUE(e.value(&v)); // only the first comma is a point
    EXPECT_DOUBLE_EQ(v, 1.5);
}

TEST(Editor, ElementsOfReadOnlyAxesDoNotOpen) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.axisY.editable = 0;
    // Column -1 is the Y axis and row -1 the X axis; cells start at 0.
    s.sel.selectSingle(-1, 1);
    EXPECT_FALSE(tab.KeyDown('5'));
    EXPECT_FALSE(tab.editor.editing);
}

TEST(Spin, RepetitionSchedule) {
    // Each pair of entries marks the two ends of a stage: no repeat up to 16 ticks, steps of 1
    // from 17, of 10 from 37 and of 100 from 45.
    const std::pair<int, int> schedule[] = {{0, 0},   {16, 0},  {17, 1},   {36, 1},
                                            {37, 10}, {44, 10}, {45, 100}, {60, 100}};
    for (auto [held, step] : schedule) {
        EXPECT_EQ(TabModel::spinRepeatStep(held), step) << held;
    }
}

TEST(Spin, HoldingAnArrowRepeatsAndIsReportedOnce) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    tab.spinShown = 1, tab.spinCol = 2, tab.spinRow = 0, tab.spinHot = 1;
    tab.SpinPress(true);
    for (int t = 0; t < 54; ++t) { // about three seconds
        tab.Tick();
    }
    // Ticks 17 to 36 give 20 steps of 1, ticks 37 to 44 give 8 of 10 and ticks 45 to 54 give 10 of
    // 100: 20 + 80 + 1000 = 1100.
    EXPECT_EQ(s.cell(2, 0), 20 * 1 + 8 * 10 + 10 * 100);
    tab.SpinRelease(1); // repeated: no extra step on release
    EXPECT_EQ(s.cell(2, 0), 1100);
    // The ticks after the release give a delayed notification time to go out, so the single event
    // covers the whole series of steps.
    for (int t = 0; t < 5; ++t) {
        tab.Tick();
    }
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});

    tab.SpinPress(false);
    // 16 ticks stay just below the first repeat at 17, so the release has to supply the step: 1100
    // - 1 = 1099.
    for (int t = 0; t < 16; ++t) {
        tab.Tick();
    }
    tab.SpinRelease(2); // a short press steps exactly once
    EXPECT_EQ(s.cell(2, 0), 1099);
}

TEST(Spin, SelectedElementStepsTheWholeSelection) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    // The start cell is the fixed end of the range, which here covers columns 0 and 1 of the X
    // axis.
    s.sel.startCol = 0, s.sel.startRow = -1;
    s.sel.selectRange(1, -1);
    tab.spinShown = 1, tab.spinCol = 1, tab.spinRow = -1;
    // The arrows stand at column 1, which is selected, so column 0 gets the 3 as well while column
    // 2 stays at 30.
    tab.StepSpinElement(3);
    EXPECT_EQ(s.axisX.values[0], 13);
    EXPECT_EQ(s.axisX.values[1], 23);
    EXPECT_EQ(s.axisX.values[2], 30);
}

TEST(Steps, PlusStepsTheSelectionOrTheLiveValue) {
    RecordingTab tab;
    CSheet &s = tab.sheets[addGrid(tab, 3, 2, {10, 20, 30}, {0, 100},
                                   kSheetLiveTracking | kSheetClampBase)];
    // The X values 10, 20 and 30 now stand for 1000, 2000 and 3000 rpm, the unit liveRpm is given
    // in.
    s.axisX.scale = 100.0;
    // A collapsed Y axis works on its fixed row, here the last, so the live steps go to row 1.
    s.axisY.collapsed = 1;
    tab.RecomputeLayout();
    tab.events.clear();

    tab.liveRpm = 2100; // column 1
    tab.UpdateLivePoint();
    tab.KeyDown('+');
    EXPECT_EQ(s.cell(1, 1), 1);

    tab.liveRpm = 500; // below the first rpm: the base value
    tab.UpdateLivePoint();
    tab.baseValue = 10;
    tab.KeyDown('+');
    tab.KeyDown('+');
    EXPECT_EQ(tab.baseValue, 12);

    s.sel.startCol = 0, s.sel.startRow = 1;
    s.sel.selectRange(2, 1);
    // With a selection the step goes to the selected cells and not to the live value. Column 1
    // already held 1 from the first "+", so it drops to 0 while column 0 drops to -1.
    tab.DoCommand(4);
    EXPECT_EQ(s.cell(0, 1), -1);
    EXPECT_EQ(s.cell(1, 1), 0);
    // The notification of a step is delayed, so some ticks have to pass before it is the latest
    // event.
    for (int t = 0; t < 6; ++t) {
        tab.Tick();
    }
    EXPECT_EQ(tab.events.back(), kChangeCells);
}
