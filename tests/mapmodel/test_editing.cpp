// In-place editor typing and commit, the spin pair and the "+"/"-" steps.

#include "i18n/language.h"
#include "mapmodel/number_text.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 3 sheet whose cells are shown with scale 0.1 up to 1 000 000.
CSheet &addTenthsSheet(RecordingTab &tab) {
    // The fixture's addGrid gives the new sheet's index in the document; the X elements are 10,
    // 20, 30 and the Y elements 0, 50, 100.
    CSheet &s = tab.doc().sheets[addGrid(tab, 3, 3, {10, 20, 30}, {0, 50, 100})];
    s.data.scale = 0.1;
    s.data.max = 1000000;
    // Tests compare the whole event list, so anything recorded during the setup is dropped here.
    tab.events.clear();
    return s;
}

// Sends the text through the key handler, not straight to the editor, so the first key also has to
// open it. It goes byte by byte as Latin-1, so keys must be plain ASCII.
void type(TabModel &tab, const char *keys) {
    for (const char *k = keys; *k; ++k) {
        tab.view().keys().TypeChar(QLatin1Char(*k));
    }
}

} // namespace

TEST(Editor, TypedTextIsCommittedWithTheCommaAsPoint) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.sel.selectSingle(1, 1);
    type(tab, "1 234,5");
    EXPECT_TRUE(tab.view().editor.editing);
    EXPECT_EQ(tab.view().editor.editText, "1 234,5");
    tab.view().keys().KeyDown(TabKey::Enter);
    EXPECT_FALSE(tab.view().editor.editing);
    // 1234.5 shown at scale 0.1 is stored as 12345. The exact event list below also proves that
    // typing alone reports nothing; the commit does so once.
    EXPECT_EQ(s.cell(1, 1), 12345);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});

    // Stored -7 at scale 0.1 shows as -0.7. Escape has to close the editor without writing it
    // back.
    s.cell(1, 1) = -7;
    tab.view().keys().KeyDown(TabKey::Insert); // opens with the value
    EXPECT_EQ(tab.view().editor.editText, "-0.7");
    tab.view().keys().KeyDown(TabKey::Escape);
    EXPECT_FALSE(tab.view().editor.editing);
    EXPECT_EQ(s.cell(1, 1), -7);
}

// The editor opens with the value as the table shows it, grouped by the language, and
// reads that text back as the same value; typed text keeps taking "," or "." as the point.
TEST(Editor, ReadsTheLanguagesGroupingAndEitherDecimalMark) {
    // A language's grouping mark counts as grouping only where it can be one: English "10,500" has
    // three digits after the comma, while "2,5" and "0,500" are read as decimals. German "2.50"
    // has only two digits after the dot, and in French the dot does not group, so "10.500" is
    // 10.5.
    struct Case {
        int language;
        const char *typed;
        double value;
    } cases[] = {
        {LangEnglish, "10,500", 10500},
        {LangEnglish, "1,234,567.5", 1234567.5},
        {LangEnglish, "2,5", 2.5},
        {LangEnglish, "0,500", 0.5},
        {LangEnglish, "1 234,5", 1234.5},
        {LangGerman, "10.500", 10500},
        {LangGerman, "1.234.567,5", 1234567.5},
        {LangGerman, "-1.500", -1500},
        {LangGerman, "2,5", 2.5},
        {LangGerman, "2.5", 2.5},
        {LangGerman, "2.50", 2.5},
        {LangFrench, "10 500", 10500},
        {LangFrench, "10.500", 10.5},
        {LangCzech, "1 234,5", 1234.5},
        {LangCzech, "1.5", 1.5},
    };
    for (const Case &c : cases) {
        double v = 0;
        // The editor is used alone and gets the language as an argument, so this test never
        // changes the current language.
        CellEditor e;
        e.open(0, 0, QString::fromUtf8(c.typed));
        ASSERT_TRUE(e.value(&v, c.language)) << c.language << " " << c.typed;
        EXPECT_DOUBLE_EQ(v, c.value) << c.language << " " << c.typed;
    }
}

TEST(Editor, OpensWithTheShownTextAndCommitsItUnchanged) {
    // Stored values times scale give the shown number: 105 x 100 is 10 500 and 12345678 x 0.1 is 1
    // 234 567.8.
    struct Case {
        int language;
        qint32 stored;
        double scale;
        const char *shown;
    } cases[] = {
        {LangEnglish, 105, 100.0, "10,500"},
        {LangGerman, 105, 100.0, "10.500"},
        {LangFrench, 105, 100.0, "10 500"},
        {LangCzech, 105, 100.0, "10 500"},
        {LangEnglish, 15, 100.0, "1,500"},
        {LangGerman, 15, 100.0, "1.500"},
        {LangGerman, 25, 0.1, "2,5"},
        {LangEnglish, 25, 0.1, "2.5"},
        {LangGerman, 12345678, 0.1, "1.234.567,8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + c.shown);
        setCurrentLanguage(c.language);
        RecordingTab tab;
        CSheet &s = addTenthsSheet(tab);
        // The largest stored value here, 12345678, lies above the limit of 1 000 000 that the
        // helper sets.
        s.data.max = 100000000;
        s.data.scale = c.scale;
        s.cell(2, 1) = c.stored;
        s.sel.selectSingle(2, 1);
        tab.view().keys().KeyDown(TabKey::Insert);
        EXPECT_EQ(tab.view().editor.editText, QString::fromUtf8(c.shown));
        EXPECT_EQ(s.data.cellText(c.stored, false), QString::fromUtf8(c.shown));
        // Enter on untouched text parses what was shown. If German "10.500" were read as 10.5, the
        // cell would no longer hold 105.
        tab.view().keys().KeyDown(TabKey::Enter);
        EXPECT_EQ(s.cell(2, 1), c.stored);
    }
    // The language outlives each tab, so it is put back for the tests that run afterwards.
    setCurrentLanguage(LangEnglish);
}

TEST(Editor, TextThatIsNoNumberChangesNothing) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.cell(0, 0) = 42;
    s.sel.selectSingle(0, 0);
    tab.view().keys().KeyDown(
        TabKey::Delete); // opens the editor empty ("-" alone would step the value)
    type(tab, "-");
    EXPECT_EQ(tab.view().editor.editText, "-");
    // Enter still closes the editor, but a lone sign gives no value, so the cell keeps 42 and no
    // event is sent.
    tab.view().keys().KeyDown(TabKey::Enter);
    EXPECT_FALSE(tab.view().editor.editing);
    EXPECT_EQ(s.cell(0, 0), 42);
    EXPECT_TRUE(tab.events.empty());
}

TEST(Editor, TypingRulesCaretAndSelection) {
    CellEditor e;
    e.open(0, 0, QString());
    // Types 1 to 9 and then 1 to 8; the last 8 is the one that must not arrive.
    for (int i = 0; i < 17; ++i) {
        e.typeChar(QLatin1Char('1' + i % 9));
    }
    EXPECT_EQ(e.editText, "1234567891234567"); // the 17th character is ignored
    EXPECT_FALSE(e.typeChar(QLatin1Char('9')));

    e.open(0, 0, "12345");
    // With the caret at 2, backspace removes the "2" and leaves the caret at 1, so deleting
    // forward then takes the "3".
    e.moveCaret(2, false);
    e.backspace();
    EXPECT_EQ(e.editText, "1345");
    e.deleteForward();
    EXPECT_EQ(e.editText, "145");
    e.moveCaret(3, true); // Shift+End from 1
    EXPECT_EQ(e.selectedText(), "45");
    // A typed character replaces the selected "45" and leaves the caret behind itself.
    e.typeChar(QLatin1Char('0'));
    EXPECT_EQ(e.editText, "10");
    EXPECT_EQ(e.caret, 2);
    EXPECT_FALSE(e.typeChar(QLatin1Char('a')));

    double v = 0;
    e.open(0, 0, "1,5,5");
    // What follows the second comma adds nothing: the result is 1.5, not 1.55.
    EXPECT_TRUE(e.value(&v, LangEnglish)); // only the first comma is a point
    EXPECT_DOUBLE_EQ(v, 1.5);
}

TEST(Editor, ElementsOfReadOnlyAxesDoNotOpen) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    s.axisY.editable = 0;
    // Column -1 addresses the elements of the Y axis, so this selects Y element 1, not a cell.
    s.sel.selectSingle(-1, 1);
    EXPECT_FALSE(tab.view().keys().TypeChar(QLatin1Char('5')));
    EXPECT_FALSE(tab.view().editor.editing);
}

TEST(Spin, RepetitionSchedule) {
    // Pairs of ticks held and the step made on that tick, with both sides of each change: nothing
    // up to 16, then 1, 10 from 37 and 100 from 45.
    const std::pair<int, int> schedule[] = {{0, 0},   {16, 0},  {17, 1},   {36, 1},
                                            {37, 10}, {44, 10}, {45, 100}, {60, 100}};
    for (auto [held, step] : schedule) {
        EXPECT_EQ(ViewEditing::spinRepeatStep(held), step) << held;
    }
}

TEST(Spin, HoldingAnArrowRepeatsAndIsReportedOnce) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    // The spin state is set by hand, in place of a pointer resting on the arrows of cell (2, 0).
    tab.view().spinShown = 1, tab.view().spinCol = 2, tab.view().spinRow = 0,
    tab.view().spinHot = 1;
    tab.view().editing().SpinPress(true);
    for (int t = 0; t < 54; ++t) { // about three seconds
        tab.Tick();
    }
    // Ticks 17 to 36 add 1 each, 37 to 44 add 10 and 45 to 54 add 100: 20 + 80 + 1000 = 1100.
    EXPECT_EQ(s.cell(2, 0), 20 * 1 + 8 * 10 + 10 * 100);
    tab.view().editing().SpinRelease(1); // repeated: no extra step on release
    EXPECT_EQ(s.cell(2, 0), 1100);
    // These ticks leave time for a late report, and for a second one that the exact list would
    // expose.
    for (int t = 0; t < 5; ++t) {
        tab.Tick();
    }
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});

    tab.view().editing().SpinPress(false);
    // Tick 16 is the last without a repeat, so the single step down to 1099 has to come from the
    // release.
    for (int t = 0; t < 16; ++t) {
        tab.Tick();
    }
    tab.view().editing().SpinRelease(2); // a short press steps exactly once
    EXPECT_EQ(s.cell(2, 0), 1099);
}

TEST(Spin, SelectedElementStepsTheWholeSelection) {
    RecordingTab tab;
    CSheet &s = addTenthsSheet(tab);
    // Row -1 addresses the X axis. The range runs from element 0 to 1, so the step on element 1
    // moves both and leaves the third alone.
    s.sel.startCol = 0, s.sel.startRow = -1;
    s.sel.selectRange(1, -1);
    tab.view().spinShown = 1, tab.view().spinCol = 1, tab.view().spinRow = -1;
    tab.view().editing().StepSpinElement(3);
    EXPECT_EQ(s.axisX.values[0], 13);
    EXPECT_EQ(s.axisX.values[1], 23);
    EXPECT_EQ(s.axisX.values[2], 30);
}

TEST(Steps, PlusStepsTheSelectionOrTheLiveValue) {
    RecordingTab tab;
    CSheet &s = tab.doc().sheets[addGrid(tab, 3, 2, {10, 20, 30}, {0, 100},
                                         kSheetLiveTracking | kSheetClampBase)];
    s.axisX.scale = 100.0;
    // With Y collapsed the table has one row left, and the edits below land in row 1.
    s.axisY.collapsed = 1;
    tab.view().RecomputeLayout();
    tab.events.clear();

    // 2100 rpm is 21 in stored counts at scale 100, nearest to the element 20.
    tab.doc().liveRpm = 2100; // column 1
    tab.doc().UpdateLivePoint();
    tab.view().keys().TypeChar(QLatin1Char('+'));
    EXPECT_EQ(s.cell(1, 1), 1);

    // 500 rpm is 5 in stored counts, below the first element 10, so "+" goes to the base value: 10
    // + 2 = 12.
    tab.doc().liveRpm = 500; // below the first rpm: the base value
    tab.doc().UpdateLivePoint();
    tab.doc().baseValue = 10;
    tab.view().keys().TypeChar(QLatin1Char('+'));
    tab.view().keys().TypeChar(QLatin1Char('+'));
    EXPECT_EQ(tab.doc().baseValue, 12);

    // A selection takes precedence over the live point: all of row 1 steps down, so the 1 from
    // above returns to 0.
    s.sel.startCol = 0, s.sel.startRow = 1;
    s.sel.selectRange(2, 1);
    tab.view().DoCommand(TabCommand::StepDown);
    EXPECT_EQ(s.cell(0, 1), -1);
    EXPECT_EQ(s.cell(1, 1), 0);
    for (int t = 0; t < 6; ++t) {
        tab.Tick();
    }
    EXPECT_EQ(tab.events.back(), kChangeCells);
}
